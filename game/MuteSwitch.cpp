/*
 * Switches the game's sound on a tap, with the audio system holding the live state and Apply
 * setting that state and the picture together.
 */
#include "game/MuteSwitch.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/ui/Image.h"

void MuteSwitch::Describe(engine::Describer<MuteSwitch>& d) {
    d.Field("image", &MuteSwitch::image)
        .Field("soundOnTexture", &MuteSwitch::soundOnTexture)
        .Field("soundOffTexture", &MuteSwitch::soundOffTexture);
}

bool MuteSwitch::Muted() const { return GetEngine().Module<engine::AudioSystem>().Muted(); }

// A stored 0 does not unmute audio that is already muted, and nothing is written back here.
void MuteSwitch::OnEnable() { Apply(Muted() || GetEngine().Prefs().GetInt(kMutedKey, 0) != 0); }

void MuteSwitch::OnPointerClick(const engine::PointerEventData&) {
    const bool muted = !Muted();
    // Applied before the save, so a failed save is only logged and the tap still takes effect.
    Apply(muted);
    engine::PlayerPrefs& prefs = GetEngine().Prefs();
    prefs.SetInt(kMutedKey, muted ? 1 : 0);
    if (auto error = prefs.Save()) engine::Log::Error("MuteSwitch: the sound setting was not saved: " + error->message);
}

void MuteSwitch::Apply(bool muted) {
    GetEngine().Module<engine::AudioSystem>().SetMuted(muted);
    image->SetTexture(muted ? soundOffTexture : soundOnTexture);
}

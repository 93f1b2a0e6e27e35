/*
 * Keeps the listener registered with the engine's AudioSystem while it is enabled. Both described
 * fields go through setters, so file values meet the same checks as values set in code.
 */
#include "platform/audio/AudioListener.h"

#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Describer.h"
#include "platform/core/Engine.h"
#include "platform/core/ValueRefusal.h"

namespace engine {

void AudioListener::Describe(Describer<AudioListener>& d) {
    d.Setter<bool>("enabled", &AudioListener::SetEnabled).Setter("volume", &AudioListener::SetVolume);
}

void AudioListener::SetVolume(float volume) {
    // The negated comparison also catches NaN. A refused value leaves volume_ unchanged.
    if (!(volume >= 0.0f) || !std::isfinite(volume))
        return ValueRefusal::Refuse("AudioListener::SetVolume", *this, "the volume must be 0 or more and finite");
    volume_ = volume;
}

void AudioListener::OnEnable() { GetEngine().Module<AudioSystem>().Add(*this); }

void AudioListener::OnDisable() { GetEngine().Module<AudioSystem>().Remove(*this); }

}  // namespace engine

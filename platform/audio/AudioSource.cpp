/*
 * Drives one voice from a component's life: the setters check values and write them into the
 * voice, Play rewinds it, and enabling or disabling adds it to or removes it from the AudioSystem.
 * Play also raises a started flag, which TakeStarted hands out once and clears.
 */
#include "platform/audio/AudioSource.h"

#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Describer.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldReader.h"
#include "platform/core/ValueRefusal.h"

namespace engine {

void AudioSource::Describe(Describer<AudioSource>& d) {
    d.Setter<bool>("enabled", &AudioSource::SetEnabled)
        .Field("clip", &AudioSource::clip_)
        .Setter("loop", &AudioSource::SetLoop)
        .Setter("volume", &AudioSource::SetVolume)
        .Setter("pitch", &AudioSource::SetPitch)
        .Setter("playOnAwake", &AudioSource::SetPlayOnAwake);
}

void AudioSource::SetVolume(float volume) {
    // The negated test also refuses NaN, for which every comparison is false; the old volume then
    // stays.
    if (!(volume >= 0.0f) || !std::isfinite(volume))
        return ValueRefusal::Refuse("AudioSource::SetVolume", *this, "the volume must be 0 or more and finite");
    voice_.volume = volume;
}

void AudioSource::SetPitch(float pitch) {
    if (!(pitch > 0.0f) || !std::isfinite(pitch))
        return ValueRefusal::Refuse("AudioSource::SetPitch", *this, "the pitch must be above 0 and finite");
    voice_.pitch = pitch;
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) return;
    // The voice holds its own reference, so SetClip during playback leaves the sounding clip
    // alone.
    voice_.clip = clip_;
    voice_.position = 0.0;
    // Negative, so a restart begins at the set volume and does not ramp from the previous
    // playback's.
    voice_.mixedVolume = -1.0f;
    voice_.playing = voice_.clip != nullptr;
    started_ = voice_.playing;
}

void AudioSource::Stop() {
    voice_.playing = false;
    voice_.peak = 0.0f;
    started_ = false;
}

bool AudioSource::TakeStarted() {
    const bool started = started_;
    started_ = false;
    return started;
}

void AudioSource::OnEnable() {
    GetEngine().Module<AudioSystem>().Add(*this);
    if (playOnAwake_) Play();
}

void AudioSource::OnDisable() {
    Stop();
    GetEngine().Module<AudioSystem>().Remove(*this);
}

}  // namespace engine

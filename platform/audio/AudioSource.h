#pragma once

#include <memory>

#include "platform/audio/AudioVoice.h"
#include "platform/core/Behaviour.h"

namespace engine {

class AudioClip;
template <class C>
class Describer;

/// Plays a clip through the engine's AudioSystem, heard from the frame it starts in. Disabled or
/// inactive, it stops. Editor-set fields: "enabled", "clip" ({"audioClip": resource path}),
/// "loop", "volume", "pitch", "playOnAwake".
class AudioSource final : public Behaviour {
public:
    static void Describe(Describer<AudioSource>& d);

    const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
    /// Takes effect at the next Play.
    void SetClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }
    bool Loop() const { return voice_.loop; }
    void SetLoop(bool loop) { voice_.loop = loop; }
    float Volume() const { return voice_.volume; }
    /// 0 (silent) and above; a looping source at volume 0 keeps its place in the clip.
    void SetVolume(float volume);
    float Pitch() const { return voice_.pitch; }
    /// Above 0: the playback rate (2 is an octave up).
    void SetPitch(float pitch);
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    /// From the clip's start, in the mix of this frame. Ignored while inactive or disabled.
    void Play();
    void Stop();
    bool IsPlaying() const { return voice_.playing; }
    /// The largest absolute sample it added to the last frame's mix, before the listener's volume.
    float LastPeak() const { return voice_.peak; }

    void OnEnable() override;
    void OnDisable() override;

    /// For the AudioSystem: the voice it mixes, and whether Play came since the last mix.
    AudioVoice& Voice() { return voice_; }
    bool TakeStarted();

private:
    std::shared_ptr<const AudioClip> clip_;
    AudioVoice voice_;
    bool playOnAwake_ = false;
    bool started_ = false;
};

}  // namespace engine

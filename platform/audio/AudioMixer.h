#pragma once

#include <span>

#include "platform/audio/AudioVoice.h"

namespace engine {

/// Adds voices into an interleaved stereo float buffer at one output rate. Pitch resamples by
/// linear interpolation; volume moves from where the last mix left it to the new one in a linear
/// ramp of 10 ms at the buffer's start.
/// Sounds are not placed in space: each voice goes to both channels alike (mono clips) or as it
/// is (stereo clips).
class AudioMixer {
public:
    explicit AudioMixer(int sampleRate) : sampleRate_(sampleRate) {}
    int SampleRate() const { return sampleRate_; }

    /// Overwrites out (frames × 2 floats) with the sum of the playing voices, advancing each; a
    /// voice that is not looped stops at its clip's end. Voices without a clip are passed over.
    void Mix(std::span<AudioVoice* const> voices, std::span<float> out) const;

private:
    int sampleRate_;
};

}  // namespace engine

#pragma once

#include <memory>

namespace engine {

class AudioClip;

/// One sound being played: what the mixer reads and advances.
struct AudioVoice {
    std::shared_ptr<const AudioClip> clip;
    /// Playback place in the clip's frames; fractional, since pitch resamples.
    double position = 0.0;
    /// Playback rate: 2 is an octave up and twice as fast.
    float pitch = 1.0f;
    float volume = 1.0f;
    bool loop = false;
    bool playing = false;
    /// The volume the last mix ended on: the next mix ramps from it to volume (10 ms), so a change
    /// of volume does not click. Negative: not mixed yet, start at volume.
    float mixedVolume = -1.0f;
    /// The largest absolute sample this voice added in the last mix (0 when it was silent).
    float peak = 0.0f;
};

}  // namespace engine

/*
 * Sums voices into one interleaved stereo buffer. Mix clears the buffer, then hands the playing
 * voices that have a clip to MixVoice, which works out the step through the clip and the volume
 * ramp and picks the mono or stereo form of Resample. State between calls lives in the voice: its
 * place, the volume the last mix ended on and whether it still plays. The sum is not clamped here,
 * so it can go past 1.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"

namespace engine {

namespace {

// A change of volume takes 10 ms: short enough to follow a frame's event, long enough not to click.
constexpr int kRampsPerSecond = 100;

/// The clip's frames from the voice's place into out, interpolating between a frame and the next
/// (past the end: the first frame when looping, else silence). Returns the peak added.
template <int Channels>
float Resample(AudioVoice& voice, const float* samples, std::size_t frames, double step, float from, float to,
               std::size_t rampFrames, float* out, std::size_t outFrames) {
    const double length = static_cast<double>(frames);
    const float ramp = rampFrames > 0 ? (to - from) / static_cast<float>(rampFrames) : 0.0f;
    float peak = 0.0f;
    double position = voice.position;
    for (std::size_t i = 0; i < outFrames; ++i) {
        // Tested before the samples are read, which keeps index below frames. The wrap uses fmod
        // because a large step can pass the end by more than a whole clip: place 10.5 in a clip of
        // 4 frames goes on at 2.5.
        if (position >= length) {
            if (!voice.loop) {
                voice.playing = false;
                break;
            }
            position = std::fmod(position, length);
        }
        const auto index = static_cast<std::size_t>(position);
        const float t = static_cast<float>(position - static_cast<double>(index));
        const float gain = i < rampFrames ? from + ramp * static_cast<float>(i) : to;
        // After the last frame the neighbour is frame 0, so the read stays in range; keep then
        // zeroes its value for a voice that does not loop, which slides to silence over that
        // frame.
        const std::size_t next = index + 1 < frames ? index + 1 : 0;
        const float keep = index + 1 < frames || voice.loop ? 1.0f : 0.0f;
        const float* a = samples + index * Channels;
        const float* b = samples + next * Channels;
        const float left = (a[0] + (b[0] * keep - a[0]) * t) * gain;
        const float right = Channels == 2 ? (a[1] + (b[1] * keep - a[1]) * t) * gain : left;
        out[2 * i] += left;
        out[2 * i + 1] += right;
        peak = std::max(peak, std::max(std::fabs(left), std::fabs(right)));
        position += step;
    }
    voice.position = position;
    return peak;
}

void MixVoice(AudioVoice& voice, int sampleRate, std::span<float> out) {
    const AudioClip& clip = *voice.clip;
    const std::size_t frames = clip.FrameCount();
    const std::size_t outFrames = out.size() / 2;
    // Clip frames per output frame: a 22050 Hz clip at pitch 1 into a 44100 Hz mix steps by 0.5.
    const double step = static_cast<double>(voice.pitch) * clip.SampleRate() / sampleRate;
    const float from = voice.mixedVolume < 0.0f ? voice.volume : voice.mixedVolume;
    const float to = voice.volume;
    voice.mixedVolume = to;
    voice.peak = 0.0f;
    if (frames == 0 || step <= 0.0) {
        voice.playing = false;
        return;
    }
    // Both ends must be 0: a fade down to 0 still has its ramp to play.
    if (from == 0.0f && to == 0.0f) {
        // Silent: only the place moves on, so a loop keeps its phase.
        const double length = static_cast<double>(frames);
        voice.position += step * static_cast<double>(outFrames);
        if (voice.loop) {
            voice.position = std::fmod(voice.position, length);
        } else if (voice.position >= length) {
            voice.playing = false;
        }
        return;
    }
    // 441 frames at 44100 Hz. A shorter buffer gets the whole ramp squeezed into it, so the volume
    // stored in mixedVolume above is reached by the buffer's end.
    const std::size_t rampFrames = std::min(outFrames, static_cast<std::size_t>(sampleRate / kRampsPerSecond));
    const float* samples = clip.Samples().data();
    voice.peak = clip.Channels() == 2
                     ? Resample<2>(voice, samples, frames, step, from, to, rampFrames, out.data(), outFrames)
                     : Resample<1>(voice, samples, frames, step, from, to, rampFrames, out.data(), outFrames);
}

}  // namespace

void AudioMixer::Mix(std::span<AudioVoice* const> voices, std::span<float> out) const {
    std::fill(out.begin(), out.end(), 0.0f);
    for (AudioVoice* voice : voices) {
        if (!voice->playing || !voice->clip) {
            voice->peak = 0.0f;
            continue;
        }
        MixVoice(*voice, sampleRate_, out);
    }
}

}  // namespace engine

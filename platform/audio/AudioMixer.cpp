#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"

namespace engine {

namespace {

// A change of volume takes 10 ms: short enough to follow a frame's event, long enough not to click.
constexpr int kRampsPerSecond = 100;

/// Frame index i of the clip, wrapped when looping, else silence past the end.
inline float At(const float* samples, std::size_t frames, int channels, int channel, std::size_t i, bool loop) {
    if (i >= frames) {
        if (!loop) return 0.0f;
        i %= frames;
    }
    return samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
}

void MixVoice(AudioVoice& voice, int sampleRate, std::span<float> out) {
    const AudioClip& clip = *voice.clip;
    const std::size_t frames = clip.FrameCount();
    const std::size_t outFrames = out.size() / 2;
    const double step = static_cast<double>(voice.pitch) * clip.SampleRate() / sampleRate;
    const float from = voice.mixedVolume < 0.0f ? voice.volume : voice.mixedVolume;
    const float to = voice.volume;
    voice.mixedVolume = to;
    voice.peak = 0.0f;
    if (frames == 0 || step <= 0.0) {
        voice.playing = false;
        return;
    }
    const double length = static_cast<double>(frames);
    if (from == 0.0f && to == 0.0f) {
        // Silent: only the place moves on, so a loop keeps its phase.
        voice.position += step * static_cast<double>(outFrames);
        if (voice.loop) {
            voice.position = std::fmod(voice.position, length);
        } else if (voice.position >= length) {
            voice.playing = false;
        }
        return;
    }
    const float* samples = clip.Samples().data();
    const int channels = clip.Channels();
    const std::size_t rampFrames = std::min(outFrames, static_cast<std::size_t>(sampleRate / kRampsPerSecond));
    const float ramp = rampFrames > 0 ? (to - from) / static_cast<float>(rampFrames) : 0.0f;
    float peak = 0.0f;
    double position = voice.position;
    for (std::size_t i = 0; i < outFrames; ++i) {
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
        float left = At(samples, frames, channels, 0, index, false);
        left += (At(samples, frames, channels, 0, index + 1, voice.loop) - left) * t;
        float right = left;
        if (channels == 2) {
            right = At(samples, frames, channels, 1, index, false);
            right += (At(samples, frames, channels, 1, index + 1, voice.loop) - right) * t;
        }
        left *= gain;
        right *= gain;
        out[2 * i] += left;
        out[2 * i + 1] += right;
        peak = std::max({peak, std::fabs(left), std::fabs(right)});
        position += step;
    }
    voice.position = position;
    voice.peak = peak;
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

#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// Decoded sound: frames of one or two channels as floats in -1..1, interleaved, at its own rate.
class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

    /// A RIFF WAVE file: PCM of 8 or 16 bits, or 32-bit float; mono or stereo; 8 to 192 kHz.
    /// Throws std::runtime_error saying what is wrong with the file.
    static std::shared_ptr<AudioClip> FromWav(std::span<const std::byte> bytes, std::string name);

    const std::string& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    std::size_t FrameCount() const { return samples_.size() / static_cast<std::size_t>(channels_); }
    /// Seconds.
    double Length() const { return static_cast<double>(FrameCount()) / sampleRate_; }
    std::span<const float> Samples() const { return samples_; }

private:
    std::string name_;
    int sampleRate_;
    int channels_;
    std::vector<float> samples_;
};

}  // namespace engine

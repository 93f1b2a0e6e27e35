#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/Error.h"

namespace engine {

/// Collects 16-bit PCM and writes it as one RIFF WAVE file.
class WavWriter {
public:
    WavWriter(int sampleRate, int channels) : sampleRate_(sampleRate), channels_(channels) {}

    /// Interleaved samples, a whole number of frames.
    void Append(std::span<const std::int16_t> samples) {
        samples_.insert(samples_.end(), samples.begin(), samples.end());
    }
    std::size_t FrameCount() const { return samples_.size() / static_cast<std::size_t>(channels_); }
    std::span<const std::int16_t> Samples() const { return samples_; }
    /// The whole file: header and data, little-endian.
    std::vector<std::byte> Encode() const;
    /// Replaces the file at once (AtomicFile).
    std::optional<Error> Save(const std::filesystem::path& file) const;

private:
    int sampleRate_;
    int channels_;
    std::vector<std::int16_t> samples_;
};

}  // namespace engine

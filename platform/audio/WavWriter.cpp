/*
 * Lays out the collected samples as a 44-byte header followed by the data, built in memory by
 * Encode and written in one go by Save.
 */
#include "platform/audio/WavWriter.h"

#include "platform/core/AtomicFile.h"

namespace engine {

namespace {

// Lowest byte first, whatever the machine's own order: 44100 (0xAC44) in 4 bytes becomes 44 AC 00
// 00.
void Put(std::vector<std::byte>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::byte>((value >> (8 * i)) & 0xFFu));
}

void PutTag(std::vector<std::byte>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::byte>(tag[i]));
}

}  // namespace

std::vector<std::byte> WavWriter::Encode() const {
    const auto dataBytes = static_cast<std::uint32_t>(samples_.size() * 2);
    const auto channels = static_cast<std::uint32_t>(channels_);
    const auto rate = static_cast<std::uint32_t>(sampleRate_);
    std::vector<std::byte> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, the first 8 bytes: 44 - 8 = 36, plus
    // the data.
    Put(out, 36 + dataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, channels, 2);
    Put(out, rate, 4);
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    Put(out, rate * channels * 2, 4);
    Put(out, channels * 2, 2);
    Put(out, 16, 2);
    PutTag(out, "data");
    Put(out, dataBytes, 4);
    for (std::int16_t sample : samples_) Put(out, static_cast<std::uint16_t>(sample), 2);
    return out;
}

std::optional<Error> WavWriter::Save(const std::filesystem::path& file) const {
    const std::vector<std::byte> bytes = Encode();
    return AtomicFile::Write(file, bytes);
}

}  // namespace engine

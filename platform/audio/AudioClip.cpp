/*
 * Turns the bytes of a WAV file into float samples. FromWav first walks the chunks, noting the
 * format values and where the sound data lies, and checks and converts them only after the walk,
 * so the two chunks may come in either order. The constructor makes its own checks because it can
 * also be called directly.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace engine {

namespace {

// Builds the value from single bytes, lowest first, so neither the machine's byte order nor the
// pointer's alignment matters. The bytes 44 AC 00 00 (hex) give 44100.
std::uint32_t Read32(const std::byte* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t Read16(const std::byte* p) {
    return static_cast<std::uint16_t>(static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8);
}

// Compares exactly four bytes, so a shorter tag needs its padding, as in "fmt ".
bool Tag(const std::byte* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      samples_(std::move(samples)) {
    if (channels_ != 1 && channels_ != 2) throw std::invalid_argument("AudioClip: channels must be 1 or 2");
    if (sampleRate_ <= 0) throw std::invalid_argument("AudioClip: the sample rate must be positive");
    // Drops an incomplete last frame: 5 stereo samples become 4, which makes FrameCount exact.
    samples_.resize(samples_.size() - samples_.size() % static_cast<std::size_t>(channels_));
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::span<const std::byte> bytes, std::string name) {
    const auto fail = [](const std::string& what) { throw std::runtime_error("WAV: " + what); };
    // The size is tested first, so the tag comparisons stay inside the data.
    if (bytes.size() < 12 || !Tag(bytes.data(), "RIFF") || !Tag(bytes.data() + 8, "WAVE")) fail("not a RIFF WAVE file");
    int format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    const std::byte* data = nullptr;
    std::size_t dataBytes = 0;
    // Chunks are padded to an even length; unknown ones (LIST, fact, cue) are passed over.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::byte* head = bytes.data() + at;
        const std::size_t size = Read32(head + 4);
        // Subtracting cannot wrap, since the loop condition guarantees at + 8 bytes.
        if (size > bytes.size() - at - 8) fail("a chunk runs past the end of the file");
        if (Tag(head, "fmt ")) {
            if (size < 16) fail("the format chunk is too short");
            // Offsets count from the chunk's head, whose tag and size take 8 bytes. The 16 bytes
            // required above reach just past the bit depth at 22.
            format = Read16(head + 8);
            channels = Read16(head + 10);
            rate = Read32(head + 12);
            bits = Read16(head + 22);
        } else if (Tag(head, "data")) {
            // If there are several data chunks, the last one is used.
            data = head + 8;
            dataBytes = size;
        }
        // A chunk of 5 bytes advances by 14: header, content and one byte of padding.
        at += 8 + size + (size & 1);
    }
    if (format == 0) fail("no format chunk");
    if (!data) fail("no data chunk");
    if (channels != 1 && channels != 2) fail(std::to_string(channels) + " channels (only mono and stereo are read)");
    if (rate < 8000 || rate > 192000) fail("sample rate " + std::to_string(rate) + " Hz is outside 8000..192000");
    const bool pcm = format == 1 && (bits == 8 || bits == 16);
    const bool ieee = format == 3 && bits == 32;
    if (!pcm && !ieee)
        fail("format " + std::to_string(format) + " with " + std::to_string(bits) +
             " bits (read: PCM of 8 or 16 bits, 32-bit float)");

    const std::size_t width = static_cast<std::size_t>(bits / 8);
    // The division discards a trailing partial sample: 7 bytes of 16-bit sound give 3 samples.
    std::vector<float> samples(dataBytes / width);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::byte* p = data + i * width;
        if (bits == 8) {
            // 8-bit samples are unsigned with silence at 128, so 0 becomes -1 and 255 about 0.99.
            samples[i] = (static_cast<float>(p[0]) - 128.0f) / 128.0f;
        } else if (bits == 16) {
            // The cast to a signed type must come before the float: FFFF (hex) means -1, not
            // 65535.
            samples[i] = static_cast<float>(static_cast<std::int16_t>(Read16(p))) / 32768.0f;
        } else {
            const std::uint32_t word = Read32(p);
            float value;
            std::memcpy(&value, &word, sizeof value);
            // Outside -1..1, or not a number, it would wreck the mix.
            samples[i] = std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
        }
    }
    return std::make_shared<AudioClip>(std::move(name), static_cast<int>(rate), channels, std::move(samples));
}

}  // namespace engine

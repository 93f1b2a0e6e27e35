/*
 * Checks reading of WAV bytes into float samples, the messages for refused files, and clips loaded
 * as resources or as a component field. Input comes from WavWriter for the round trip and from a
 * hand-built byte layout elsewhere, so that formats and damage the writer does not produce can be
 * tried. The last test goes through the whole path from JSON text to a prefab to a live
 * AudioSource.
 */
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/assets/AssetError.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/RegisterAudioTypes.h"
#include "platform/audio/WavWriter.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace {

/// A WAV file with the given format fields and data bytes, chunks as written.
std::vector<std::byte> Wav(int format, int channels, int rate, int bits, const std::vector<std::uint8_t>& data) {
    // Bytes are gathered as uint8_t, which takes integers and characters directly, and turned into
    // std::byte at the end. Nothing is validated, so callers can ask for formats the reader must
    // refuse.
    std::vector<std::uint8_t> b;
    const auto put = [&](std::uint32_t v, int n) {
        // Writes the low n bytes of v, lowest first, as WAV requires: put(22050, 4) appends 0x22,
        // 0x56, 0, 0.
        for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // Copies exactly four characters; the terminating zero of the literal is left out.
    const auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF");
    put(static_cast<std::uint32_t>(4 + 8 + 16 + 8 + data.size()), 4);
    tag("WAVE");
    tag("LIST");  // a chunk the reader passes over, of odd length with its pad byte
    put(3, 4);
    b.insert(b.end(), {'a', 'b', 'c', 0});
    tag("fmt ");
    put(16, 4);
    put(static_cast<std::uint32_t>(format), 2);
    put(static_cast<std::uint32_t>(channels), 2);
    put(static_cast<std::uint32_t>(rate), 4);
    // Bytes per second, then bytes per frame: 22050 Hz mono at 16 bits gives 44100 and 2.
    put(static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
    put(static_cast<std::uint32_t>(channels * bits / 8), 2);
    put(static_cast<std::uint32_t>(bits), 2);
    tag("data");
    put(static_cast<std::uint32_t>(data.size()), 4);
    b.insert(b.end(), data.begin(), data.end());
    std::vector<std::byte> out(b.size());
    std::memcpy(out.data(), b.data(), b.size());
    return out;
}

TEST(AudioClipTest, WavWriterOutputReadsBackSampleForSample) {
    engine::WavWriter writer(44100, 2);
    // Includes both ends of the 16-bit range. Six interleaved samples on two channels make three
    // frames.
    const std::vector<std::int16_t> samples{0, -32768, 32767, 1, -1, 12345};
    writer.Append(samples);
    ASSERT_EQ(writer.FrameCount(), 3u);
    const auto clip = engine::AudioClip::FromWav(writer.Encode(), "round");
    EXPECT_EQ(clip->SampleRate(), 44100);
    EXPECT_EQ(clip->Channels(), 2);
    ASSERT_EQ(clip->FrameCount(), 3u);
    // Exact comparison works because a 16-bit integer fits a float and dividing by a power of two
    // loses nothing; -32768 becomes exactly -1.
    for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(clip->Samples()[i], samples[i] / 32768.0f) << i;
}

TEST(AudioClipTest, ReadsEightBitAndFloatSamples) {
    // Eight-bit WAV samples are unsigned with silence at 128, so a byte v reads as (v - 128) /
    // 128: 0 gives -1 and 255 gives 127/128.
    const auto eight = engine::AudioClip::FromWav(Wav(1, 1, 8000, 8, {0, 128, 255}), "eight");
    EXPECT_EQ(std::vector<float>(eight->Samples().begin(), eight->Samples().end()),
              (std::vector<float>{-1.0f, 0.0f, 127.0f / 128.0f}));
    std::vector<std::uint8_t> floats(12);
    const float values[] = {0.5f, 3.0f, -0.25f};  // out of range is clamped
    // Copies the floats in the host's byte order, which matches the file format on a little-endian
    // machine.
    std::memcpy(floats.data(), values, sizeof values);
    const auto ieee = engine::AudioClip::FromWav(Wav(3, 1, 22050, 32, floats), "float");
    EXPECT_EQ(std::vector<float>(ieee->Samples().begin(), ieee->Samples().end()),
              (std::vector<float>{0.5f, 1.0f, -0.25f}));
    EXPECT_DOUBLE_EQ(ieee->Length(), 3.0 / 22050);
}

TEST(AudioClipTest, RefusesWhatItCannotPlayNamingTheProblem) {
    std::vector<std::byte> cut = Wav(1, 1, 22050, 16, {1, 2, 3, 4});
    // The data chunk still declares four bytes but only two remain.
    cut.resize(cut.size() - 2);
    const std::vector<std::byte> notWav(16, std::byte{'x'});
    std::vector<std::byte> noData = Wav(1, 1, 22050, 16, {});
    // With no samples the last eight bytes are the data chunk's tag and size, so cutting them
    // removes the chunk and leaves the rest whole.
    noData.resize(noData.size() - 8);
    // clang-format off
    const std::vector<std::pair<std::vector<std::byte>, std::string>> cases{
        {notWav,                         "WAV: not a RIFF WAVE file"},
        {cut,                            "WAV: a chunk runs past the end of the file"},
        {noData,                         "WAV: no data chunk"},
        {Wav(1, 3, 22050, 16, {}),       "WAV: 3 channels (only mono and stereo are read)"},
        {Wav(1, 1, 4000, 16, {}),        "WAV: sample rate 4000 Hz is outside 8000..192000"},
        {Wav(1, 1, 22050, 24, {}),       "WAV: format 1 with 24 bits (read: PCM of 8 or 16 bits, 32-bit float)"},
        {Wav(2, 1, 22050, 4, {}),        "WAV: format 2 with 4 bits (read: PCM of 8 or 16 bits, 32-bit float)"},
    };
    // clang-format on
    for (const auto& [bytes, message] : cases) {
        try {
            // Reached only with bytes that must be refused. The message is compared in full, so a
            // case that fails for a different reason than intended does not pass.
            engine::AudioClip::FromWav(bytes, "bad");
            ADD_FAILURE() << "accepted: " << message;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

TEST(AudioClipTest, TheShippedSoundsLoadOnceThroughResourcesAndAsASourceField) {
    // Has to come before Instantiate, which must find the type name AudioSource used in the JSON
    // below.
    engine::RegisterAudioTypes();
    engine::Resources& resources = engine::Resources::Default();
    for (const char* name : {"Grind", "Pickup", "Fall", "Goal", "LevelComplete", "Scribble"}) {
        const auto clip = resources.LoadAudioClip(std::string("Audio/") + name);
        EXPECT_EQ(clip->SampleRate(), 22050) << name;
        EXPECT_EQ(clip->Channels(), 1) << name;
        EXPECT_GT(clip->Length(), 0.1) << name;
        EXPECT_LT(clip->Length(), 2.0) << name;
    }
    EXPECT_THROW(resources.LoadAudioClip("Audio/Missing"), engine::AssetError);

    const std::string text = R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": [{"name": "Speaker", "extras": {"components": [
            {"type": "AudioSource", "clip": {"audioClip": "Audio/Pickup"}, "loop": true, "volume": 0.5,
             "pitch": 1.5, "playOnAwake": false}]}}]})";
    const auto prefab = resources.ParsePrefab(text, resources.AssetRoot() / "Game/Resources/Speaker.gltf");
    engine::Engine engine;
    engine::GameObject* speaker = engine::Instantiate(*prefab, nullptr, true);
    auto* source = speaker->GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    // Compares pointers: the field and a second load must share one clip object, not hold equal
    // copies.
    EXPECT_EQ(source->Clip(), resources.LoadAudioClip("Audio/Pickup"));
    EXPECT_TRUE(source->Loop());
    EXPECT_EQ(source->Volume(), 0.5f);
    EXPECT_EQ(source->Pitch(), 1.5f);

    const std::string bad = R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": [{"name": "Speaker", "extras": {"components": [{"type": "AudioSource", "pitch": 0}]}}]})";
    // Parsed outside the try block, because the text itself is acceptable; the bad pitch is to be
    // refused when the component is built.
    const auto refused = resources.ParsePrefab(bad, resources.AssetRoot() / "Game/Resources/Bad.gltf");
    try {
        engine::Instantiate(*refused, nullptr, true);
        ADD_FAILURE() << "a pitch of 0 was accepted";
    } catch (const std::exception& e) {
        // Searches for a part of the message, so any text around the field name and the reason is
        // left open.
        EXPECT_NE(std::string(e.what()).find("field 'pitch': the pitch must be above 0 and finite"), std::string::npos)
            << e.what();
    }
}

}  // namespace

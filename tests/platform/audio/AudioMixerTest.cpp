/*
 * Mixes small hand-made clips and checks every output sample, the voice's position and its peak.
 * Rates of 1000 Hz keep the arithmetic readable: one frame is one millisecond. MixOnce builds a
 * new mixer for each call, so whatever must last between mixes, such as the position and the
 * volume last reached, has to travel in the voice.
 */
#include "platform/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace {

// Mono samples 0.01, 0.02, 0.03 and so on, so an output value tells which clip position it was
// read from.
std::shared_ptr<const engine::AudioClip> Ramp(int frames, int rate = 1000) {
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i) samples.push_back(static_cast<float>(i + 1) / 100.0f);
    return std::make_shared<engine::AudioClip>("ramp", rate, 1, std::move(samples));
}

// Takes every second value, as the output interleaves left and right.
std::vector<float> Left(const std::vector<float>& stereo) {
    std::vector<float> left;
    for (std::size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
    return left;
}

std::vector<float> MixOnce(engine::AudioVoice& voice, std::size_t frames, int rate = 1000) {
    // Two values per frame; the 9 would show up in any slot the mixer failed to write.
    std::vector<float> out(frames * 2, 9.0f);  // overwritten, not added to
    engine::AudioVoice* voices[] = {&voice};
    engine::AudioMixer(rate).Mix(voices, out);
    return out;
}

TEST(AudioMixerTest, PitchResamplesAndTheEndStopsOrWraps) {
    struct Case {
        float pitch;
        bool loop;
        int rate;
        std::vector<float> left;
        bool playing;
        double position;
    };
    // clang-format off
    const std::vector<Case> cases{
        {1.0f, false, 1000, {0.01f, 0.02f, 0.03f, 0.04f, 0.0f, 0.0f},  false, 4.0},
        {2.0f, false, 1000, {0.01f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f},    false, 4.0},
        {0.5f, false, 1000, {0.01f, 0.015f, 0.02f, 0.025f, 0.03f, 0.035f}, true, 3.0},
        {1.0f, true,  1000, {0.01f, 0.02f, 0.03f, 0.04f, 0.01f, 0.02f}, true, 2.0},
        // The clip at 1000 Hz into 2000 Hz: half steps at pitch 1.
        {1.0f, false, 2000, {0.01f, 0.015f, 0.02f, 0.025f, 0.03f, 0.035f}, true, 3.0},
    };
    // clang-format on
    for (const Case& c : cases) {
        engine::AudioVoice voice{Ramp(4), 0.0, c.pitch, 1.0f, c.loop, true};
        const std::vector<float> out = MixOnce(voice, 6, c.rate);
        const std::vector<float> left = Left(out);
        for (std::size_t i = 0; i < left.size(); ++i)
            EXPECT_NEAR(left[i], c.left[i], 1e-6f) << "pitch " << c.pitch << " loop " << c.loop << " at " << i;
        for (std::size_t i = 0; i < out.size(); i += 2) EXPECT_EQ(out[i], out[i + 1]) << "mono goes to both sides";
        EXPECT_EQ(voice.playing, c.playing);
        // The position is compared only for voices still playing; the table's value for a stopped
        // one is not used.
        if (c.playing) {
            EXPECT_DOUBLE_EQ(voice.position, c.position);
        }
    }
}

TEST(AudioMixerTest, VolumeRampsFromTheLastMixIn10MsAndSilentVoicesOnlyMoveOn) {
    // A constant clip makes each output sample equal to the gain in force at that frame.
    const auto clip = std::make_shared<engine::AudioClip>("one", 1000, 1, std::vector<float>(100, 1.0f));
    engine::AudioVoice voice{clip, 0.0, 1.0f, 1.0f, true, true};
    MixOnce(voice, 20);
    EXPECT_EQ(voice.peak, 1.0f);
    voice.volume = 0.0f;
    const std::vector<float> fading = Left(MixOnce(voice, 20));
    // Ten frames are 10 ms at 1000 Hz. The ramp starts from the old volume, so frame 0 is still
    // 1.0, frame 5 is 0.5 and frame 10 is silent.
    for (std::size_t i = 0; i < 10; ++i) EXPECT_NEAR(fading[i], 1.0f - static_cast<float>(i) / 10.0f, 1e-6f) << i;
    for (std::size_t i = 10; i < 20; ++i) EXPECT_EQ(fading[i], 0.0f) << i;
    // The peak covers the whole mix, and its first frame was still at full volume.
    EXPECT_EQ(voice.peak, 1.0f);

    const std::vector<float> silent = MixOnce(voice, 30);
    EXPECT_EQ(silent, std::vector<float>(60, 0.0f));
    EXPECT_EQ(voice.peak, 0.0f);
    // 20 + 20 + 30 frames at one sample each; the silent mix moved the voice too.
    EXPECT_DOUBLE_EQ(voice.position, 70.0);
    MixOnce(voice, 40);
    // 70 + 40 = 110, which wraps to 10 in a clip of 100 samples.
    EXPECT_DOUBLE_EQ(voice.position, 10.0) << "a silent loop keeps its phase";
    EXPECT_TRUE(voice.playing);
}

TEST(AudioMixerTest, VoicesAddAndStereoClipsKeepTheirSides) {
    const auto stereo =
        std::make_shared<engine::AudioClip>("lr", 1000, 2, std::vector<float>{0.5f, -0.25f, 0.5f, -0.25f});
    engine::AudioVoice a{stereo, 0.0, 1.0f, 1.0f, true, true};
    engine::AudioVoice b{Ramp(4), 0.0, 1.0f, 2.0f, false, true};
    engine::AudioVoice idle{Ramp(4), 0.0, 1.0f, 1.0f, false, false};
    engine::AudioVoice* voices[] = {&a, &b, &idle};
    std::vector<float> out(4);
    engine::AudioMixer(1000).Mix(voices, out);
    // The left side adds 0.5 from the stereo clip and 0.01 * 2 from the ramp; the right side adds
    // the same 0.02 to -0.25.
    EXPECT_NEAR(out[0], 0.52f, 1e-6f);
    EXPECT_NEAR(out[1], -0.23f, 1e-6f);
    EXPECT_NEAR(out[2], 0.54f, 1e-6f);
    EXPECT_NEAR(out[3], -0.21f, 1e-6f);
    EXPECT_EQ(idle.position, 0.0);
    // The peak is measured after the volume: the second ramp sample, 0.02, times 2.
    EXPECT_NEAR(b.peak, 0.04f, 1e-6f);
}

}  // namespace

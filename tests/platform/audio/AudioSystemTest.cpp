/*
 * Drives the audio system through Engine::Step and checks the captured 16-bit mix, the voice log
 * and the state of the source. Audio advances with game time, so stepping 0.1 s mixes a tenth of a
 * second without waiting. The fixture's constant clip makes the expected level a plain product of
 * clip value, source volume and listener volume, scaled by 32768. One further test opens the real
 * output device, which a machine may or may not have.
 */
#include "platform/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/LogCapture.h"

namespace {

constexpr int kRate = engine::AudioSystem::kSampleRate;

/// An engine capturing its mix, with a listener and one source of a constant clip of 0.5.
class AudioSystemTest : public ::testing::Test {
protected:
    AudioSystemTest() {
        // Capture and voice log are switched on before the first step, so their counts cover
        // everything a test does.
        audio.StartCapture();
        audio.EnableVoiceLog();
        listener = engine.CreateGameObject("Camera")->AddComponent<engine::AudioListener>();
        source = engine.CreateGameObject("Speaker")->AddComponent<engine::AudioSource>();
        // kRate samples at kRate last exactly one second.
        source->SetClip(std::make_shared<engine::AudioClip>("half", kRate, 1, std::vector<float>(kRate, 0.5f)));
    }
    std::size_t Captured() const { return audio.Capture()->FrameCount(); }
    // Gives 0 both for a silent mix and for an empty one. Reading the end of the mix avoids the
    // short volume ramp at its start.
    std::int16_t LastSample() const { return audio.LastMix().empty() ? 0 : audio.LastMix().back(); }

    engine::Engine engine;
    // Must stay below engine, since members are initialized in the order they are declared.
    engine::AudioSystem& audio = engine.Module<engine::AudioSystem>();
    engine::AudioListener* listener = nullptr;
    engine::AudioSource* source = nullptr;
};

TEST_F(AudioSystemTest, EachFrameMixesItsGameTimeAndAFrameNotSteppedMixesNothing) {
    for (int i = 0; i < 60; ++i) engine.Step(1.0f / 60.0f);
    EXPECT_EQ(Captured(), static_cast<std::size_t>(kRate));
    for (int i = 0; i < 30; ++i) engine.Step(1.0f / 30.0f);
    EXPECT_NEAR(static_cast<double>(Captured()), 2.0 * kRate, 1.0) << "fractions carry over";
    const std::size_t before = Captured();
    // A step of no time adds no frames and also leaves the last mix empty, not a repeat of the one
    // before.
    engine.Step(0.0f);
    EXPECT_EQ(Captured(), before);
    EXPECT_TRUE(audio.LastMix().empty());
    engine.Step(1.0f);  // clamped to a third of a second, like game time
    EXPECT_NEAR(static_cast<double>(Captured() - before), kRate / 3.0, 1.0);
}

TEST_F(AudioSystemTest, APlayIsHeardAndLoggedInTheFrameItWasCalledInAndStopsAtTheClipsEnd) {
    engine.Step(0.1f);
    EXPECT_EQ(LastSample(), 0);
    source->Play();
    engine.Step(0.1f);
    // 0.5 * 32768 = 16384, with source and listener volume at 1.
    EXPECT_EQ(LastSample(), 16384);
    ASSERT_EQ(audio.VoiceLog().size(), 1u);
    // Play was called after the first step, so it is logged with the second, the frame that first
    // mixes it.
    EXPECT_EQ(audio.VoiceLog()[0].frame, 2);
    EXPECT_EQ(audio.VoiceLog()[0].source, "Speaker");
    EXPECT_EQ(audio.VoiceLog()[0].clip, "half");
    // With the step above this makes ten frames of 0.1 s, the full second of the clip, so the last
    // sample is still from the clip.
    for (int i = 0; i < 9; ++i) engine.Step(0.1f);
    EXPECT_EQ(LastSample(), 16384);
    engine.Step(0.1f);
    EXPECT_FALSE(source->IsPlaying()) << "a one-second clip is over after ten frames of 0.1 s";
    EXPECT_EQ(LastSample(), 0);
    EXPECT_EQ(audio.VoiceLog().size(), 1u);
    EXPECT_EQ(audio.ClippedSamples(), 0u);
}

TEST_F(AudioSystemTest, TheListenerScalesTheMixAndMuteOrNoListenerSilenceItWhileVoicesMoveOn) {
    source->SetLoop(true);
    source->Play();
    listener->SetVolume(0.5f);
    engine.Step(0.1f);
    // 0.5 from the clip times 0.5 from the listener is 0.25, or 8192.
    EXPECT_EQ(LastSample(), 8192);

    audio.SetMuted(true);
    engine.Step(0.1f);
    EXPECT_TRUE(std::all_of(audio.LastMix().begin(), audio.LastMix().end(), [](std::int16_t s) { return s == 0; }));
    // The source's peak is taken before mute and listener volume apply, so it stays at the clip's
    // 0.5.
    EXPECT_EQ(source->LastPeak(), 0.5f) << "muted, the voice still plays";
    audio.SetMuted(false);

    listener->SetEnabled(false);
    engine.Step(0.1f);
    EXPECT_EQ(LastSample(), 0) << "no one listens";
    listener->SetEnabled(true);
    engine.Step(0.1f);
    EXPECT_EQ(LastSample(), 8192);

    // Two full-scale voices are clamped, and counted.
    source->SetVolume(2.0f);
    // 0.5 * 2 * 2 = 2.0 is twice full scale, so the output is held at 32767 and the samples cut
    // this way are counted.
    listener->SetVolume(2.0f);
    engine.Step(0.1f);
    EXPECT_EQ(LastSample(), 32767);
    EXPECT_GT(audio.ClippedSamples(), 0u);
}

TEST_F(AudioSystemTest, ADisabledSourceStopsAndPlayOnAwakeStartsAtEnable) {
    source->SetLoop(true);
    source->Play();
    engine.Step(0.1f);
    source->GetGameObject().SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    // Refused without a log entry, as the count at the end of the test shows.
    source->Play();
    EXPECT_FALSE(source->IsPlaying()) << "an inactive source does not play";
    engine.Step(0.1f);
    EXPECT_EQ(LastSample(), 0);

    source->SetPlayOnAwake(true);
    // Play on awake takes effect on activation itself, before the next step.
    source->GetGameObject().SetActive(true);
    EXPECT_TRUE(source->IsPlaying());
    engine.Step(0.1f);
    EXPECT_EQ(LastSample(), 16384);
    // One entry for the first Play and one for the start on activation.
    EXPECT_EQ(audio.VoiceLog().size(), 2u);
}

TEST_F(AudioSystemTest, RefusedValuesFromCodeAreAnErrorLineAndKeepTheValue) {
    engine::LogCapture log;
    source->SetPitch(0.0f);
    source->SetVolume(-1.0f);
    // The refused calls leave the defaults of 1 in place.
    EXPECT_EQ(source->Pitch(), 1.0f);
    EXPECT_EQ(source->Volume(), 1.0f);
    EXPECT_EQ(log.Messages(engine::LogLevel::Error),
              (std::vector<std::string>{
                  "AudioSource::SetPitch on 'Speaker': the pitch must be above 0 and finite; ignored",
                  "AudioSource::SetVolume on 'Speaker': the volume must be 0 or more and finite; ignored"}));
}

TEST_F(AudioSystemTest, BeforeMixHooksRunAfterTheFramesScriptsAndCanBeRemoved) {
    int calls = 0;
    // The hook refers to locals of this test, so it must not run after the body returns.
    const int id = audio.AddBeforeMix([&] {
        ++calls;
        source->Play();
    });
    engine.Step(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(LastSample(), 16384) << "started by the hook, heard in the same frame";
    audio.RemoveBeforeMix(id);
    engine.Step(0.1f);
    // Only the hook is gone; a source it has started is not affected by the removal.
    EXPECT_EQ(calls, 1);
}

TEST(AudioDeviceTest, OpeningTheDeviceNeverFailsLoudly) {
    engine::LogCapture log;
    engine::Engine engine;
    // Both outcomes pass. What matters is that a missing device gives one Info line, with no
    // warning or error.
    const bool opened = engine.Module<engine::AudioSystem>().OpenDevice();
    EXPECT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Warning), 0u);
    if (opened) {
        EXPECT_EQ(log.Lines().size(), 0u);
        engine.Step(0.1f);
    } else {
        EXPECT_EQ(log.Messages(engine::LogLevel::Info),
                  std::vector<std::string>{"audio: no output device; the game plays silently"});
    }
}

}  // namespace

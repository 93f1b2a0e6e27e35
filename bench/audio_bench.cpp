// The sound's cost.
// - MixFrame/N: the software mix of one 60 Hz frame (735 stereo frames at 44.1 kHz) of N looping
//   voices, each a one-second mono clip at 22,050 Hz played at its own pitch (0.8 to 1.2, so every
//   voice resamples), as the AudioSystem runs it each frame.
// - GameFrame/0 and /1: a simulated frame of the Main scene on Level0 with the autoplay bot (input,
//   physics, the driver's tick, coroutines; no renderer), without the game's sounds (the "Audio"
//   root and the listener inactive: the module mixes no voice) and with them (the grind loop
//   steered every frame, the one-shots as they come). Both play the first 15 s of the level from a
//   fresh scene, rebuilt outside the timing. GameFrame/1 over GameFrame/0 is the sound's share.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/PointerFeed.h"
#include "app/RegisterAllTypes.h"
#include "bench/MainSceneBench.h"
#include "game/Main.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesPerScene = 900;

void BM_MixFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<float> samples(22050);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * std::sin(0.05f * static_cast<float>(i));
    const auto clip = std::make_shared<engine::AudioClip>("tone", 22050, 1, std::move(samples));
    std::vector<engine::AudioVoice> voices(static_cast<std::size_t>(count));
    std::vector<engine::AudioVoice*> pointers;
    for (int i = 0; i < count; ++i) {
        engine::AudioVoice& v = voices[static_cast<std::size_t>(i)];
        v.clip = clip;
        v.loop = true;
        v.playing = true;
        v.volume = 1.0f / static_cast<float>(count);
        v.pitch = 0.8f + 0.4f * static_cast<float>(i) / static_cast<float>(count);
        pointers.push_back(&v);
    }
    const engine::AudioMixer mixer(44100);
    std::vector<float> out(735 * 2);
    for (auto _ : state) {
        mixer.Mix(pointers, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

/// A fresh Main scene on Level0 with the bot on the pointer, simulated alone, with or without sound.
class Game {
public:
    explicit Game(bool sound) {
        engine::EngineSettings settings;
        settings.randomSeed = 1;
        engine_.emplace(settings);
        engine_->Prefs().SetInt(Main::kLevelIndexKey, 0);
        PointerFeed& feed = PointerFeed::Attach(*engine_);
        engine::Screen::SetSize(1080, 1920);
        engine::LoadScene(*engine_, "Main", engine::Resources::Default());
        for (const auto& root : engine_->Roots()) {
            if (Main* main = root->GetComponent<Main>()) feed.SetSource(std::make_unique<AutoplayBot>(*main));
            if (sound) continue;
            if (root->Name() == "Audio") root->SetActive(false);
            if (auto* listener = root->GetComponent<engine::AudioListener>()) listener->SetEnabled(false);
        }
    }
    void Step() {
        engine_->Step(kFrame);
        ++frames_;
    }
    int Frames() const { return frames_; }

private:
    std::optional<engine::Engine> engine_;
    int frames_ = 0;
};

void BM_GameFrame(benchmark::State& state) {
    const bool sound = state.range(0) != 0;
    auto game = std::make_unique<Game>(sound);
    for (auto _ : state) {
        game->Step();
        if (game->Frames() >= kFramesPerScene) {
            state.PauseTiming();
            game.reset();
            game = std::make_unique<Game>(sound);
            state.ResumeTiming();
        }
    }
    state.SetLabel(sound ? "with sound" : "without sound");
}

BENCHMARK(BM_MixFrame)->Arg(1)->Arg(6)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunMainSceneBenchmarks(argc, argv, "quillo-audio-bench"); }

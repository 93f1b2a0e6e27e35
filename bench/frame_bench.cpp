// One frame of the game with the autoplay bot driving, on the Main scene and the first level: the
// simulation alone (an engine without a renderer or GL context: input, physics, the driver's tick,
// coroutines) against the same frame rendered at 1080 x 1920 on the headless Mesa context. Both
// play the first 15 s of the level's run (the rider is on the road throughout) from a fresh scene,
// rebuilt outside the timing. Rendered iterations end with glFinish, so the GPU work is inside.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <optional>

#include "app/AutoplayBot.h"
#include "app/PointerFeed.h"
#include "game/Main.h"
#include "game/RegisterAllTypes.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Resources.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/render/HeadlessDriver.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesPerScene = 900;

/// A fresh Main scene with the bot on the pointer; rendered through a headless driver or not at all.
class Game {
public:
    explicit Game(bool rendered) {
        engine::EngineSettings settings;
        settings.randomSeed = 1;
        engine_.emplace(settings);
        PointerFeed& feed = PointerFeed::Attach(*engine_);
        if (rendered) {
            driver_.emplace(*engine_, engine::HeadlessDriverSettings{1080, 1920, kFrame});
        } else {
            engine::Screen::SetSize(1080, 1920);
        }
        engine::LoadScene(*engine_, "Main", engine::Resources::Default());
        for (const auto& root : engine_->Roots())
            if (Main* main = root->GetComponent<Main>()) feed.SetSource(std::make_unique<AutoplayBot>(*main));
    }
    void Step() {
        engine_->Step(kFrame);
        ++frames_;
    }
    int Frames() const { return frames_; }

private:
    std::optional<engine::Engine> engine_;
    std::optional<engine::HeadlessDriver> driver_;
    int frames_ = 0;
};

void Play(benchmark::State& state, bool rendered) {
    auto game = std::make_unique<Game>(rendered);
    for (auto _ : state) {
        game->Step();
        if (rendered) glFinish();
        if (game->Frames() >= kFramesPerScene) {
            state.PauseTiming();
            game.reset();
            game = std::make_unique<Game>(rendered);
            state.ResumeTiming();
        }
    }
}

void BM_SimulationFrame(benchmark::State& state) { Play(state, false); }
void BM_RenderedFrame1080x1920(benchmark::State& state) { Play(state, true); }

BENCHMARK(BM_SimulationFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderedFrame1080x1920)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Each fresh scene's mask dump and SDK lines would swamp the report.
    engine::Log::SetStderrEnabled(false);
    engine::Application::SetDataDirectoryOverride(std::filesystem::temp_directory_path() / "quillo-frame-bench");
    RegisterAllTypes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

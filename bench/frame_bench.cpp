// Frames of whole scenes, measuring what grows with the scene: the tree walks, Transform reads and
// the physics sync as much as the drawing.
// - The game with the autoplay bot driving, on the Main scene: the first level and the hardest
//   (Level4). The simulation alone (an engine without a renderer or GL context: input, physics, the
//   driver's tick, coroutines) against the same frame rendered at 1080 x 1920 on the headless Mesa
//   context. Both play the first 15 s of the level's run (the rider is on the road throughout) from
//   a fresh scene, rebuilt outside the timing. The simulation is also timed over the last 10 s
//   before the goal line, where the trail is at its longest: what grows with the run shows there.
// - A synthetic scene of 2,000 lit cubes with box colliders in 40 groups of 50, one group in ten
//   turning every frame (its 50 colliders move, the rest stand still), simulated alone and rendered
//   at 540 x 960.
// - The HUD's cost in a rendered frame: one game at 1080 x 1920, its frames alternating with the
//   HUD (level label, progress bar) and without it (the UI root no longer ticks it, its object
//   inactive), each frame timed alone; the counters give both means in µs and their ratio. The
//   hints are stored as shown, so they draw in neither.
// Rendered iterations end with glFinish, so the GPU work is inside; the CPU column is the main
// thread's share.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/AutoplayBot.h"
#include "app/PointerFeed.h"
#include "app/RegisterAllTypes.h"
#include "bench/CubeMesh.h"
#include "bench/MainSceneBench.h"
#include "drawing/PathRenderer.h"
#include "game/Hints.h"
#include "game/Level.h"
#include "game/Main.h"
#include "game/MainUi.h"
#include "game/Me.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Resources.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Screen.h"
#include "platform/core/Script.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/HeadlessDriver.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesPerScene = 900;
constexpr int kFramesBeforeGoal = 600;

/// A fresh Main scene on one level with the bot on the pointer; rendered through a headless driver
/// or not at all.
class Game {
public:
    Game(bool rendered, int levelIndex) {
        engine::EngineSettings settings;
        settings.randomSeed = 1;
        engine_.emplace(settings);
        engine_->Prefs().SetInt(Main::kLevelIndexKey, levelIndex);
        engine_->Prefs().SetInt(Hints::kSteerHintKey, 1);
        engine_->Prefs().SetInt(Hints::kColourHintKey, 1);
        PointerFeed& feed = PointerFeed::Attach(*engine_);
        if (rendered) {
            driver_.emplace(*engine_, engine::HeadlessDriverSettings{1080, 1920, kFrame});
        } else {
            engine::Screen::SetSize(1080, 1920);
        }
        engine::LoadScene(*engine_, "Main", engine::Resources::Default());
        for (const auto& root : engine_->Roots())
            if (Main* main = root->GetComponent<Main>()) {
                main_ = main;
                feed.SetSource(std::make_unique<AutoplayBot>(*main));
            }
        ui_ = engine_->FindRoot("UI")->GetComponent<MainUi>();
        hud_ = ui_->hud.Get();
    }
    /// Without the HUD the UI root no longer ticks it and its object is inactive, so nothing of it draws.
    void ShowHud(bool shown) {
        ui_->hud = shown ? hud_ : nullptr;
        hud_->GetGameObject().SetActive(shown);
    }
    void Step() {
        engine_->Step(kFrame);
        ++frames_;
    }
    int Frames() const { return frames_; }
    bool PastGoal() const {
        const Level* level = main_->CurrentLevel();
        return level && level->Me().BeyondGoalLine();
    }
    int TrailPoints() const { return main_->drawingLine->PointCount(); }

private:
    std::optional<engine::Engine> engine_;
    std::optional<engine::HeadlessDriver> driver_;
    MainUi* ui_ = nullptr;
    Hud* hud_ = nullptr;
    Main* main_ = nullptr;
    int frames_ = 0;
};

/// One timed frame; never inlined, so that callgrind can count the timed frames alone
/// (--toggle-collect='*TimedFrame*').
[[gnu::noinline]] void TimedFrame(Game& game) { game.Step(); }

void Play(benchmark::State& state, bool rendered) {
    const int level = static_cast<int>(state.range(0));
    auto game = std::make_unique<Game>(rendered, level);
    for (auto _ : state) {
        TimedFrame(*game);
        if (rendered) glFinish();
        if (game->Frames() >= kFramesPerScene) {
            state.PauseTiming();
            game.reset();
            game = std::make_unique<Game>(rendered, level);
            state.ResumeTiming();
        }
    }
    state.SetLabel("Level" + std::to_string(level));
}

void BM_HudInRenderedFrame1080x1920(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    auto game = std::make_unique<Game>(true, 0);
    double seconds[2] = {0, 0};
    for (auto _ : state) {
        for (int shown = 0; shown < 2; ++shown) {
            game->ShowHud(shown == 1);
            const Clock::time_point start = Clock::now();
            game->Step();
            glFinish();
            seconds[shown] += std::chrono::duration<double>(Clock::now() - start).count();
        }
        if (game->Frames() >= kFramesPerScene) {
            state.PauseTiming();
            game.reset();
            game = std::make_unique<Game>(true, 0);
            state.ResumeTiming();
        }
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["withHud_us"] = seconds[1] / frames * 1e6;
    state.counters["withoutHud_us"] = seconds[0] / frames * 1e6;
    state.counters["ratio"] = seconds[1] / seconds[0];
}

/// The frame at which the bot's rider crosses the goal line of the level (the bot and the engine
/// are deterministic), found once per level by playing it.
int GoalFrame(int level) {
    static std::map<int, int> frames;
    if (auto it = frames.find(level); it != frames.end()) return it->second;
    Game game(false, level);
    while (!game.PastGoal()) game.Step();
    return frames[level] = game.Frames();
}

/// A fresh game played, outside the timing, up to kFramesBeforeGoal frames before the goal line.
std::unique_ptr<Game> NearGoal(int level, int goalFrame) {
    auto game = std::make_unique<Game>(false, level);
    while (game->Frames() < goalFrame - kFramesBeforeGoal) game->Step();
    return game;
}

void PlayRunEnd(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const int goalFrame = GoalFrame(level);
    auto game = NearGoal(level, goalFrame);
    int trailPoints = 0;
    for (auto _ : state) {
        TimedFrame(*game);
        if (game->Frames() >= goalFrame - 1) {
            state.PauseTiming();
            trailPoints = game->TrailPoints();
            // One engine at a time: the current engine of the thread is the latest one made.
            game.reset();
            game = NearGoal(level, goalFrame);
            state.ResumeTiming();
        }
    }
    if (trailPoints == 0) trailPoints = game->TrailPoints();
    state.counters["goal_frame"] = goalFrame;
    state.counters["trail_points"] = trailPoints;
    state.SetLabel("Level" + std::to_string(level));
}

/// Turns its object a little every frame, carrying the children with it.
class Turner final : public engine::Script {
public:
    void Update() override {
        engine::Transform& t = GetTransform();
        t.SetLocalRotation(engine::Quat::Euler(0, 1.5f, 0) * t.LocalRotation());
    }
};

void BuildCubes(engine::Engine& engine) {
    using engine::GameObject;
    GameObject* camera = engine.CreateGameObject("Camera");
    camera->GetTransform().SetPosition({0, 60, -70});
    camera->GetTransform().LookAt({0, 0, 0});
    camera->AddComponent<engine::Camera>();
    engine.CreateGameObject("Light")->AddComponent<engine::Light>();
    auto mesh = CubeMesh();
    auto material = std::make_shared<engine::Material>(engine::MaterialSettings{});
    for (int g = 0; g < 40; ++g) {
        GameObject* group = engine.CreateGameObject("Group" + std::to_string(g));
        group->GetTransform().SetPosition(
            {static_cast<float>(g % 8) * 12.0f - 42.0f, 0, static_cast<float>(g / 8) * 12.0f - 24.0f});
        if (g % 10 == 0) group->AddComponent<Turner>();
        for (int i = 0; i < 50; ++i) {
            GameObject* cube = engine.CreateGameObject("Cube" + std::to_string(i));
            cube->SetParent(group, false);
            cube->GetTransform().SetLocalPosition({static_cast<float>(i % 7) * 1.4f - 4.2f,
                                                   static_cast<float>(i / 7) * 0.2f,
                                                   static_cast<float>(i / 7) * 1.4f - 4.2f});
            cube->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
            cube->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
            cube->AddComponent<engine::BoxCollider>();
        }
    }
}

void Cubes(benchmark::State& state, bool rendered) {
    engine::Engine engine;
    std::optional<engine::HeadlessDriver> driver;
    if (rendered) driver.emplace(engine, engine::HeadlessDriverSettings{540, 960, kFrame});
    BuildCubes(engine);
    engine.Step(kFrame);
    if (rendered) glFinish();
    for (auto _ : state) {
        engine.Step(kFrame);
        if (rendered) glFinish();
    }
}

void BM_SimulationFrame(benchmark::State& state) { Play(state, false); }
void BM_SimulationFrameRunEnd(benchmark::State& state) { PlayRunEnd(state); }
void BM_RenderedFrame1080x1920(benchmark::State& state) { Play(state, true); }
void BM_Cubes2000SimulationFrame(benchmark::State& state) { Cubes(state, false); }
void BM_Cubes2000RenderedFrame540x960(benchmark::State& state) { Cubes(state, true); }

BENCHMARK(BM_SimulationFrame)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimulationFrameRunEnd)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderedFrame1080x1920)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HudInRenderedFrame1080x1920)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cubes2000SimulationFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cubes2000RenderedFrame540x960)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunMainSceneBenchmarks(argc, argv, "quillo-frame-bench"); }

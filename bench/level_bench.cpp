// Loading each committed level: reading its glTF (parse), building its tree (instantiate), and
// starting it as the game does (instantiate + Level::ManualStart: items, rider, road curves,
// meshes and their colliders). Times in ms; the start's share is read against the other two.
#include <benchmark/benchmark.h>

#include <string>

#include "app/RegisterAllTypes.h"
#include "game/CrayonColorDefinition.h"
#include "game/Level.h"
#include "game/Me.h"
#include "game/Surfer.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace {

std::string LevelPath(const benchmark::State& state) { return "Levels/Level" + std::to_string(state.range(0)); }

// A fresh Resources each time, so the file is read and parsed anew (the game parses once).
void BM_LevelParse(benchmark::State& state) {
    RegisterAllTypes();
    const std::string path = LevelPath(state);
    for (auto _ : state) {
        engine::Resources resources;
        benchmark::DoNotOptimize(resources.LoadPrefab(path));
    }
}

// The tree alone: nodes, meshes, components and their fields; the road not yet built.
void BM_LevelInstantiate(benchmark::State& state) {
    RegisterAllTypes();
    engine::Engine e;
    const auto prefab = engine::Resources::Default().LoadPrefab(LevelPath(state));
    for (auto _ : state) {
        engine::GameObject* level = engine::Instantiate(*prefab, nullptr);
        state.PauseTiming();
        e.DestroyImmediate(level);
        state.ResumeTiming();
    }
}

// What Main::LoadLevel does with a parsed template.
void BM_LevelStart(benchmark::State& state) {
    RegisterAllTypes();
    engine::Engine e;
    auto& resources = engine::Resources::Default();
    const auto prefab = resources.LoadPrefab(LevelPath(state));
    Surfer* surfer = engine::Instantiate(*resources.LoadPrefab("Prefabs/Surfer"), nullptr)->GetComponent<Surfer>();
    const Me::Settings settings;
    const CrayonColorDefinition colors;
    for (auto _ : state) {
        engine::GameObject* level = engine::Instantiate(*prefab, nullptr);
        level->GetComponent<Level>()->ManualStart(settings, colors, *surfer);
        state.PauseTiming();
        e.DestroyImmediate(level);
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_LevelParse)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelInstantiate)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelStart)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

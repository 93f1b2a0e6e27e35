// Frame time on the headless Mesa context: a scene of 200 lit meshes and one particle system, at
// 540 x 960 and 1080 x 1920, against the same frame with only the camera's clear (the floor any
// frame pays at that size). Each iteration ends with glFinish so the GPU work is inside the timing.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "bench/CubeMesh.h"
#include "platform/core/Engine.h"
#include "platform/core/Quat.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/HeadlessDriver.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace {

using namespace engine;

void AddCamera(Engine& engine) {
    GameObject* go = engine.CreateGameObject("Camera");
    go->GetTransform().SetPosition({0, 12, -14});
    go->GetTransform().LookAt({0, 0, 2});
    go->AddComponent<Camera>();
}

void BuildScene(Engine& engine) {
    auto mesh = CubeMesh();
    for (int i = 0; i < 200; ++i) {
        MaterialSettings s;
        s.baseColor = ColorF{(i % 7) / 7.0f, (i % 5) / 5.0f, (i % 3) / 3.0f, 1};
        GameObject* go = engine.CreateGameObject("Cube" + std::to_string(i));
        go->GetTransform().SetPosition({static_cast<float>(i % 20) - 9.5f, 0, static_cast<float>(i / 20) * 1.5f - 5});
        go->GetTransform().SetRotation(Quat::Euler(0, static_cast<float>(i) * 7.0f, 0));
        go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>(s));
    }
    ParticleSystemSettings p;
    p.emissionRate = 120;
    p.startLifetime = 2;
    p.startSize = 0.3f;
    engine.CreateGameObject("Sparks")->AddComponent<ParticleSystem>(p);
}

void Frames(benchmark::State& state, bool scene) {
    const int scale = static_cast<int>(state.range(0));
    Engine engine;
    HeadlessDriver driver(engine, {540 * scale, 960 * scale, 1.0f / 60.0f});
    AddCamera(engine);
    if (scene) BuildScene(engine);
    driver.Run(150);  // particles reach their steady count
    glFinish();
    for (auto _ : state) {
        driver.Step();
        glFinish();
    }
    state.SetLabel(std::to_string(540 * scale) + "x" + std::to_string(960 * scale));
}

void BM_ClearOnlyFrame(benchmark::State& state) { Frames(state, false); }
void BM_SceneFrame(benchmark::State& state) { Frames(state, true); }

BENCHMARK(BM_ClearOnlyFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The mask's read-back and fill: MaskRenderer::RenderingComplete on the frame after a Render of a
// looping route (a figure eight of 48 road points, as long as a level's), at 512² and 1024², against
// MaskRenderer::MakeMask alone on the same pixels (the fill and the text dump without the GL read).
// The GPU has finished the outline before the timed read-back, as a frame later it has in the game.
// The log's stderr output is off: each fill logs its dump (a megabyte of text at 1024²).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "drawing/MaskRenderer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Quat.h"
#include "platform/core/Rect.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/HeadlessDriver.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"
#include "road/DynamicRoad.h"
#include "road/RoadPoint.h"

namespace {

using engine::Vec3;

constexpr int kOutlineLayer = 8;

/// An engine with the mask renderer's scene and a road whose curves it draws.
struct MaskScene {
    explicit MaskScene(int size) : driver(engine, engine::HeadlessDriverSettings{64, 64, 1.0f / 60.0f}) {
        engine::CameraSettings s;
        s.orthographic = true;
        s.backgroundColor = engine::ColorF::Black();
        s.cullingMask = 1u << kOutlineLayer;
        s.nearClipPlane = 0.1f;
        s.farClipPlane = 100.0f;
        s.targetTexture = std::make_shared<engine::RenderTexture>(size, size);
        engine::GameObject* cameraObject = engine.CreateGameObject("MaskCamera");
        cameraObject->GetTransform().SetRotation(engine::Quat::LookRotation(Vec3::Down(), Vec3::Forward()));
        camera = cameraObject->AddComponent<engine::Camera>(s);

        engine::GameObject* line = engine.CreateGameObject("MaskLine");
        line->SetLayer(kOutlineLayer);
        engine::MaterialSettings m;
        m.shader = "UnlitColor";
        line->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::make_shared<engine::Material>(m));
        mask = engine.CreateGameObject("MaskRenderer")->AddComponent<MaskRenderer>();
        mask->myCamera = camera;
        mask->meshFilter = line->AddComponent<engine::MeshFilter>();

        engine::GameObject* roadObject = engine.CreateGameObject("Road");
        road = roadObject->AddComponent<DynamicRoad>();
        engine::GameObject* points = engine.CreateGameObject("Points", roadObject);
        road->pointsRoot = points;
        constexpr int kSteps = 48;
        for (int i = 0; i <= kSteps; ++i) {
            const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kSteps;
            engine::GameObject* p = engine.CreateGameObject("P" + std::to_string(i), points);
            p->GetTransform().SetPosition({60.0f * std::sin(a), 0, 40.0f * std::sin(a) * std::cos(a)});
            p->AddComponent<RoadPoint>();
        }
        road->Generate(false);
    }

    /// Render, then the frame in which the camera draws, finished on the GPU.
    void RenderAndDraw() {
        mask->Render(road->GetCurves());
        driver.Step();
        glFinish();
    }

    std::vector<engine::Rgba8> TargetPixels() {
        const auto& target = camera->TargetTexture();
        engine::Texture2D image(target->Width(), target->Height());
        engine::RenderTexture::SetActive(target);
        image.ReadPixels(engine::Rect(0, 0, static_cast<float>(target->Width()), static_cast<float>(target->Height())),
                         0, 0);
        engine::RenderTexture::SetActive(nullptr);
        return image.GetPixels();
    }

    engine::Engine engine;
    engine::HeadlessDriver driver;
    engine::Camera* camera = nullptr;
    MaskRenderer* mask = nullptr;
    DynamicRoad* road = nullptr;
};

void BM_RenderingComplete(benchmark::State& state) {
    MaskScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.RenderAndDraw();
        const auto start = std::chrono::steady_clock::now();
        const bool complete = scene.mask->RenderingComplete();
        const auto end = std::chrono::steady_clock::now();
        if (!complete) state.SkipWithError("RenderingComplete did not complete");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

void BM_MakeMask(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    MaskScene scene(size);
    scene.RenderAndDraw();
    const std::vector<engine::Rgba8> texels = scene.TargetPixels();
    for (auto _ : state) benchmark::DoNotOptimize(MaskRenderer::MakeMask(texels, size, size));
}

BENCHMARK(BM_RenderingComplete)->Arg(512)->Arg(1024)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeMask)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetStderrEnabled(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

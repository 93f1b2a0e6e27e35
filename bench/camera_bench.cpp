// Cost of the camera's per-frame framing: CameraController::FitByMove over the running view's 12
// points, against a plain loop that projects the same 12 points through a view-projection matrix
// (the least any per-point screen test pays).
#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "toolkit/CameraController.h"

namespace {

using engine::Vec3;

constexpr std::size_t kLists = 64;
using PointList = std::array<Vec3, 12>;

// Twelve points as the running view frames them (rider, its width, the road's width, ahead and
// behind, a box around the figure), jittered per list so that the edge choices vary.
const std::vector<PointList>& Lists() {
    static const std::vector<PointList> lists = [] {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> jitter(-0.5f, 0.5f);
        // clang-format off
        const PointList shape{{{0, 0, 0}, {-0.6f, 0, 0}, {0.6f, 0, 0}, {-3, -0.5f, 0}, {3, -0.5f, 0},
                               {0, -0.5f, -4}, {0, -0.5f, 12}, {1, 1, 0}, {-1, 1, 0}, {0, 2.5f, 0},
                               {0, 0.5f, 0}, {0, 1, 1}}};
        // clang-format on
        std::vector<PointList> result(kLists);
        for (PointList& list : result)
            for (std::size_t i = 0; i < list.size(); ++i)
                list[i] = shape[i] + Vec3{jitter(random), jitter(random), jitter(random)};
        return result;
    }();
    return lists;
}

struct Scene {
    engine::Engine engine;
    engine::Camera* camera;
    Scene() {
        engine::GameObject* object = engine.CreateGameObject("Camera");
        object->GetTransform().SetPosition({0, 6, -10});
        object->GetTransform().LookAt({0, 0, 2});
        camera = object->AddComponent<engine::Camera>();
    }
};

void BM_FitByMove(benchmark::State& state) {
    Scene scene;
    Brisko::CameraController controller(*scene.camera, scene.camera->GetTransform());
    const auto& lists = Lists();
    const Vec3 forward{0.2f, -0.5f, 1};
    std::size_t i = 0;
    for (auto _ : state) {
        controller.FitByMove(forward, 0.1f, 0.2f, 0, 0, lists[i++ % kLists]);
        benchmark::DoNotOptimize(controller.PositionGoal());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FitByMove);

// Peer: each point through the camera's view-projection matrix, with the perspective divide.
void BM_ProjectThroughMatrix(benchmark::State& state) {
    Scene scene;
    const engine::Matrix4x4 viewProjection = scene.camera->ProjectionMatrix() * scene.camera->WorldToCameraMatrix();
    const auto& lists = Lists();
    std::size_t i = 0;
    for (auto _ : state) {
        Vec3 sum;
        for (const Vec3& p : lists[i++ % kLists]) sum += viewProjection.MultiplyPoint(p);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProjectThroughMatrix);

}  // namespace

BENCHMARK_MAIN();

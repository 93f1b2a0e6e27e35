// The road's per-frame query and its level-start build, on a 40-point winding road.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Mathf.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicMaterial.h"
#include "road/DynamicRoad.h"
#include "road/RoadPoint.h"

namespace {

struct WindingRoad {
    WindingRoad() {
        engine::GameObject* object = e.CreateGameObject("Road");
        road = object->AddComponent<DynamicRoad>();
        engine::GameObject* points = e.CreateGameObject("Points", object);
        road->pointsRoot = points;
        road->physicMaterial = std::make_shared<engine::PhysicMaterial>();
        for (int i = 0; i < 40; ++i) {
            engine::GameObject* p = e.CreateGameObject("P", points);
            p->GetTransform().SetPosition({12.0f * std::sin(i * 0.6f), -0.5f * i, 10.0f * i});
            p->AddComponent<RoadPoint>();
        }
        road->Generate(false);
    }
    // The rider's path: along the centre line with a sideways sway.
    engine::Vec3 Probe(int k) const {
        float z = static_cast<float>(k % 3900) * 0.1f;
        float i = z / 10.0f;
        return {12.0f * std::sin(i * 0.6f) + 3.0f * std::sin(z), -0.5f * i + 0.5f, z};
    }
    engine::Engine e;
    DynamicRoad* road = nullptr;
};

void BM_GetRoadPointInfo(benchmark::State& state) {
    WindingRoad w;
    DynamicRoad::PointInfo info;
    int k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.road->GetRoadPointInfo(w.Probe(k++), info));
        benchmark::DoNotOptimize(info);
    }
}
BENCHMARK(BM_GetRoadPointInfo);

// Peer: nearest of 17 samples per segment over every segment, no broad test.
void BM_SampledNearestPeer(benchmark::State& state) {
    WindingRoad w;
    int k = 0;
    for (auto _ : state) {
        engine::Vec3 p = w.Probe(k++);
        float best = engine::Mathf::kMax;
        for (const auto& c : w.road->GetCurves())
            for (int s = 0; s <= 16; ++s) best = std::min(best, (c->Evaluate(s / 16.0f - 0.5f) - p).SqrLength());
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_SampledNearestPeer);

void BM_Generate(benchmark::State& state) {
    WindingRoad w;
    for (auto _ : state) {
        w.road->Generate(false);
        w.e.Step(0.02f);  // the colliders rebuild in the next fixed step
    }
}
BENCHMARK(BM_Generate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

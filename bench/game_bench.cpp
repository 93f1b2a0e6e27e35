// One level tick of the rider on the test level's generated road (items, the rider's steering,
// heading and item queue, the crayon, and the road query that refreshes the rider's place),
// against that road query alone in the same run. Physics is not stepped: the rider is carried along
// the route instead, so every tick queries a new place.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Transform.h"
#include "tests/game/RiderLevel.h"

namespace {

/// A started test level and 400 places along its route, a little to the right of the centre line.
struct RidingLevel {
    RidingLevel() {
        w.Start();
        // Fast enough that the heading is turned every tick.
        w.Body().SetVelocity({0, 0, 8});
        const auto curves = w.level.GetRouteCurves();
        for (int k = 0; k < 400; ++k) {
            const float along = static_cast<float>(k) / 400.0f * static_cast<float>(curves.size());
            const auto index = static_cast<std::size_t>(along);
            places.push_back(curves[index]->Evaluate(along - static_cast<float>(index) - 0.5f) +
                             engine::Vec3{0.7f, 0, 0});
        }
    }
    void MoveOn(std::size_t& k) {
        w.me.GetTransform().SetPosition(places[k]);
        k = (k + 1) % places.size();
    }

    RiderLevel w;
    std::vector<engine::Vec3> places;
};

void BM_LevelTick(benchmark::State& state) {
    RidingLevel r;
    std::size_t k = 0;
    for (auto _ : state) {
        r.MoveOn(k);
        r.w.level.ManualUpdate(RiderLevel::kTick, {0.01f, 0});
        benchmark::DoNotOptimize(r.w.level.CurrentRoadPointInfo());
    }
    if (r.w.me.Dead()) state.SkipWithError("the rider died: the tick did not do the rider's work");
}
BENCHMARK(BM_LevelTick)->Unit(benchmark::kMicrosecond);

// Peer: the same places, the road query alone.
void BM_RoadQueryAlone(benchmark::State& state) {
    RidingLevel r;
    DynamicRoad::PointInfo info = r.w.level.CurrentRoadPointInfo();
    std::size_t k = 0;
    for (auto _ : state) {
        r.MoveOn(k);
        benchmark::DoNotOptimize(r.w.level.Road().GetRoadPointInfo(r.w.me.Position(), info));
        benchmark::DoNotOptimize(info);
    }
}
BENCHMARK(BM_RoadQueryAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The ribbon renderer's rebuild at trail lengths of 1,000 and 10,000 points, a point appended to a
// trail of those lengths (what the game's trail does every frame), and the last step of a rebuild (handing the streams
// to the mesh) through the copying Assign… setters and, as the peer, through fresh vectors passed by value. Heap
// allocations are counted by a replaced global operator new and reported per iteration after warm-up.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "drawing/PathRenderer.h"
#include "platform/core/Engine.h"
#include "platform/core/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace {
std::atomic<std::size_t> allocations{0};
}  // namespace

// The replacements pair malloc with free; GCC cannot see that once they are inlined into each other.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

// A winding trail; a rebuild is Set with the same points (a copy of them) and the tick that rebuilds.
struct Trail {
    explicit Trail(int count) {
        engine::GameObject* object = e.CreateGameObject("Trail");
        auto* filter = object->AddComponent<engine::MeshFilter>();
        auto* renderer = object->AddComponent<engine::MeshRenderer>();
        path = object->AddComponent<PathRenderer>();
        path->meshFilter = filter;
        path->meshRenderer = renderer;
        path->width = 0.3f;
        path->ManualStart();
        for (int i = 0; i < count; ++i) {
            points.push_back(Point(i));
            path->Add(points.back());
        }
        path->ManualUpdate(0.0f);
        mesh = filter->SharedMesh();
    }
    static engine::Vec3 Point(int i) {
        const float s = static_cast<float>(i) * 0.2f;
        return {4.0f * std::sin(s * 0.05f), 0.1f * std::sin(s), s};
    }
    void Rebuild() {
        path->Set(points);
        path->ManualUpdate(0.0f);
    }
    engine::Engine e;
    PathRenderer* path = nullptr;
    std::vector<engine::Vec3> points;
    std::shared_ptr<engine::Mesh> mesh;
};

// The timed bodies are never inlined, so that callgrind can count them alone (--toggle-collect='*Timed*').
[[gnu::noinline]] void TimedRebuild(Trail& trail) { trail.Rebuild(); }

[[gnu::noinline]] void TimedAppend(Trail& trail, const engine::Vec3& point) {
    trail.path->Add(point);
    trail.path->ManualUpdate(0.0f);
}

template <class Body>
void RunCounted(benchmark::State& state, Body&& body) {
    for (int i = 0; i < 3; ++i) body();  // warm-up: every buffer reaches its size
    const std::size_t before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) body();
    const auto counted = static_cast<double>(allocations.load(std::memory_order_relaxed) - before);
    state.counters["allocs_per_iteration"] = counted / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PathRendererRebuild(benchmark::State& state) {
    Trail trail(static_cast<int>(state.range(0)));
    RunCounted(state, [&] {
        TimedRebuild(trail);
        benchmark::DoNotOptimize(trail.mesh->Version());
    });
}
BENCHMARK(BM_PathRendererRebuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One point appended and the tick after it, on a trail of N points: every 1,000 appends the trail
// is set back to its N points outside the timing, so it stays within N..N + 1,000.
void BM_PathRendererAppend(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    constexpr int kAppends = 1000;
    Trail trail(count);
    std::vector<engine::Vec3> more;
    for (int i = 0; i < kAppends; ++i) more.push_back(Trail::Point(count + i));
    int appended = 0;
    const auto reset = [&] {
        trail.Rebuild();
        appended = 0;
    };
    for (int i = 0; i < kAppends; ++i) trail.path->Add(more[static_cast<std::size_t>(i)]);  // every list grown
    trail.path->ManualUpdate(0.0f);
    reset();
    const std::size_t before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        if (appended == kAppends) {
            state.PauseTiming();
            reset();
            state.ResumeTiming();
        }
        TimedAppend(trail, more[static_cast<std::size_t>(appended++)]);
        benchmark::DoNotOptimize(trail.mesh->Version());
    }
    const auto counted = static_cast<double>(allocations.load(std::memory_order_relaxed) - before);
    state.counters["allocs_per_iteration"] = counted / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PathRendererAppend)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The streams of a finished rebuild, handed to a second mesh as the rebuild's last step does.
void BM_MeshHandOverAssign(benchmark::State& state) {
    Trail trail(static_cast<int>(state.range(0)));
    const engine::Mesh& src = *trail.mesh;
    engine::Mesh dst;
    RunCounted(state, [&] {
        dst.Clear();
        dst.AssignVertices(src.Vertices());
        dst.AssignUv(src.Uv());
        dst.AssignNormals(src.Normals());
        dst.AssignColors(src.Colors());
        dst.AssignTriangles(src.Triangles());
        dst.RecalculateTangents();
        dst.RecalculateBounds();
        benchmark::DoNotOptimize(dst.Version());
    });
}
BENCHMARK(BM_MeshHandOverAssign)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Peer: the same hand-over through fresh vectors passed by value, as a rebuild without kept
// scratch lists would do.
void BM_MeshHandOverByValuePeer(benchmark::State& state) {
    Trail trail(static_cast<int>(state.range(0)));
    const engine::Mesh& src = *trail.mesh;
    engine::Mesh dst;
    RunCounted(state, [&] {
        dst.Clear();
        dst.SetVertices(std::vector<engine::Vec3>(src.Vertices()));
        dst.SetUv(std::vector<engine::Vec2>(src.Uv()));
        dst.SetNormals(std::vector<engine::Vec3>(src.Normals()));
        dst.SetColors(std::vector<engine::Rgba8>(src.Colors()));
        dst.SetTriangles(std::vector<std::uint32_t>(src.Triangles()));
        dst.RecalculateTangents();
        dst.RecalculateBounds();
        benchmark::DoNotOptimize(dst.Version());
    });
}
BENCHMARK(BM_MeshHandOverByValuePeer)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

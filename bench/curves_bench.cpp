// Cost of the road's per-frame geometry: the closed-form cubic and the nearest-point search, each
// against peers in the same run (the quadratic and double-precision solvers; a nearest point by
// sampling the segment at the road's 16 length-table steps).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/core/Mathf.h"
#include "platform/core/Vec3.h"
#include "toolkit/Equations.h"
#include "toolkit/QuadraticBSpline3.h"

namespace {

using Brisko::Equations;
using Brisko::QuadraticBSpline3;
using engine::Vec3;

constexpr std::size_t kCases = 1024;

struct Coefficients {
    float a, b, c, d;
};

// Cubics with state.range(0) real roots (1 or 3) in [-2, 2]: (x - r)(x^2 - 2 m x + m^2 + k s^2)
// with k = -1 for the real roots m +- s, k = 1 for a complex pair.
const std::vector<Coefficients>& CubicCases(int realRoots) {
    static const auto make = [](float k) {
        std::mt19937 random(5);
        std::uniform_real_distribution<float> uniform(-2.0f, 2.0f);
        std::vector<Coefficients> result;
        for (std::size_t n = 0; n < kCases; ++n) {
            float r = uniform(random);
            float m = uniform(random);
            float s = uniform(random);
            float q = m * m + k * s * s;
            result.push_back({1.0f, -2.0f * m - r, q + 2.0f * m * r, -r * q});
        }
        return result;
    };
    static const std::vector<Coefficients> one = make(1.0f);
    static const std::vector<Coefficients> three = make(-1.0f);
    return realRoots == 1 ? one : three;
}

void BM_SolveCubic(benchmark::State& state) {
    const auto& cases = CubicCases(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        const Coefficients& c = cases[i++ % kCases];
        float x0, x1, x2;
        benchmark::DoNotOptimize(Equations::SolveCubic(x0, x1, x2, c.a, c.b, c.c, c.d, 0.01f));
        benchmark::DoNotOptimize(x0);
    }
}
BENCHMARK(BM_SolveCubic)->ArgName("realRoots")->Arg(1)->Arg(3);

void BM_SolveCubicD(benchmark::State& state) {
    const auto& cases = CubicCases(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        const Coefficients& c = cases[i++ % kCases];
        float x0, x1, x2;
        benchmark::DoNotOptimize(Equations::SolveCubicD(x0, x1, x2, c.a, c.b, c.c, c.d, 0.01f));
        benchmark::DoNotOptimize(x0);
    }
}
BENCHMARK(BM_SolveCubicD)->ArgName("realRoots")->Arg(1)->Arg(3);

void BM_SolveQuadratic(benchmark::State& state) {
    const auto& cases = CubicCases(3);
    std::size_t i = 0;
    for (auto _ : state) {
        const Coefficients& c = cases[i++ % kCases];
        float x0, x1;
        benchmark::DoNotOptimize(Equations::SolveQuadratic(x0, x1, c.b, c.c, c.d));
        benchmark::DoNotOptimize(x0);
    }
}
BENCHMARK(BM_SolveQuadratic);

struct NearestCase {
    QuadraticBSpline3 segment;
    Vec3 p;
};

// Road-like segments: control points about 10 apart, bent by up to 4, and points near them.
const std::vector<NearestCase>& NearestCases() {
    static const std::vector<NearestCase> cases = [] {
        std::mt19937 random(9);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        std::vector<NearestCase> result;
        for (std::size_t n = 0; n < kCases; ++n) {
            Vec3 p0{0, 0, 0};
            Vec3 p2 = Vec3{unit(random), unit(random) * 0.2f, unit(random)}.Normalized() * 20.0f;
            Vec3 p1 = (p0 + p2) * 0.5f + Vec3{unit(random), unit(random), unit(random)} * 4.0f;
            QuadraticBSpline3 segment(p0, p1, p2, 16);
            Vec3 p = segment.Evaluate(unit(random) * 0.5f) + Vec3{unit(random), unit(random), unit(random)} * 3.0f;
            result.push_back({segment, p});
        }
        return result;
    }();
    return cases;
}

void BM_GetNearest(benchmark::State& state) {
    const auto& cases = NearestCases();
    std::size_t i = 0;
    for (auto _ : state) {
        const NearestCase& c = cases[i++ % kCases];
        Vec3 nearest;
        Vec3 tangent;
        float t;
        benchmark::DoNotOptimize(c.segment.GetNearest(nearest, tangent, t, c.p, 0.001f));
        benchmark::DoNotOptimize(nearest);
    }
}
BENCHMARK(BM_GetNearest);

// Peer: the nearest of 17 evenly spaced points and the tangent there; coarser than GetNearest.
void BM_NearestBySampling(benchmark::State& state) {
    const auto& cases = NearestCases();
    std::size_t i = 0;
    for (auto _ : state) {
        const NearestCase& c = cases[i++ % kCases];
        float best = engine::Mathf::kMax;
        float bestT = 0.0f;
        for (int k = 0; k <= 16; ++k) {
            float t = static_cast<float>(k) / 16.0f - 0.5f;
            float distance = (c.segment.Evaluate(t) - c.p).SqrLength();
            if (distance < best) {
                best = distance;
                bestT = t;
            }
        }
        Vec3 nearest;
        Vec3 tangent;
        c.segment.Evaluate(nearest, tangent, bestT);
        benchmark::DoNotOptimize(nearest);
        benchmark::DoNotOptimize(tangent);
    }
}
BENCHMARK(BM_NearestBySampling);

}  // namespace

BENCHMARK_MAIN();

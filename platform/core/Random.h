#pragma once

#include <cstdint>
#include <random>

namespace engine {

/// Seedable uniform random numbers; the same seed gives the same sequence.
class Random {
public:
    explicit Random(std::uint64_t seed = 0) : generator_(seed) {}
    void Seed(std::uint64_t seed) { generator_.seed(seed); }
    /// Uniform in [0, 1].
    float Value();
    /// Uniform in [min, max] (either order).
    float Range(float min, float max);
    /// Uniform integer in [min, max) ; min when max <= min.
    int Range(int min, int max);

private:
    std::mt19937_64 generator_;
};

}  // namespace engine

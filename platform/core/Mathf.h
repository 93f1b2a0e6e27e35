#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

/// Scalar helpers and the two float marks the toolkit uses.
struct Mathf {
    /// Lowest finite float: marks an output that has no value.
    static constexpr float kLowest = -3.40282347e38f;
    /// Largest finite float: the start of every search for a smallest value.
    static constexpr float kMax = 3.40282347e38f;
    static constexpr float kPi = 3.14159274f;
    static constexpr float kDeg2Rad = kPi / 180.0f;
    static constexpr float kRad2Deg = 180.0f / kPi;

    static float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
};

}  // namespace engine

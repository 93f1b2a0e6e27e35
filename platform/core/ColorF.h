/*
 * A plain colour value whose arithmetic works on each channel and in constant expressions. Nothing
 * clamps, so results can leave 0..1.
 */
#pragma once

namespace engine {

/// RGBA colour, four floats nominally in 0..1.
struct ColorF {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr ColorF() = default;
    constexpr ColorF(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    // Exact float comparison, without tolerance.
    constexpr bool operator==(const ColorF&) const = default;
    constexpr ColorF operator*(const ColorF& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Scales alpha too: White() * 0.5f is half transparent.
    constexpr ColorF operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr ColorF operator+(const ColorF& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }

    // A t outside 0..1 extrapolates: from 0 to 1 at t = 1.5 gives 1.5.
    static constexpr ColorF LerpUnclamped(const ColorF& x, const ColorF& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static constexpr ColorF White() { return {1, 1, 1, 1}; }
    static constexpr ColorF Black() { return {0, 0, 0, 1}; }
    static constexpr ColorF Clear() { return {0, 0, 0, 0}; }
};

}  // namespace engine

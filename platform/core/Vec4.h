/*
 * Plain four-float value type: the arithmetic operators return new values and leave their operands
 * as they are, and Length alone is not constexpr, because it calls std::sqrt.
 */
#pragma once

#include <cmath>

#include "platform/core/Vec3.h"

namespace engine {

struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vec4(const Vec3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    constexpr Vec4 operator+(const Vec4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vec4 operator-(const Vec4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vec4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr Vec4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    constexpr bool operator==(const Vec4&) const = default;

    constexpr Vec3 Xyz() const { return {x, y, z}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z + w * w); }
    static constexpr float Dot(const Vec4& a, const Vec4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // t is not limited to 0..1, so values beyond it extrapolate: from x = 2 to x = 4, t = 1.5
    // gives 2 + 2 * 1.5 = 5.
    static constexpr Vec4 LerpUnclamped(const Vec4& a, const Vec4& b, float t) { return a + (b - a) * t; }
};

}  // namespace engine

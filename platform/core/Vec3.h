/*
 * Supplies three-float vector arithmetic as plain values with no shared state. Normalized and
 * Project return the zero vector for a near-zero divisor, so callers can test for zero instead of
 * NaN; the division operators have no such guard.
 */
#pragma once

#include <cmath>

namespace engine {

/// Left-handed world: x right, y up, z forward.
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(const Vec3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(const Vec3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vec3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    // Exact comparison without tolerance; a vector holding NaN does not even equal itself.
    constexpr bool operator==(const Vec3&) const = default;
    // An index other than 0 or 1 reads z; there is no range check.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // Saves the square root when only comparing: test against the squared distance.
    constexpr float SqrLength() const { return x * x + y * y + z * z; }
    /// Zero for a vector of length 1e-5 or less.
    Vec3 Normalized() const {
        float len = Length();
        // A NaN length fails this comparison too and gives zero.
        return len > 1e-5f ? *this / len : Vec3{};
    }

    static constexpr float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, as swapping the arguments flips the sign: Cross(Right(), Up()) is Forward().
    static constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vec3 Scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(const Vec3& a, const Vec3& b) { return (a - b).Length(); }
    /// t clamped to 0..1.
    static constexpr Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
        // From (0, 0, 0) to (10, 0, 0), t = 1.5 is cut to 1 and gives (10, 0, 0).
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        return a + (b - a) * t;
    }
    // Values of t outside 0..1 extrapolate: 1.5 between x = 0 and x = 10 gives 15.
    static constexpr Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
    static Vec3 Project(const Vec3& v, const Vec3& onNormal) {
        // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) on
        // (2, 0, 0) is 6 / 4 = 1.5 times (2, 0, 0), so (3, 0, 0).
        float sq = onNormal.SqrLength();
        return sq < 1e-12f ? Vec3{} : onNormal * (Dot(v, onNormal) / sq);
    }
    // What Project leaves over: (3, 4, 0) with normal (2, 0, 0) gives (0, 4, 0). A near-zero
    // normal returns v unchanged.
    static Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal) { return v - Project(v, planeNormal); }
    // Chosen per component, so the result may equal neither input: (1, 5, 0) and (2, 3, 0) give
    // (1, 3, 0).
    static constexpr Vec3 Min(const Vec3& a, const Vec3& b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static constexpr Vec3 Max(const Vec3& a, const Vec3& b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Down() { return {0, -1, 0}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Left() { return {-1, 0, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Back() { return {0, 0, -1}; }
};

constexpr Vec3 operator*(float s, const Vec3& v) { return v * s; }

}  // namespace engine

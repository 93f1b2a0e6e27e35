#pragma once

#include "platform/core/Vec3.h"

namespace engine {

/// Rotation quaternion (x, y, z, w). Angles are in degrees.
struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat Identity() { return {0, 0, 0, 1}; }

    /// Composition: (a * b) rotates by b first, then by a.
    constexpr Quat operator*(const Quat& b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
                w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    /// Rotates a vector.
    constexpr Vec3 operator*(const Vec3& v) const {
        Vec3 q{x, y, z};
        Vec3 t = Vec3::Cross(q, v) * 2.0f;
        return v + t * w + Vec3::Cross(q, t);
    }
    constexpr bool operator==(const Quat&) const = default;

    static constexpr float Dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    Quat Normalized() const;
    /// Conjugate over the squared norm; the identity for a zero quaternion.
    Quat Inverse() const;
    /// Angle in degrees between two rotations.
    static float Angle(const Quat& a, const Quat& b);

    /// Rotation by Euler angles in degrees, applied z first, then x, then y.
    static Quat Euler(float xDeg, float yDeg, float zDeg);
    static Quat Euler(const Vec3& deg) { return Euler(deg.x, deg.y, deg.z); }
    /// Euler angles in degrees, each in 0..360, such that Euler(EulerAngles()) is this rotation.
    Vec3 EulerAngles() const;
    /// Rotation of angleDeg degrees about axis (normalised here; a zero axis gives the identity).
    static Quat AngleAxis(float angleDeg, const Vec3& axis);
    /// Shortest rotation taking direction from to direction to.
    static Quat FromToRotation(const Vec3& from, const Vec3& to);
    /// +z along forward, +y as close to up as possible, +x = cross(up, forward). A zero forward
    /// gives the identity; an up parallel to forward gives the shortest rotation of +z onto forward.
    static Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3::Up());
    /// Spherical interpolation along the shorter arc; t clamped to 0..1.
    static Quat Slerp(const Quat& a, const Quat& b, float t);
    static Quat SlerpUnclamped(const Quat& a, const Quat& b, float t);
    /// Rotates from towards to by at most maxDegrees.
    static Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
};

}  // namespace engine

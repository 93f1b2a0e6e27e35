/*
 * Builds rotations from angles, axes and directions, reads Euler angles back and interpolates
 * between rotations. Euler composes three AngleAxis turns, LookRotation falls back on
 * FromToRotation, and Slerp and RotateTowards both go through SlerpUnclamped. q and -q stand for
 * the same rotation, which is why Angle and SlerpUnclamped look at the sign of the dot product.
 * Those two do not normalise their inputs and expect unit quaternions.
 */
#include "platform/core/Quat.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"

namespace engine {

Quat Quat::Normalized() const {
    float n = std::sqrt(Dot(*this, *this));
    if (n < 1e-12f) return Identity();
    return {x / n, y / n, z / n, w / n};
}

Quat Quat::Inverse() const {
    float n = Dot(*this, *this);
    if (n < 1e-30f) return Identity();
    return {-x / n, -y / n, -z / n, w / n};
}

float Quat::Angle(const Quat& a, const Quat& b) {
    // The dot product is the cosine of half the angle between the rotations, so 0.7071 means 90
    // degrees. The cap keeps rounding from handing acos a value above 1, and differences below
    // about 0.16 degrees count as zero.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::kRad2Deg;
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    Quat qx = AngleAxis(xDeg, Vec3::Right());
    Quat qy = AngleAxis(yDeg, Vec3::Up());
    Quat qz = AngleAxis(zDeg, Vec3::Forward());
    return qy * qx * qz;
}

namespace {
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // A tiny negative angle such as -1e-9 rounds to exactly 360 after the addition, so it is
    // mapped to 0 to keep the result below 360.
    return r >= 360.0f ? 0.0f : r;
}
}  // namespace

Vec3 Quat::EulerAngles() const {
    Quat q = Normalized();
    // Rotation matrix entries of q = qy * qx * qz.
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    // This is the sine of the x angle; without the clamp, rounding could push it past 1 and asin
    // would return NaN. asin gives only -90..90, so Euler(100, 0, 0) reads back as about (80, 180,
    // 180), the same rotation.
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    // Near 90 degrees of x, from about 89.7 on, all four entries below shrink towards zero and
    // their atan2 would mostly measure rounding noise.
    if (std::fabs(sx) < 0.99999f) {
        float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        float m10 = 2.0f * (q.x * q.y + q.w * q.z);
        float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: put the whole turn about the vertical into y.
        float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    return {Wrap360(ex * Mathf::kRad2Deg), Wrap360(ey * Mathf::kRad2Deg), Wrap360(ez * Mathf::kRad2Deg)};
}

Quat Quat::AngleAxis(float angleDeg, const Vec3& axis) {
    Vec3 n = axis.Normalized();
    if (n.SqrLength() == 0.0f) return Identity();
    float half = angleDeg * Mathf::kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::FromToRotation(const Vec3& from, const Vec3& to) {
    Vec3 a = from.Normalized();
    Vec3 b = to.Normalized();
    if (a.SqrLength() == 0.0f || b.SqrLength() == 0.0f) return Identity();
    float d = Vec3::Dot(a, b);
    if (d < -0.999999f) {
        // Opposite: half a turn about any axis perpendicular to a.
        Vec3 axis = Vec3::Cross(Vec3::Right(), a);
        // When a lies along x the first cross product vanishes, so the up axis takes over.
        if (axis.SqrLength() < 1e-6f) axis = Vec3::Cross(Vec3::Up(), a);
        axis = axis.Normalized();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    // The cross product has length sin and w is 1 + cos, which after normalising is the half-angle
    // quaternion without any trigonometry. Perpendicular directions give length 1 and w = 1, so
    // 0.7071 each: 90 degrees. For opposite directions both parts vanish, hence the separate case
    // above.
    Vec3 c = Vec3::Cross(a, b);
    return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quat Quat::LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = forward.Normalized();
    if (f.SqrLength() == 0.0f) return Identity();
    Vec3 r = Vec3::Cross(up, f).Normalized();
    if (r.SqrLength() == 0.0f) return FromToRotation(Vec3::Forward(), f);
    Vec3 u = Vec3::Cross(f, r);
    // Columns r, u, f of the rotation matrix; Shepperd's method.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by s, four times a component that cannot be close to zero in that case.
    // For the identity the trace is 3, s is 4 and w becomes 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quat Quat::Slerp(const Quat& a, const Quat& b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quat Quat::SlerpUnclamped(const Quat& a, const Quat& b, float t) {
    Quat e = b;
    float d = Dot(a, b);
    // Negating b keeps its rotation but moves it to the near side, so the path takes the shorter
    // arc.
    if (d < 0.0f) {
        d = -d;
        e = {-b.x, -b.y, -b.z, -b.w};
    }
    float ka, kb;
    // Below about 3.6 degrees of rotation sin(theta) gets too small to divide by, so linear
    // weights are used; the final Normalized restores unit length.
    if (d > 0.9995f) {
        ka = 1.0f - t;
        kb = t;
    } else {
        float theta = std::acos(d);
        float s = std::sin(theta);
        ka = std::sin((1.0f - t) * theta) / s;
        kb = std::sin(t * theta) / s;
    }
    return Quat{a.x * ka + e.x * kb, a.y * ka + e.y * kb, a.z * ka + e.z * kb, a.w * ka + e.w * kb}.Normalized();
}

Quat Quat::RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // For 90 degrees apart and a limit of 30, t is one third; the cap at 1 prevents turning past
    // the target. The zero angle returned above would have been the divisor.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace engine

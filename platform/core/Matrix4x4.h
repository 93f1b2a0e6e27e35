#pragma once

#include <array>

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/core/Vec4.h"

namespace engine {

/// Column-major 4x4 matrix acting on column vectors; (row, col) element access.
struct Matrix4x4 {
    std::array<float, 16> m{};  // m[col * 4 + row]

    static Matrix4x4 Identity();
    static Matrix4x4 Translate(const Vec3& t);
    static Matrix4x4 Rotate(const Quat& q);
    static Matrix4x4 Scale(const Vec3& s);
    /// Translation * rotation * scale.
    static Matrix4x4 TRS(const Vec3& t, const Quat& r, const Vec3& s);
    /// Perspective projection of a view space looking along +z (left-handed) to GL clip space.
    static Matrix4x4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
    /// Orthographic projection of a view space looking along +z to GL clip space.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

    float& operator()(int row, int col) { return m[col * 4 + row]; }
    float operator()(int row, int col) const { return m[col * 4 + row]; }
    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vec4 operator*(const Vec4& v) const;
    bool operator==(const Matrix4x4&) const = default;

    /// Full projective transform (divides by w).
    Vec3 MultiplyPoint(const Vec3& p) const;
    /// Affine transform, ignoring the bottom row.
    Vec3 MultiplyPoint3x4(const Vec3& p) const;
    Vec3 MultiplyVector(const Vec3& v) const;
    Matrix4x4 Transpose() const;
    /// General inverse; the zero matrix when singular.
    Matrix4x4 Inverse() const;
    const float* Data() const { return m.data(); }
};

}  // namespace engine

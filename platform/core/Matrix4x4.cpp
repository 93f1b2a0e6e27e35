/*
 * Builds rotation, scale, translation and projection matrices, and multiplies, transposes, inverts
 * and applies them. Vectors are columns, so in a * b the right-hand matrix acts first, and a
 * translation sits in column 3. A builder starts either from Identity or from a default matrix,
 * whose sixteen zeros let it write just the entries that differ. Results are returned as new
 * values and the operands stay unchanged, so calls share no state.
 */
#include "platform/core/Matrix4x4.h"

#include <cmath>

#include "platform/core/Mathf.h"

namespace engine {

Matrix4x4 Matrix4x4::Identity() {
    Matrix4x4 r;
    r(0, 0) = r(1, 1) = r(2, 2) = r(3, 3) = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Translate(const Vec3& t) {
    Matrix4x4 r = Identity();
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(const Quat& q) {
    Matrix4x4 r = Identity();
    // The columns of a rotation matrix are the images of the three axes, so turning each unit axis
    // by q gives them directly. q must have unit length: Quat's product with a vector does not
    // divide by the norm, so another length would distort the axes.
    Vec3 cx = q * Vec3::Right();
    Vec3 cy = q * Vec3::Up();
    Vec3 cz = q * Vec3::Forward();
    // clang-format off
    r(0, 0) = cx.x; r(1, 0) = cx.y; r(2, 0) = cx.z;
    r(0, 1) = cy.x; r(1, 1) = cy.y; r(2, 1) = cy.z;
    r(0, 2) = cz.x; r(1, 2) = cz.y; r(2, 2) = cz.z;
    // clang-format on
    return r;
}

Matrix4x4 Matrix4x4::Scale(const Vec3& s) {
    Matrix4x4 r = Identity();
    r(0, 0) = s.x;
    r(1, 1) = s.y;
    r(2, 2) = s.z;
    return r;
}

Matrix4x4 Matrix4x4::TRS(const Vec3& t, const Quat& q, const Vec3& s) {
    Matrix4x4 r = Rotate(q);
    // Multiplying column 0 by s.x, column 1 by s.y and column 2 by s.z equals Rotate(q) * Scale(s)
    // without a full product. Scale therefore acts before the turn, along the unrotated axes.
    for (int row = 0; row < 3; ++row) {
        r(row, 0) *= s.x;
        r(row, 1) *= s.y;
        r(row, 2) *= s.z;
    }
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    return r;
}

// Needs zNear and zFar to differ and a nonzero aspect, since both are divided by. f is the
// cotangent of half the vertical angle: 90 degrees gives f = 1, so a point with y = z lands on the
// top edge. Depth runs from -1 at zNear to 1 at zFar: with 1 and 3 the two entries are 2 and -3,
// so z = 1 gives -1 / 1 and z = 3 gives 3 / 3.
Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
    float f = 1.0f / std::tan(fovYDeg * Mathf::kDeg2Rad * 0.5f);
    Matrix4x4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    r(2, 2) = (zFar + zNear) / (zFar - zNear);
    r(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
    // Copies view z into w, so the later divide by w shrinks things with distance. Entry (3, 3)
    // has to stay 0 for this, which is why r does not start from Identity.
    r(3, 2) = 1.0f;
    return r;
}

// Maps each pair of bounds to -1..1 with a scale and an offset and leaves w at 1. With left = 0
// and right = 10 the scale is 0.2 and the offset -1, so x = 10 gives 1. The two bounds of a pair
// must differ.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 r = Identity();
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = 2.0f / (zFar - zNear);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += (*this)(row, k) * o(k, c);
            r(row, c) = s;
        }
    return r;
}

Vec4 Matrix4x4::operator*(const Vec4& v) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
            a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
            a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

Vec3 Matrix4x4::MultiplyPoint(const Vec3& p) const {
    Vec4 r = *this * Vec4(p, 1.0f);
    // For an affine matrix w is 1 and the divide changes nothing; after Perspective it is the view
    // depth. A point with w = 0 has no finite image, so its xyz comes back undivided.
    return r.w != 0.0f ? r.Xyz() / r.w : r.Xyz();
}

Vec3 Matrix4x4::MultiplyPoint3x4(const Vec3& p) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
            a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
            a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

// Leaves out column 3, so directions and offsets turn and scale but do not move. Surface normals
// under uneven scale need the inverse transpose instead.
Vec3 Matrix4x4::MultiplyVector(const Vec3& v) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) r(c, row) = (*this)(row, c);
    return r;
}

Matrix4x4 Matrix4x4::Inverse() const {
    // Cofactor expansion (as in the MESA GLU inverse).
    const float* a = m.data();
    // Receives the adjugate in the same element order as m. The formulas work for row-major and
    // column-major storage alike, because the inverse of a transpose is the transpose of the
    // inverse.
    std::array<float, 16> inv{};
    // clang-format off
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // clang-format on
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4x4 r;
    // The determinant reuses cofactors computed above, multiplied by the first stored column. r
    // still holds only zeros at this point. The test is exact, so a tiny nonzero determinant is
    // still inverted and gives very large entries.
    if (det == 0.0f) return r;
    float invDet = 1.0f / det;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * invDet;
    return r;
}

}  // namespace engine

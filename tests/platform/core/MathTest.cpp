/*
 * Checks vectors, quaternions, matrices, colour rounding and float formatting against
 * hand-computed values and against identities such as an inverse undoing its original. Results of
 * trigonometry are compared within a tolerance, while degenerate input such as a zero vector or a
 * singular matrix must give one exact value. The rotation tests fix the left-handed convention and
 * the order in which combined turns apply.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/FloatText.h"
#include "platform/core/Mathf.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Quat.h"
#include "platform/core/Rgba8.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"

namespace {

using engine::Matrix4x4;
using engine::Quat;
using engine::Rgba8;
using engine::Vec3;

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Same rotation up to sign.
void ExpectSameRotation(const Quat& a, const Quat& b, float eps = 1e-5f) {
    // For unit quaternions the dot product is the cosine of half the angle between the rotations,
    // and q and -q turn alike, hence the absolute value. Both inputs must have unit length. The
    // default tolerance still admits about half a degree of difference.
    EXPECT_NEAR(std::fabs(Quat::Dot(a, b)), 1.0f, eps) << a.x << " " << a.y << " " << a.z << " " << a.w;
}

TEST(Vec3Test, NormalisingATinyVectorGivesZero) {
    // The cut-off lies between the two lengths tried: 1e-5 still counts as zero, 2e-5 is scaled to
    // full length.
    EXPECT_EQ(Vec3(1e-5f, 0, 0).Normalized(), Vec3());
    EXPECT_EQ(Vec3(0, 0, 0).Normalized(), Vec3());
    ExpectNear(Vec3(2e-5f, 0, 0).Normalized(), {1, 0, 0});
    EXPECT_EQ(engine::Vec2(0, 1e-6f).Normalized(), engine::Vec2());
}

TEST(Vec3Test, CrossIsTheUsualFormula) {
    EXPECT_EQ(Vec3::Cross({1, 0, 0}, {0, 1, 0}), Vec3(0, 0, 1));
    EXPECT_EQ(Vec3::Cross({0, 1, 0}, {0, 0, 1}), Vec3(1, 0, 0));
    // By components: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
    EXPECT_EQ(Vec3::Cross({1, 2, 3}, {4, 5, 6}), Vec3(-3, 6, -3));
}

TEST(QuatTest, LookRotationAxes) {
    EXPECT_EQ(Quat::LookRotation({0, 0, 1}, {0, 1, 0}), Quat::Identity());
    struct Case {
        Vec3 forward, up;
    };
    // Includes a forward vector that is not of unit length and up vectors that are not
    // perpendicular to forward.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}}, {{0, 0, -3}, {0, 1, 0}}, {{1, 1, 1}, {0, 1, 0}}, {{0, -1, 0.2f}, {0, 0, 1}}};
    for (const auto& c : cases) {
        Quat q = Quat::LookRotation(c.forward, c.up);
        Vec3 f = c.forward.Normalized();
        // Up is just a hint: right is taken perpendicular to up and forward, and the real up is
        // then rebuilt from forward and right, so the three axes stay orthogonal.
        Vec3 r = Vec3::Cross(c.up, f).Normalized();
        ExpectNear(q * Vec3::Forward(), f);
        ExpectNear(q * Vec3::Right(), r);
        ExpectNear(q * Vec3::Up(), Vec3::Cross(f, r));
    }
    // Up parallel to forward still points +z along forward.
    ExpectNear(Quat::LookRotation({0, 2, 0}, {0, 1, 0}) * Vec3::Forward(), {0, 1, 0});
    // A zero forward gives no direction to look in, so the result is the identity rather than NaN.
    EXPECT_EQ(Quat::LookRotation({0, 0, 0}), Quat::Identity());
}

TEST(QuatTest, RotatesVectorsLeftHanded) {
    // A positive turn about +y takes +z to +x (clockwise seen from above).
    ExpectNear(Quat::AngleAxis(90, {0, 1, 0}) * Vec3(0, 0, 1), {1, 0, 0});
    ExpectNear(Quat::AngleAxis(90, {1, 0, 0}) * Vec3(0, 1, 0), {0, 0, 1});
    ExpectNear(Quat::AngleAxis(90, {0, 0, 1}) * Vec3(1, 0, 0), {0, 1, 0});
    // Euler applies z, then x, then y.
    Quat e = Quat::Euler(30, 40, 50);
    // In a product the rightmost factor acts on the vector first, so the z turn of 50 degrees
    // stands last.
    Quat manual = Quat::AngleAxis(40, {0, 1, 0}) * Quat::AngleAxis(30, {1, 0, 0}) * Quat::AngleAxis(50, {0, 0, 1});
    ExpectSameRotation(e, manual);
    Vec3 angles = e.EulerAngles();
    ExpectNear(angles, {30, 40, 50}, 1e-3f);
    ExpectSameRotation(Quat::Euler(angles), e);
}

TEST(QuatTest, FromToAndInverse) {
    const Vec3 pairs[][2] = {
        {{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, -1}}, {{1, 2, 3}, {-3, 1, 0.5f}}, {{0, 1, 0}, {0, 1, 0}}};
    // The second pair is exactly opposite, where many axes would do, so the check is where the
    // vector lands and not which quaternion is returned.
    for (const auto& p : pairs) ExpectNear(Quat::FromToRotation(p[0], p[1]) * p[0].Normalized(), p[1].Normalized());

    Quat q = Quat::Euler(10, 200, -35);
    ExpectSameRotation(q * q.Inverse(), Quat::Identity());
    Vec3 v{1, -2, 3};
    ExpectNear(q.Inverse() * (q * v), v, 1e-4f);
    // A non-unit quaternion's inverse still undoes it.
    Quat scaled{q.x * 2, q.y * 2, q.z * 2, q.w * 2};
    // Normalised first because the helper compares a dot product with 1, which holds for unit
    // quaternions.
    ExpectSameRotation((scaled * scaled.Inverse()).Normalized(), Quat::Identity());
}

TEST(QuatTest, SlerpClampsItsFactor) {
    Quat a = Quat::Identity();
    Quat b = Quat::AngleAxis(90, {0, 1, 0});
    ExpectSameRotation(Quat::Slerp(a, b, -1.0f), a);
    ExpectSameRotation(Quat::Slerp(a, b, 2.0f), b);
    ExpectSameRotation(Quat::Slerp(a, b, 0.5f), Quat::AngleAxis(45, {0, 1, 0}));
    // Unclamped goes past the end.
    ExpectSameRotation(Quat::SlerpUnclamped(a, b, 2.0f), Quat::AngleAxis(180, {0, 1, 0}), 1e-4f);
    // The shorter arc even when the signs differ.
    Quat negB{-b.x, -b.y, -b.z, -b.w};
    // The negated b has a negative dot product with a. Interpolating without flipping it would
    // sweep 270 degrees the other way and stand at -135 halfway, not at 45.
    ExpectSameRotation(Quat::Slerp(a, negB, 0.5f), Quat::AngleAxis(45, {0, 1, 0}));
}

TEST(Rgba8Test, RoundsHalvesToEven) {
    struct Case {
        float value;
        int expected;
    };
    // Ties go to the even neighbour: 1.5 and 2.5 both give 2, and 0.5 * 255 = 127.5 gives 128.
    // Values outside 0 to 1 are clamped, and NaN becomes 0.
    const Case cases[] = {
        {0.5f / 255, 0},  {1.5f / 255, 2}, {2.5f / 255, 2}, {3.5f / 255, 4}, {254.5f / 255, 254}, {0.49f / 255, 0},
        {0.51f / 255, 1}, {1.0f, 255},     {1.7f, 255},     {-0.2f, 0},      {0.5f, 128},         {NAN, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Rgba8::FromColor({c.value, 0, 0, 0}).r, c.expected) << c.value;
        EXPECT_EQ(Rgba8::FromColor({0, 0, 0, c.value}).a, c.expected) << c.value;
    }
}

TEST(Matrix4x4Test, TrsInverseAndProjection) {
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quat::Euler(20, 30, 40), {2, 3, 4});
    Vec3 p{0.5f, -1, 2};
    ExpectNear(m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, 1e-4f);
    ExpectNear(m.MultiplyPoint3x4({0, 0, 0}), {1, 2, 3});
    // A zero scale on one axis cannot be undone, so Inverse returns a default-constructed matrix
    // instead of dividing by zero.
    EXPECT_EQ(Matrix4x4::Scale({0, 1, 1}).Inverse(), Matrix4x4{});

    // A point on the near plane maps to NDC z = -1, on the far plane to +1, in front (+z) of the camera.
    Matrix4x4 proj = Matrix4x4::Perspective(60, 1.5f, 0.3f, 100);
    EXPECT_NEAR(proj.MultiplyPoint({0, 0, 0.3f}).z, -1.0f, 1e-5f);
    EXPECT_NEAR(proj.MultiplyPoint({0, 0, 100}).z, 1.0f, 1e-4f);
    // The 60 degrees are the full vertical angle, so at depth 10 the upper edge lies at tan(30°) *
    // 10, about 5.77. The right edge is 1.5 times as far out, about 8.66.
    float top = std::tan(30.0f * engine::Mathf::kDeg2Rad) * 10;
    EXPECT_NEAR(proj.MultiplyPoint({0, top, 10}).y, 1.0f, 1e-5f);
    EXPECT_NEAR(proj.MultiplyPoint({top * 1.5f, 0, 10}).x, 1.0f, 1e-5f);
}

}  // namespace

namespace {

TEST(FloatTextTest, ShortestRoundTripForm) {
    const std::pair<float, const char*> cases[] = {
        {7.0f, "7"}, {0.4f, "0.4"}, {-2.5f, "-2.5"}, {1e-5f, "1e-05"}, {0.1f + 0.2f, "0.3"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(engine::FloatText::Format(value), text);
    // The double keeps the digits it needs to be read back exactly, while the same sum in float
    // above is already told apart by "0.3".
    EXPECT_EQ(engine::FloatText::Format(0.1 + 0.2), "0.30000000000000004");
}

}  // namespace

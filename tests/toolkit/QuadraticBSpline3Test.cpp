#include "toolkit/QuadraticBSpline3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>

#include "platform/core/Mathf.h"

namespace {

using Brisko::QuadraticBSpline3;
using engine::Mathf;
using engine::Vec3;

void ExpectVecNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// (0,0,0), (1,0,0), (2,0,0): the straight segment from (0.5,0,0) to (1.5,0,0) at unit speed.
class StraightSegment : public testing::Test {
protected:
    QuadraticBSpline3 segment_{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 16};
};

// (-1,0,0), (0,1,0), (1,0,0): the parabola P(t) = (t, 0.75 - t^2, 0).
class ArchSegment : public testing::Test {
protected:
    QuadraticBSpline3 segment_{{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, 16};
};

TEST(QuadraticBSpline3Test, RunsBetweenTheMidpointsOfItsControlPoints) {
    const Vec3 p0{1, 2, 3};
    const Vec3 p1{4, -1, 0};
    const Vec3 p2{-2, 5, 1};
    QuadraticBSpline3 segment(p0, p1, p2, 16);
    Vec3 position;
    Vec3 tangent;
    segment.Evaluate(position, tangent, -0.5f);
    ExpectVecNear(position, (p0 + p1) * 0.5f);
    ExpectVecNear(tangent, p1 - p0);
    segment.Evaluate(position, tangent, 0.5f);
    ExpectVecNear(position, (p1 + p2) * 0.5f);
    ExpectVecNear(tangent, p2 - p1);
    ExpectVecNear(segment.Evaluate(0.0f), (p0 + p1 * 6.0f + p2) / 8.0f);

    // The next segment of the chain starts where this one ends, with the same derivative.
    QuadraticBSpline3 next(p1, p2, {0, 0, 7}, 16);
    Vec3 nextPosition;
    Vec3 nextTangent;
    next.Evaluate(nextPosition, nextTangent, -0.5f);
    ExpectVecNear(nextPosition, position);
    ExpectVecNear(nextTangent, tangent);
}

TEST_F(StraightSegment, CoefficientsAndLengthTable) {
    EXPECT_EQ(segment_.ToString(), "(0.000, 0.000, 0.000)*t^2 + (1.000, 0.000, 0.000)*t + (1.000, 0.000, 0.000)");
    EXPECT_FLOAT_EQ(segment_.Length(), 1.0f);
    ExpectVecNear(segment_.Evaluate(0.25f), {1.25f, 0, 0}, 0.0f);
    // Entry k of the table holds (k + 1) / 16, so lengths map linearly onto [-0.5, 0.5].
    struct Case {
        float length, t;
    };
    const Case cases[] = {
        {0.25f, -0.25f}, {5.0f, 0.5f},          {1.0f, 0.5f},     {0.0f, -0.5f},
        {0.5f, 0.0f},    {0.03125f, -0.46875f}, {0.999f, 0.499f}, {-0.1f, -0.6f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(segment_.ConvertLengthToT(c.length), c.t, 1e-6f) << c.length;
    }
}

TEST_F(ArchSegment, LengthIsTheTrapezoidRuleOverTheSpeed) {
    // Exact arc length of (t, 0.75 - t^2) over [-0.5, 0.5]: sqrt(2)/2 + asinh(1)/2.
    const float exact = static_cast<float>(std::sqrt(2.0) / 2.0 + std::asinh(1.0) / 2.0);
    EXPECT_NEAR(segment_.Length(), exact, 2e-3f);
    EXPECT_GT(segment_.Length(), exact);  // the speed is convex, so the trapezoids overestimate
    QuadraticBSpline3 fine({-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, 256);
    EXPECT_NEAR(fine.Length(), exact, 2e-5f);
    QuadraticBSpline3 single({-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, 1);
    EXPECT_FLOAT_EQ(single.Length(), std::sqrt(2.0f));  // one step: mean of the end speeds

    // The arch is symmetric: half the length is reached at t = 0, a quarter before it.
    EXPECT_NEAR(segment_.ConvertLengthToT(segment_.Length() * 0.5f), 0.0f, 1e-6f);
    EXPECT_LT(segment_.ConvertLengthToT(segment_.Length() * 0.25f), -0.25f);
}

TEST(QuadraticBSpline3Test, DivisionBelowOneIsRefused) {
    for (int division : {0, -1}) {
        try {
            QuadraticBSpline3 segment({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, division);
            ADD_FAILURE() << "no exception for " << division;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(
                std::string(e.what()),
                "QuadraticBSpline3: pathLengthCalculationDivision must be at least 1, got " + std::to_string(division));
        }
    }
}

TEST_F(ArchSegment, CurvatureIsTheTurnOfTheUnitTangentPerParameter) {
    // At the top the tangent (1, 0, 0) turns at 2 / |P'| per unit of parameter (|P''| = 2, |P'| = 1).
    EXPECT_NEAR(segment_.EvaluateCurvature(0.0f, 0.01f), 2.0f, 1e-3f);
    // At the ends |P'| = sqrt(2) and P'' is at 45 degrees to it: |P' x P''| / |P'|^2 = 1.
    EXPECT_NEAR(segment_.EvaluateCurvature(0.5f, 0.01f), 1.0f, 1e-3f);
}

TEST(QuadraticBSpline3Test, StraightSegmentHasNoCurvature) {
    QuadraticBSpline3 segment({0, 0, 0}, {1, 2, 3}, {2, 4, 6}, 16);
    for (float t : {-0.5f, 0.0f, 0.3f}) {
        EXPECT_EQ(segment.EvaluateCurvature(t, 0.01f), 0.0f) << t;
    }
}

// Where the derivative vanishes the tangent falls back to a central difference, which on a
// quadratic is the derivative again: a segment that turns back at t = 0 gives no direction there.
TEST(QuadraticBSpline3Test, TangentAtATurningPointIsZero) {
    QuadraticBSpline3 segment({0, 0, 0}, {1, 0, 0}, {0, 0, 0}, 16);
    Vec3 position;
    Vec3 tangent;
    segment.Evaluate(position, tangent, 0.0f);
    ExpectVecNear(position, {0.75f, 0, 0});
    ExpectVecNear(tangent, {0, 0, 0}, 1e-4f);
    EXPECT_EQ(segment.EvaluateCurvature(0.0f, 0.01f), 200.0f);  // a half turn over dt
}

TEST(QuadraticBSpline3Test, BoundingSphereIsTheSmallestOfTheFourCandidates) {
    struct Case {
        const char* name;
        Vec3 p0, p1, p2;
        Vec3 center;
        float radius;
    };
    const Case cases[] = {
        {"one point", {3, 4, 5}, {3, 4, 5}, {3, 4, 5}, {3, 4, 5}, 0.0f},
        {"collinear, ends p0 and p2", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 0}, 1.0f},
        {"collinear, ends p0 and p1", {0, 0, 0}, {4, 0, 0}, {1, 0, 0}, {2, 0, 0}, 2.0f},
        {"obtuse at p0, edge p1 p2", {0, 0.5f, 0}, {-2, 0, 0}, {2, 0, 0}, {0, 0, 0}, 2.0f},
        {"acute: circumscribed", {0, 0, 0}, {2, 0, 0}, {1, 2, 0}, {1, 0.75f, 0}, 1.25f},
        {"acute, off the axes", {1, 1, 1}, {1, 3, 1}, {1, 2, 3}, {1, 2, 1.75f}, 1.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuadraticBSpline3 segment(c.p0, c.p1, c.p2, 16);
        ExpectVecNear(segment.boundingSphereCenter, c.center);
        EXPECT_NEAR(segment.boundingSphereRadius, c.radius, 1e-5f);
    }
}

TEST_F(StraightSegment, GetNearestInsideJustOutsideAndFarOutsideTheRange) {
    struct Case {
        Vec3 p;
        bool found;
        float t;
        Vec3 nearest;
    };
    const Case cases[] = {
        {{1.2f, 3, 0}, true, 0.2f, {1.2f, 0, 0}},           {{0.7f, -1, 2}, true, -0.3f, {0.7f, 0, 0}},
        {{1.5005f, 1, 0}, true, 0.5005f, {1.5005f, 0, 0}},  {{1.502f, 1, 0}, false, Mathf::kLowest, {1, 0, 0}},
        {{0.4995f, 0, 1}, true, -0.5005f, {0.4995f, 0, 0}}, {{0.498f, 0, 1}, false, Mathf::kLowest, {1, 0, 0}},
        {{5, 0, 0}, false, Mathf::kLowest, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y << ", " << c.p.z);
        Vec3 nearest{9, 9, 9};
        Vec3 tangent{9, 9, 9};
        float t = 9.0f;
        EXPECT_EQ(segment_.GetNearest(nearest, tangent, t, c.p, 0.001f), c.found);
        if (c.found) {
            EXPECT_NEAR(t, c.t, 1e-5f);
        } else {
            EXPECT_EQ(t, c.t);
        }
        ExpectVecNear(nearest, c.nearest);
        ExpectVecNear(tangent, {1, 0, 0}, 0.0f);
    }
}

// A point below the arch, beyond its centre of curvature at (0, 0.25, 0), has three stationary
// points of the distance: a minimum on each side and the maximum at the top between them.
TEST_F(ArchSegment, GetNearestTakesTheNearerOfTheOuterStationaryPoints) {
    struct Case {
        Vec3 p;
        float t;
    };
    // Roots of 4t^3 - 0.6t - 0.04 for (0.02, 0.1, 0) and of 4t^3 - 0.6t + 0.04 for its mirror.
    const Case cases[] = {{{0.02f, 0.1f, 0}, 0.4171029f}, {{-0.02f, 0.1f, 0}, -0.4171029f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p.x);
        Vec3 nearest;
        Vec3 tangent;
        float t;
        ASSERT_TRUE(segment_.GetNearest(nearest, tangent, t, c.p, 0.001f));
        EXPECT_NEAR(t, c.t, 1e-5f);
        ExpectVecNear(nearest, {c.t, 0.75f - c.t * c.t, 0});
        ExpectVecNear(tangent, {1, -2 * c.t, 0});
    }
}

TEST_F(ArchSegment, GetNearestFallsBackToTheOtherMinimumOrFails) {
    Vec3 nearest;
    Vec3 tangent;
    float t;
    // (0.01, 0, 0): stationary points at 0.5097 (nearest, but out of range), -0.0200 (the maximum)
    // and -0.4897, which is taken.
    ASSERT_TRUE(segment_.GetNearest(nearest, tangent, t, {0.01f, 0, 0}, 0.001f));
    EXPECT_NEAR(t, -0.4896829f, 1e-5f);
    ExpectVecNear(nearest, {t, 0.75f - t * t, 0});
    ExpectVecNear(tangent, {1, -2 * t, 0});
    // Far to the side, the only stationary point lies beyond the end: no result, outputs preset.
    EXPECT_FALSE(segment_.GetNearest(nearest, tangent, t, {3, 0, 0}, 0.001f));
    ExpectVecNear(nearest, {0, 0.75f, 0}, 0.0f);
    ExpectVecNear(tangent, {1, 0, 0}, 0.0f);
    EXPECT_EQ(t, Mathf::kLowest);
}

// The squared distance from p at t, in double precision from the control points, so that float
// rounding on the flat top of a maximum cannot pass for a local minimum.
class DistanceReference {
public:
    DistanceReference(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p) {
        const Vec3 points[3] = {p0, p1, p2};
        for (int j = 0; j < 3; ++j) {
            double c0 = points[0][j];
            double c1 = points[1][j];
            double c2 = points[2][j];
            a2_[j] = 0.5 * c0 - c1 + 0.5 * c2;
            a1_[j] = 0.5 * (c2 - c0);
            e_[j] = 0.125 * c0 + 0.75 * c1 + 0.125 * c2 - p[j];
        }
    }
    double SqrDistance(double t) const {
        double sum = 0.0;
        for (int j = 0; j < 3; ++j) {
            double v = (a2_[j] * t + a1_[j]) * t + e_[j];
            sum += v * v;
        }
        return sum;
    }

private:
    double a2_[3];
    double a1_[3];
    double e_[3];
};

// For random segments and points, GetNearest is no farther than the best local minimum of the
// distance that dense sampling finds inside [-0.5, 0.5], and its outputs describe one place. Every
// fourth segment is only gently bent, which sends the cubic through its degenerate quadratic case
// or through a leading coefficient just above the threshold.
TEST(QuadraticBSpline3Test, GetNearestIsNoFartherThanDenseSampling) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-10.0f, 10.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> parameter(-0.5f, 0.5f);
    constexpr int kSamples = 4000;
    int compared = 0;
    for (int n = 0; n < 400; ++n) {
        Vec3 p0{coordinate(random), coordinate(random), coordinate(random)};
        Vec3 p2{coordinate(random), coordinate(random), coordinate(random)};
        float bend = n % 4 == 0 ? 0.05f : 8.0f;
        Vec3 p1 = (p0 + p2) * 0.5f + Vec3{unit(random), unit(random), unit(random)} * bend;
        QuadraticBSpline3 segment(p0, p1, p2, 16);
        float radius = segment.boundingSphereRadius;
        float tolerance = 2e-5f * (1.0f + radius);
        SCOPED_TRACE(testing::Message() << "segment " << n);

        for (int k = 0; k <= kSamples; ++k) {
            Vec3 point = segment.Evaluate(static_cast<float>(k) / kSamples - 0.5f);
            EXPECT_LE((point - segment.boundingSphereCenter).Length(), radius + tolerance);
        }
        for (int m = 0; m < 10; ++m) {
            Vec3 p =
                segment.Evaluate(parameter(random)) + Vec3{unit(random), unit(random), unit(random)} * (radius * 0.5f);
            DistanceReference reference(p0, p1, p2, p);
            double bestSampled = -1.0;
            double before = reference.SqrDistance(-0.5);
            double here = reference.SqrDistance(-0.5 + 1.0 / kSamples);
            for (int k = 2; k <= kSamples; ++k) {
                double after = reference.SqrDistance(static_cast<double>(k) / kSamples - 0.5);
                if (here < before && here <= after && (bestSampled < 0.0 || here < bestSampled)) {
                    bestSampled = here;
                }
                before = here;
                here = after;
            }
            if (bestSampled < 0.0) {
                continue;
            }
            SCOPED_TRACE(testing::Message() << "point " << m);
            ++compared;
            Vec3 nearest;
            Vec3 tangent;
            float t;
            ASSERT_TRUE(segment.GetNearest(nearest, tangent, t, p, 0.001f));
            EXPECT_GE(t, -0.501f);
            EXPECT_LE(t, 0.501f);
            Vec3 position;
            Vec3 expectedTangent;
            segment.Evaluate(position, expectedTangent, t);
            ExpectVecNear(nearest, position, 0.0f);
            ExpectVecNear(tangent, expectedTangent, 0.0f);
            EXPECT_LE((nearest - p).Length(), std::sqrt(bestSampled) + tolerance);
        }
    }
    EXPECT_GT(compared, 3000);  // most points have a stationary point in range
}

}  // namespace

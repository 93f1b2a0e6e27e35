#include "toolkit/Equations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>

#include "platform/core/Mathf.h"

namespace {

using Brisko::Equations;
using engine::Mathf;

constexpr float kNone = Mathf::kLowest;

// A root of a x^3 + b x^2 + c x + d near x, polished by Newton's method in double precision, so a
// reference does not carry the rounding of float coefficients.
double PolishRoot(double a, double b, double c, double d, double x) {
    for (int n = 0; n < 20; ++n) {
        double f = ((a * x + b) * x + c) * x + d;
        double df = (3.0 * a * x + 2.0 * b) * x + c;
        if (df == 0.0) {
            break;
        }
        x -= f / df;
    }
    return x;
}

TEST(EquationsTest, SolveLinear) {
    float x = 0.0f;
    EXPECT_EQ(Equations::SolveLinear(x, 2.0f, -4.0f), 1);
    EXPECT_EQ(x, 2.0f);
    EXPECT_EQ(Equations::SolveLinear(x, 0.0f, -4.0f), 0);
    EXPECT_EQ(x, kNone);
}

TEST(EquationsTest, SolveQuadraticTable) {
    struct Case {
        float a, b, c;
        int count;
        float x0, x1;
    };
    const Case cases[] = {
        {1, -3, 2, 2, 2, 1}, {1, 0, 1, 0, kNone, kNone}, {0, 2, -4, 1, 2, kNone}, {0, 0, 5, 0, kNone, kNone},
        {1, 0, 0, 2, 0, 0},  {1, -2, 1, 2, 1, 1},        {-2, 0, 8, 2, 2, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b << ", " << c.c);
        float x0 = 0.0f;
        float x1 = 0.0f;
        EXPECT_EQ(Equations::SolveQuadratic(x0, x1, c.a, c.b, c.c), c.count);
        EXPECT_FLOAT_EQ(x0, c.x0);
        EXPECT_FLOAT_EQ(x1, c.x1);
    }
}

// The textbook formula loses the small root of x^2 - 1e4 x + 1 to cancellation; x1 = c / (x0 a)
// keeps it to full precision.
TEST(EquationsTest, SolveQuadraticKeepsTheSmallRootOfWidelySpreadRoots) {
    float x0 = 0.0f;
    float x1 = 0.0f;
    ASSERT_EQ(Equations::SolveQuadratic(x0, x1, 1.0f, -1e4f, 1.0f), 2);
    EXPECT_FLOAT_EQ(x0, 1e4f);
    EXPECT_FLOAT_EQ(x1, 1e-4f);
}

using CubicSolver = int (*)(float&, float&, float&, float, float, float, float, float);

struct CubicCase {
    float a, b, c, d;
    int count;
    std::array<float, 3> roots;  // in output order for SolveCubic; kNone where there is none
};

// Cases both solvers agree on, roots in SolveCubic's output order.
const CubicCase kCubicCases[] = {
    {1, -6, 11, -6, 3, {3, 2, 1}},      {2, -4, -22, 24, 3, {4, 1, -3}},
    {1, -3, 3, -1, 3, {1, 1, 1}},       {1, 0, -3, 2, 3, {1, 1, -2}},  // double root: delta = 0 with q != 0
    {1, 0, 1, 0, 1, {0, kNone, kNone}},
};

TEST(EquationsTest, SolveCubicTable) {
    for (const CubicCase& c : kCubicCases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b << ", " << c.c << ", " << c.d);
        float x[3];
        ASSERT_EQ(Equations::SolveCubic(x[0], x[1], x[2], c.a, c.b, c.c, c.d, 0.01f), c.count);
        for (int k = 0; k < 3; ++k) {
            if (c.roots[k] == kNone) {
                EXPECT_EQ(x[k], kNone);
            } else {
                EXPECT_NEAR(x[k], c.roots[k], 1e-5f);
            }
        }
    }
}

// SolveCubicD may write the same roots in another order, since its rounding can pick another pair.
TEST(EquationsTest, SolveCubicDTable) {
    for (const CubicCase& c : kCubicCases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b << ", " << c.c << ", " << c.d);
        float x[3];
        ASSERT_EQ(Equations::SolveCubicD(x[0], x[1], x[2], c.a, c.b, c.c, c.d, 0.01f), c.count);
        std::sort(x, x + 3);
        std::array<float, 3> expected = c.roots;
        std::sort(expected.begin(), expected.end());
        for (int k = 0; k < 3; ++k) {
            if (expected[k] == kNone) {
                EXPECT_EQ(x[k], kNone);
            } else {
                EXPECT_NEAR(x[k], expected[k], 1e-6f);
            }
        }
    }
}

// |a| below epsilon counts as zero for SolveCubic only; SolveCubicD finds the third root near -1003.
TEST(EquationsTest, SmallLeadingCoefficientIsAQuadraticOnlyInSinglePrecision) {
    float x0;
    float x1;
    float x2;
    ASSERT_EQ(Equations::SolveCubic(x0, x1, x2, 0.001f, 1.0f, -3.0f, 2.0f, 0.01f), 2);
    EXPECT_FLOAT_EQ(x0, 2.0f);
    EXPECT_FLOAT_EQ(x1, 1.0f);
    EXPECT_EQ(x2, kNone);

    ASSERT_EQ(Equations::SolveCubicD(x0, x1, x2, 0.001f, 1.0f, -3.0f, 2.0f, 0.01f), 3);
    float roots[3] = {x0, x1, x2};
    std::sort(roots, roots + 3);
    const double guesses[3] = {-1003.0, 1.0, 2.0};
    for (int k = 0; k < 3; ++k) {
        double expected = PolishRoot(0.001f, 1.0, -3.0, 2.0, guesses[k]);
        EXPECT_NEAR(roots[k], expected, std::abs(expected) * 1e-6) << k;
    }

    // SolveCubicD falls back only at exactly zero.
    ASSERT_EQ(Equations::SolveCubicD(x0, x1, x2, 0.0f, 1.0f, -3.0f, 2.0f, 0.01f), 2);
    EXPECT_FLOAT_EQ(x0, 2.0f);
    EXPECT_FLOAT_EQ(x1, 1.0f);
    EXPECT_EQ(x2, kNone);
}

// Random cubics built from known roots: three real roots at least 0.2 apart, or one real root and
// a complex pair at least 0.5 off the real axis. Every real root is found once and nothing else is
// written; returns the largest error against the polished roots.
float LargestErrorOnRandomCubics(CubicSolver solve) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> uniform(-2.0f, 2.0f);
    std::uniform_real_distribution<float> scale(0.5f, 4.0f);
    float largest = 0.0f;
    for (int n = 0; n < 4000; ++n) {
        float a = scale(random) * (n % 2 == 0 ? 1.0f : -1.0f);
        std::array<float, 3> roots;
        int expectedCount;
        float b;
        float c;
        float d;
        if (n % 4 < 2) {
            float r0 = uniform(random);
            float r1 = uniform(random);
            float r2 = uniform(random);
            if (std::min({std::abs(r0 - r1), std::abs(r1 - r2), std::abs(r2 - r0)}) < 0.2f) {
                continue;
            }
            roots = {r0, r1, r2};
            expectedCount = 3;
            b = -a * (r0 + r1 + r2);
            c = a * (r0 * r1 + r1 * r2 + r2 * r0);
            d = -a * r0 * r1 * r2;
        } else {
            // a (x - r)(x^2 - 2 m x + m^2 + s^2).
            float r = uniform(random);
            float m = uniform(random);
            float s = 0.5f + std::abs(uniform(random));
            float q = m * m + s * s;
            roots = {r, kNone, kNone};
            expectedCount = 1;
            b = a * (-2.0f * m - r);
            c = a * (q + 2.0f * m * r);
            d = -a * r * q;
        }
        SCOPED_TRACE(testing::Message() << a << ", " << b << ", " << c << ", " << d);
        float x[3];
        EXPECT_EQ(solve(x[0], x[1], x[2], a, b, c, d, 0.01f), expectedCount);
        std::sort(x, x + 3);
        std::sort(roots.begin(), roots.end());
        for (int k = 0; k < 3; ++k) {
            if (roots[k] == kNone) {
                EXPECT_EQ(x[k], kNone);
            } else {
                double expected = PolishRoot(a, b, c, d, roots[k]);
                largest = std::max(largest, static_cast<float>(std::abs(x[k] - expected)));
            }
        }
    }
    return largest;
}

TEST(EquationsTest, SolveCubicFindsTheRootsOfRandomCubics) {
    EXPECT_LT(LargestErrorOnRandomCubics(&Equations::SolveCubic), 2e-5f);
}

TEST(EquationsTest, SolveCubicDFindsTheRootsOfRandomCubics) {
    EXPECT_LT(LargestErrorOnRandomCubics(&Equations::SolveCubicD), 1e-6f);
}

// Cubics with one real root where -q +- sqrt(delta) cancels: p = 0 with q < 0 and q > 0, and the
// nearest-point cubic of a gently bent road segment (leading coefficient just above 0.01). Taken
// through the second complex square root, the cancelled cube keeps the rounded pi's imaginary
// residue: x^3 - 8 came out as 2.006 and the road root was rejected altogether.
TEST(EquationsTest, OneRealRootSurvivesCancellation) {
    struct Case {
        float a, b, c, d;
        double guess;
    };
    const Case cases[] = {
        {1, 0, 0, -8, 2},
        {1, 0, 0, 27, -3},
        {1, -6, 12, -9, 3},  // (x - 3)(x^2 - 3x + 3): p = 0 after the shift by 2
        {0.0176746f, 1.9081f, 68.256f, -25.0872f, 0.36},
    };
    for (CubicSolver solve : {&Equations::SolveCubic, &Equations::SolveCubicD}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.a << ", " << c.b << ", " << c.c << ", " << c.d);
            float x0;
            float x1;
            float x2;
            ASSERT_EQ(solve(x0, x1, x2, c.a, c.b, c.c, c.d, 0.01f), 1);
            double expected = PolishRoot(c.a, c.b, c.c, c.d, c.guess);
            EXPECT_NEAR(x0, expected, 1e-5);
            EXPECT_EQ(x1, kNone);
            EXPECT_EQ(x2, kNone);
        }
    }
}

}  // namespace

/*
 * Pins down a quadratic B-spline segment built from three control values as a polynomial in t,
 * with t running from -0.5 to 0.5. Positions, end slopes, the straight-line case and the printed
 * text are checked against results worked out from the control values.
 */
#include "toolkit/QuadraticBSpline.h"

#include <gtest/gtest.h>

namespace {

using Brisko::QuadraticBSpline;

TEST(QuadraticBSplineTest, RunsBetweenTheMidpointsOfItsControlValues) {
    struct Case {
        float p0, p1, p2;
    };
    const Case cases[] = {{1, 2, 3}, {0, 4, 0}, {-3, 5, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p0 << ", " << c.p1 << ", " << c.p2);
        QuadraticBSpline s(c.p0, c.p1, c.p2);
        EXPECT_FLOAT_EQ(s.Evaluate(-0.5f), (c.p0 + c.p1) / 2);
        EXPECT_FLOAT_EQ(s.Evaluate(0.0f), (c.p0 + 6 * c.p1 + c.p2) / 8);
        EXPECT_FLOAT_EQ(s.Evaluate(0.5f), (c.p1 + c.p2) / 2);
        // Slopes at the ends: p1 - p0 and p2 - p1.
        EXPECT_FLOAT_EQ(-s.a2 + s.a1, c.p1 - c.p0);
        EXPECT_FLOAT_EQ(s.a2 + s.a1, c.p2 - c.p1);
    }
}

TEST(QuadraticBSplineTest, EvenlySpacedValuesGiveAStraightLine) {
    QuadraticBSpline s(1, 2, 3);
    EXPECT_EQ(s.a2, 0.0f);
    EXPECT_FLOAT_EQ(s.Evaluate(-0.5f), 1.5f);
    EXPECT_FLOAT_EQ(s.Evaluate(0.0f), 2.0f);
    EXPECT_FLOAT_EQ(s.Evaluate(0.5f), 2.5f);
    EXPECT_FLOAT_EQ(s.Evaluate(0.25f), 2.25f);
}

TEST(QuadraticBSplineTest, ToStringWritesTheCoefficientsWithThreeDecimals) {
    EXPECT_EQ(QuadraticBSpline(1, 2, 3).ToString(), "0.000*t^2 + 1.000*t + 2.000");
    // For 0, 4, 0 this gives -4 * 0.25 + 3 = 2 at both ends, the midpoint of 0 and 4.
    EXPECT_EQ(QuadraticBSpline(0, 4, 0).ToString(), "-4.000*t^2 + 0.000*t + 3.000");
}

}  // namespace

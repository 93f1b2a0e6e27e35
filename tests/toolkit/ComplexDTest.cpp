#include "toolkit/ComplexD.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Brisko::ComplexD;

// The second square root turns by the single-precision pi widened to double, which leaves a
// visible imaginary part where the exact pi would leave about 2.4e-16.
TEST(ComplexDTest, SqrtTurnsBySinglePrecisionPi) {
    ComplexD x0;
    ComplexD x1;
    ComplexD(4, 0).Sqrt(x0, x1);
    EXPECT_EQ(x0.r, 2.0);
    EXPECT_EQ(x0.i, 0.0);
    EXPECT_NEAR(x1.r, -2.0, 1e-12);
    EXPECT_NEAR(x1.i, -1.7484556e-7, 1e-13);
}

// Double precision carries digits that single precision loses.
TEST(ComplexDTest, CubicRootKeepsDoublePrecision) {
    ComplexD x0;
    ComplexD x1;
    ComplexD x2;
    ComplexD(27, 0).CubicRoot(x0, x1, x2);
    EXPECT_NEAR(x0.r, 3.0, 1e-14);
    EXPECT_NEAR(x1.r, -1.5, 1e-14);
    EXPECT_NEAR(x1.i, 1.5 * std::sqrt(3.0), 1e-14);
    EXPECT_NEAR(x2.i, -1.5 * std::sqrt(3.0), 1e-14);
}

}  // namespace

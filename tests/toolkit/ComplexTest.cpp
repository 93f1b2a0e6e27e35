/*
 * Runs one set of checks over single and double precision complex numbers: construction,
 * arithmetic, square and cube roots, and text output. The typed suite instantiates each test once
 * for each entry of ComplexTypes and passes the type as TypeParam. Expected parts are written as
 * doubles and compared through ExpectNear, whose default tolerance leaves room for float rounding.
 */
#include "toolkit/Complex.h"

#include <gtest/gtest.h>

#include <cmath>

#include "toolkit/ComplexD.h"

namespace {

using Brisko::Complex;
using Brisko::ComplexD;

// The members Complex and ComplexD share, checked in both precisions.
template <class C>
class ComplexTest : public testing::Test {};

using ComplexTypes = testing::Types<Complex, ComplexD>;
TYPED_TEST_SUITE(ComplexTest, ComplexTypes);

template <class C>
void ExpectNear(const C& actual, double r, double i, double tolerance = 1e-6) {
    EXPECT_NEAR(actual.r, r, tolerance);
    EXPECT_NEAR(actual.i, i, tolerance);
}

TYPED_TEST(ComplexTest, ConstructorsSetTheParts) {
    using C = TypeParam;
    ExpectNear(C(2.5), 2.5, 0.0);
    ExpectNear(C(2.5, -1.5), 2.5, -1.5);
}

TYPED_TEST(ComplexTest, ArithmeticMatchesTheComplexProduct) {
    using C = TypeParam;
    const C a(1, 2);
    const C b(3, -4);
    ExpectNear(C::CreateConjucate(a), 1, -2);
    ExpectNear(C::CreateAdd(a, b), 4, -2);
    // (1 + 2i)(3 - 4i) = 3 + 8 + (6 - 4)i = 11 + 2i.
    ExpectNear(C::CreateMul(a, b), 11, 2);

    C c = a;
    c.Conjugate();
    ExpectNear(c, 1, -2);
    c = a;
    c.Add(b);
    ExpectNear(c, 4, -2);
    c = a;
    c.Sub(b);
    ExpectNear(c, -2, 6);
    c = a;
    c.Mul(b);
    ExpectNear(c, 11, 2);
    c = C(1, 1);
    // Madd adds the product to the value already there: (1, 1) + (11, 2) = (12, 3).
    c.Madd(a, b);
    ExpectNear(c, 12, 3);
}

// Updating r before reading the operand's r would corrupt i when the operand is this value.
TYPED_TEST(ComplexTest, MulAndMaddReadAnOperandThatIsThisValueBeforeWriting) {
    using C = TypeParam;
    C c(1, 2);
    c.Mul(c);
    ExpectNear(c, -3, 4);

    c = C(1, 2);
    // The square (-3, 4) is added to the old value (1, 2), giving (-2, 6).
    c.Madd(c, c);
    ExpectNear(c, -2, 6);
}

TYPED_TEST(ComplexTest, SqrtGivesThePrincipalRootAndItsOpposite) {
    using C = TypeParam;
    struct Case {
        C value;
        double r0, i0;
    };
    // Squaring confirms the table: (1 + i)^2 = 2i and (2 - i)^2 = 3 - 4i. The first root is the
    // one without a negative real part.
    const Case cases[] = {
        {C(4, 0), 2, 0},
        // The one-argument constructor leaves i = +0, so the angle is +pi and the root is +2i.
        {C(-4), 0, 2},
        {C(0, 2), 1, 1},
        {C(3, -4), 2, -1},
        {C(0, 0), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.ToString());
        C x0;
        C x1;
        c.value.Sqrt(x0, x1);
        ExpectNear(x0, c.r0, c.i0);
        ExpectNear(x1, -c.r0, -c.i0);
    }
}

TYPED_TEST(ComplexTest, CubicRootGivesThreeRootsAtThirdTurns) {
    using C = TypeParam;
    struct Case {
        C value;
        double r[3], i[3];
    };
    const double h = std::sqrt(3.0);
    // Order matters: the first root has a third of the value's angle, and the others follow in
    // steps of 120 degrees. For -8 the angle is 180, so the roots of length 2 lie at 60, 180 and
    // 300 degrees.
    const Case cases[] = {
        {C(8, 0), {2, -1, -1}, {0, h, -h}},
        {C(-8, 0), {1, -2, 1}, {h, 0, -h}},
        {C(0, 8), {h, -h, 0}, {1, 1, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.ToString());
        C x[3];
        c.value.CubicRoot(x[0], x[1], x[2]);
        for (int k = 0; k < 3; ++k) {
            ExpectNear(x[k], c.r[k], c.i[k], 1e-5);
        }
        C principal;
        c.value.CubicRoot(principal);
        // A tolerance of 0 ties the single-output overload to exactly the first of the three
        // roots.
        ExpectNear(principal, x[0].r, x[0].i, 0.0);
    }
}

TYPED_TEST(ComplexTest, ToStringWritesThreeDecimals) {
    using C = TypeParam;
    EXPECT_EQ(C(1, -0.5).ToString(), "(1.000, -0.500)");
    // 0.0625 is exact in binary and lies halfway between two results; the tie goes to the even
    // digit, 0.062.
    EXPECT_EQ(C(-12.3456, 0.0625).ToString(), "(-12.346, 0.062)");
    EXPECT_EQ(C(1234567).ToString(), "(1234567.000, 0.000)");
}

}  // namespace

/*
 * Single-precision complex arithmetic. Sums are done here component by component, while products,
 * roots and text come from shared detail functions, which take the constants for the roots as
 * arguments.
 */
#include "toolkit/Complex.h"

#include "platform/core/Mathf.h"
#include "toolkit/detail/ComplexMath.h"

namespace Brisko {

namespace {
constexpr float kThird = 0.333333343f;
constexpr float kTwoPiOver3 = 2.0943951f;
}  // namespace

Complex Complex::CreateConjucate(const Complex& a) { return {a.r, -a.i}; }

Complex Complex::CreateAdd(const Complex& a, const Complex& b) { return {a.r + b.r, a.i + b.i}; }

Complex Complex::CreateMul(const Complex& a, const Complex& b) { return detail::Product(a, b); }

void Complex::Conjugate() { i = -i; }

void Complex::Add(const Complex& a) {
    r += a.r;
    i += a.i;
}

void Complex::Sub(const Complex& a) {
    r -= a.r;
    i -= a.i;
}

// The product is complete before the assignment, so a may be this value; writing r first would
// spoil the computation of i.
void Complex::Mul(const Complex& a) { *this = detail::Product(*this, a); }

// The product is formed before Add changes anything: (1, 2) with itself as a and b gives (-3, 4),
// then (-2, 6).
void Complex::Madd(const Complex& a, const Complex& b) { Add(detail::Product(a, b)); }

std::string Complex::ToString() const { return detail::ComplexText(*this); }

void Complex::Sqrt(Complex& x0, Complex& x1) const { detail::SquareRoots(*this, x0, x1, engine::Mathf::kPi); }

void Complex::CubicRoot(Complex& x0, Complex& x1, Complex& x2) const {
    detail::CubeRoots(*this, x0, x1, x2, kThird, kTwoPiOver3);
}

void Complex::CubicRoot(Complex& x) const { detail::PrincipalCubeRoot(*this, x, kThird); }

}  // namespace Brisko

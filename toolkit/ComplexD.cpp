/*
 * Complex arithmetic in double precision, built like Complex: sums are done component by
 * component, and products, roots and text go to the same detail functions, here with double
 * constants.
 */
#include "toolkit/ComplexD.h"

#include "platform/core/Mathf.h"
#include "toolkit/detail/ComplexMath.h"

namespace Brisko {

namespace {
// The square roots turn by the single-precision pi widened to double, as Complex does.
constexpr double kPi = engine::Mathf::kPi;
// Written out to double precision; the float constants of Complex would limit the cube roots to
// about seven digits.
constexpr double kThird = 0.3333333333333333;
constexpr double kTwoPiOver3 = 2.0943951023931953;
}  // namespace

ComplexD ComplexD::CreateConjucate(const ComplexD& a) { return {a.r, -a.i}; }

ComplexD ComplexD::CreateAdd(const ComplexD& a, const ComplexD& b) { return {a.r + b.r, a.i + b.i}; }

ComplexD ComplexD::CreateMul(const ComplexD& a, const ComplexD& b) { return detail::Product(a, b); }

void ComplexD::Conjugate() { i = -i; }

void ComplexD::Add(const ComplexD& a) {
    r += a.r;
    i += a.i;
}

void ComplexD::Sub(const ComplexD& a) {
    r -= a.r;
    i -= a.i;
}

void ComplexD::Mul(const ComplexD& a) { *this = detail::Product(*this, a); }

void ComplexD::Madd(const ComplexD& a, const ComplexD& b) { Add(detail::Product(a, b)); }

std::string ComplexD::ToString() const { return detail::ComplexText(*this); }

// The widened float pi is about 8.7e-8 too large, so x1 differs from -x0 by about that fraction of
// its length.
void ComplexD::Sqrt(ComplexD& x0, ComplexD& x1) const { detail::SquareRoots(*this, x0, x1, kPi); }

void ComplexD::CubicRoot(ComplexD& x0, ComplexD& x1, ComplexD& x2) const {
    detail::CubeRoots(*this, x0, x1, x2, kThird, kTwoPiOver3);
}

void ComplexD::CubicRoot(ComplexD& x) const { detail::PrincipalCubeRoot(*this, x, kThird); }

}  // namespace Brisko

#pragma once

#include <cmath>
#include <string>

#include "toolkit/detail/FixedText.h"

// The algorithms Complex and ComplexD share; each passes the constants of its own precision.
namespace Brisko::detail {

template <class C, class Real>
C FromPolar(Real modulus, Real angle) {
    return C(modulus * std::cos(angle), modulus * std::sin(angle));
}

template <class C>
C Product(const C& a, const C& b) {
    return C(a.r * b.r - a.i * b.i, a.i * b.r + a.r * b.i);
}

/// Both square roots in polar form; the second is the first turned by `pi`.
template <class C, class Real>
void SquareRoots(const C& z, C& x0, C& x1, Real pi) {
    Real m = std::sqrt(z.r * z.r + z.i * z.i);
    Real theta = std::atan2(z.i, z.r);
    Real s = std::sqrt(m);
    Real h = theta * Real(0.5);
    x0 = FromPolar<C>(s, h);
    x1 = FromPolar<C>(s, h + pi);
}

/// Modulus pow(|z|, third) and principal angle atan2(i, r) / 3 of the cube roots of z.
template <class C, class Real>
void CubeRootPolar(const C& z, Real third, Real& modulusOut, Real& angleOut) {
    Real m = std::sqrt(z.r * z.r + z.i * z.i);
    Real theta = std::atan2(z.i, z.r);
    modulusOut = std::pow(m, third);
    angleOut = theta / Real(3);
}

/// The three cube roots, the principal first, each turned by `twoPiOver3` from the one before.
template <class C, class Real>
void CubeRoots(const C& z, C& x0, C& x1, C& x2, Real third, Real twoPiOver3) {
    Real c;
    Real a;
    CubeRootPolar(z, third, c, a);
    x0 = FromPolar<C>(c, a);
    a += twoPiOver3;
    x1 = FromPolar<C>(c, a);
    a += twoPiOver3;
    x2 = FromPolar<C>(c, a);
}

template <class C, class Real>
void PrincipalCubeRoot(const C& z, C& x, Real third) {
    Real c;
    Real a;
    CubeRootPolar(z, third, c, a);
    x = FromPolar<C>(c, a);
}

template <class C>
std::string ComplexText(const C& z) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string&&.
    std::string text("(");
    text += FormatF3(z.r);
    text += ", ";
    text += FormatF3(z.i);
    text += ")";
    return text;
}

}  // namespace Brisko::detail

#include "toolkit/Equations.h"

#include <cmath>
#include <span>
#include <utility>

#include "platform/core/Mathf.h"
#include "toolkit/Complex.h"
#include "toolkit/ComplexD.h"

namespace Brisko {

namespace {

constexpr float kNoRoot = engine::Mathf::kLowest;

int SolveDegenerateCubic(float& x0, float& x1, float& x2, float b, float c, float d) {
    x2 = kNoRoot;
    return Equations::SolveQuadratic(x0, x1, b, c, d);
}

// Cardano's pair (U, V) for three real roots (delta <= 0): U among the complex cube roots of
// sqrt(delta) - q and V among those of -sqrt(delta) - q, the pair whose sum is closest to real.
template <class C>
void ComplexCardanoPair(decltype(C::r) q, decltype(C::r) delta, C& uOut, C& vOut) {
    using Real = decltype(C::r);
    C s0;
    C s1;
    C(delta, Real(0)).Sqrt(s0, s1);
    C u[3];
    C y[3];
    C(s0.r - q, s0.i).CubicRoot(u[0], u[1], u[2]);
    C(s1.r - q, s1.i).CubicRoot(y[0], y[1], y[2]);

    // Candidates in this order with strict replacement, so (u0, y1) wins its tie with (u0, y0); the
    // pairs (u1, y0), (u2, y0) and (u2, y1) are never tried.
    static constexpr std::pair<int, int> kPairs[] = {{0, 1}, {0, 0}, {0, 2}, {1, 1}, {1, 2}, {2, 2}};
    auto [bestU, bestY] = kPairs[0];
    Real bestImaginary = std::abs(u[bestU].i + y[bestY].i);
    for (const auto& [iu, iy] : std::span(kPairs).subspan(1)) {
        Real imaginary = std::abs(u[iu].i + y[iy].i);
        if (imaginary < bestImaginary) {
            bestImaginary = imaginary;
            bestU = iu;
            bestY = iy;
        }
    }
    uOut = u[bestU];
    vOut = y[bestY];
}

// Cardano's pair for one real root (delta > 0): the real cube roots U of sqrt(delta) - q and V of
// -sqrt(delta) - q. The cube of larger magnitude is taken first and the other root follows from
// U V = -p, since -q +- sqrt(delta) cancels in the other one; through the complex square roots the
// cancelled cube also keeps the imaginary residue of the rounded pi, and its root is then rejected.
template <class C>
void RealCardanoPair(decltype(C::r) p, decltype(C::r) q, decltype(C::r) delta, C& uOut, C& vOut) {
    using Real = decltype(C::r);
    Real s = std::sqrt(delta);
    if (q > Real(0)) {
        Real v = std::cbrt(-s - q);
        uOut = C(-p / v, Real(0));
        vOut = C(v, Real(0));
    } else {
        Real u = std::cbrt(s - q);
        uOut = C(u, Real(0));
        vOut = C(-p / u, Real(0));
    }
}

// Cardano's method on a*x^3 + b*x^2 + c*x + d with a != 0, in the precision of C (Complex or
// ComplexD); w is sqrt(3)/2 in that precision.
template <class C>
int SolveCardano(float& x0, float& x1, float& x2, float a, float b, float c, float d, float epsilon, decltype(C::r) w) {
    using Real = decltype(C::r);
    // Depressed cubic y^3 + 3p*y + 2q = 0 with x = y - B/3.
    Real k = Real(1) / Real(a);
    Real bn = k * Real(b);
    Real cn = k * Real(c);
    Real dn = k * Real(d);
    Real p = (cn - bn * bn / Real(3)) / Real(3);
    Real q = (dn - bn * cn / Real(3) + (bn * (bn * bn)) * Real(2) / Real(27)) * Real(0.5);

    Real delta = p * (p * p) + q * q;
    C uu;
    C vv;
    if (delta > Real(0)) {
        RealCardanoPair(p, q, delta, uu, vv);
    } else {
        ComplexCardanoPair(q, delta, uu, vv);
    }

    // The three roots U + V, U*o^2 + V*o and U*o + V*o^2 with the cube root of unity o = -1/2 + w*i.
    Real half = Real(-0.5);
    const C roots[3] = {
        C(uu.r + vv.r, uu.i + vv.i),
        C((uu.r * half + uu.i * w) + (vv.r * half - vv.i * w), (uu.i * half - uu.r * w) + (vv.r * w + vv.i * half)),
        C((uu.r * half - uu.i * w) + (vv.r * half + vv.i * w), (uu.r * w + uu.i * half) + (vv.i * half - vv.r * w)),
    };

    Real shift = bn / Real(-3);
    float* outputs[3] = {&x0, &x1, &x2};
    x0 = x1 = x2 = kNoRoot;
    int count = 0;
    for (const C& root : roots) {
        if (std::abs(root.i) < Real(epsilon)) {
            *outputs[count++] = static_cast<float>(shift + root.r);
        }
    }
    return count;
}

}  // namespace

int Equations::SolveLinear(float& x, float a, float b) {
    if (a != 0.0f) {
        x = -b / a;
        return 1;
    }
    x = kNoRoot;
    return 0;
}

int Equations::SolveQuadratic(float& x0, float& x1, float a, float b, float c) {
    if (a == 0.0f) {
        x1 = kNoRoot;
        return SolveLinear(x0, b, c);
    }
    float disc = b * b + (a * -4.0f) * c;
    if (disc < 0.0f) {
        x0 = x1 = kNoRoot;
        return 0;
    }
    float s = std::sqrt(disc);
    float q = (b < 0.0f ? s : -s) - b;
    x0 = q / (a + a);
    x1 = x0 != 0.0f ? c / (x0 * a) : 0.0f;
    return 2;
}

int Equations::SolveCubic(float& x0, float& x1, float& x2, float a, float b, float c, float d, float epsilon) {
    if (std::abs(a) < epsilon) {
        return SolveDegenerateCubic(x0, x1, x2, b, c, d);
    }
    return SolveCardano<Complex>(x0, x1, x2, a, b, c, d, epsilon, 0.8660254f);
}

int Equations::SolveCubicD(float& x0, float& x1, float& x2, float a, float b, float c, float d, float epsilon) {
    if (a == 0.0f) {
        return SolveDegenerateCubic(x0, x1, x2, b, c, d);
    }
    return SolveCardano<ComplexD>(x0, x1, x2, a, b, c, d, epsilon, 0.8660254037844385);
}

}  // namespace Brisko

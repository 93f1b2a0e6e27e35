#pragma once

#include <string>

namespace Brisko {

/// Double-precision complex number, a value type. Operands a and b are only read and may be this
/// value itself.
struct ComplexD {
    double r = 0.0;
    double i = 0.0;

    constexpr ComplexD() = default;
    explicit constexpr ComplexD(double r_) : r(r_) {}
    constexpr ComplexD(double r_, double i_) : r(r_), i(i_) {}

    static ComplexD CreateConjucate(const ComplexD& a);
    static ComplexD CreateAdd(const ComplexD& a, const ComplexD& b);
    static ComplexD CreateMul(const ComplexD& a, const ComplexD& b);

    /// Negates i in place.
    void Conjugate();
    void Add(const ComplexD& a);
    void Sub(const ComplexD& a);
    void Mul(const ComplexD& a);
    /// this += a * b.
    void Madd(const ComplexD& a, const ComplexD& b);

    /// "(r, i)", each with three decimals.
    std::string ToString() const;

    /// The two square roots in polar form; x0 is the principal one, x1 is x0 turned by the
    /// single-precision pi widened to double (3.1415927410125732), as in Complex.
    void Sqrt(ComplexD& x0, ComplexD& x1) const;
    /// The three cube roots; x0 is the principal one, x1 and x2 follow at 2pi/3 steps.
    void CubicRoot(ComplexD& x0, ComplexD& x1, ComplexD& x2) const;
    /// The principal cube root.
    void CubicRoot(ComplexD& x) const;
};

}  // namespace Brisko

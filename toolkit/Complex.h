#pragma once

#include <string>

namespace Brisko {

/// Single-precision complex number, a value type. Operands a and b are only read and may be this
/// value itself.
struct Complex {
    float r = 0.0f;
    float i = 0.0f;

    constexpr Complex() = default;
    explicit constexpr Complex(float r_) : r(r_) {}
    constexpr Complex(float r_, float i_) : r(r_), i(i_) {}

    static Complex CreateConjucate(const Complex& a);
    static Complex CreateAdd(const Complex& a, const Complex& b);
    static Complex CreateMul(const Complex& a, const Complex& b);

    /// Negates i in place.
    void Conjugate();
    void Add(const Complex& a);
    void Sub(const Complex& a);
    void Mul(const Complex& a);
    /// this += a * b.
    void Madd(const Complex& a, const Complex& b);

    /// "(r, i)", each with three decimals.
    std::string ToString() const;

    /// The two square roots in polar form; x0 is the principal one, x1 is x0 turned by pi.
    void Sqrt(Complex& x0, Complex& x1) const;
    /// The three cube roots; x0 is the principal one, x1 and x2 follow at 2pi/3 steps.
    void CubicRoot(Complex& x0, Complex& x1, Complex& x2) const;
    /// The principal cube root.
    void CubicRoot(Complex& x) const;
};

}  // namespace Brisko

#pragma once

namespace Brisko {

/// Closed-form real roots of linear, quadratic and cubic equations. Every root is an out-parameter;
/// the result is the number of roots written, and an output without a root holds
/// engine::Mathf::kLowest (-3.4028235e38). Nothing fails: no iteration, no allocation.
class Equations {
public:
    Equations() = delete;

    /// a*x + b = 0.
    static int SolveLinear(float& x, float a, float b);
    /// a*x^2 + b*x + c = 0. x0 is the root of larger magnitude, computed without cancellation, and
    /// x1 = c / (x0*a); a double root is written twice. a = 0 exactly falls back to b*x + c = 0.
    static int SolveQuadratic(float& x0, float& x1, float a, float b, float c);
    /// a*x^3 + b*x^2 + c*x + d = 0 by Cardano's method in single precision: in complex arithmetic
    /// where the cubic has three real roots, in real arithmetic free of cancellation where it has one.
    /// |a| < epsilon is solved as the quadratic b*x^2 + c*x + d = 0; a root counts as real when its
    /// imaginary part is below epsilon.
    static int SolveCubic(float& x0, float& x1, float& x2, float a, float b, float c, float d, float epsilon);
    /// SolveCubic carried out in double precision; only a = 0 exactly falls back to the quadratic,
    /// and epsilon bounds the imaginary parts only.
    static int SolveCubicD(float& x0, float& x1, float& x2, float a, float b, float c, float d, float epsilon);
};

}  // namespace Brisko

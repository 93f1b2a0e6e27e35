#pragma once

#include <string>

namespace Brisko {

/// One segment of a uniform quadratic B-spline over a scalar, a2*t^2 + a1*t + a0 for t in
/// [-0.5, 0.5], built from three consecutive control values p0, p1, p2. It runs from (p0 + p1) / 2
/// to (p1 + p2) / 2; neighbouring segments meet with equal value and slope.
class QuadraticBSpline {
public:
    QuadraticBSpline(float p0, float p1, float p2);

    float Evaluate(float t) const;
    /// "{a2}*t^2 + {a1}*t + {a0}", each with three decimals.
    std::string ToString() const;

    float a2;
    float a1;
    float a0;
};

}  // namespace Brisko

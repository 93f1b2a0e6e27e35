/*
 * Reduces three control values to polynomial coefficients once, then evaluates by Horner's rule;
 * the values 0, 1, 2 give a2 = 0, a1 = 1, a0 = 1.
 */
#include "toolkit/QuadraticBSpline.h"

#include "toolkit/detail/FixedText.h"

namespace Brisko {

QuadraticBSpline::QuadraticBSpline(float p0, float p1, float p2)
    : a2(0.5f * p0 - p1 + 0.5f * p2),
      a1(-0.5f * p0 + 0.5f * p2),
      a0(0.125f * p0 + 0.75f * p1 + 0.125f * p2) {}

float QuadraticBSpline::Evaluate(float t) const { return a0 + (a2 * t + a1) * t; }

std::string QuadraticBSpline::ToString() const {
    return detail::FormatF3(a2) + "*t^2 + " + detail::FormatF3(a1) + "*t + " + detail::FormatF3(a0);
}

}  // namespace Brisko

/*
 * Turns three control points into polynomial coefficients and derives everything else from those.
 * The constructor also builds the bounding sphere from the points and the arc-length table from
 * the tangent's length, so the coefficients have to be set first. GetNearest passes the derivative
 * of the squared distance to Equations::SolveCubic and picks among the roots in range, while
 * ConvertLengthToT inverts the table by a linear search.
 */
#include "toolkit/QuadraticBSpline3.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "platform/core/Mathf.h"
#include "toolkit/Equations.h"
#include "toolkit/detail/FixedText.h"

namespace Brisko {

using engine::Vec3;

namespace {
// Leading-coefficient threshold and largest imaginary part of a real root in the nearest-point cubic.
constexpr float kNearestEpsilon = 0.01f;
}  // namespace

QuadraticBSpline3::QuadraticBSpline3(const Vec3& p0, const Vec3& p1, const Vec3& p2, int pathLengthCalculationDivision)
    : a2_(p0 * 0.5f - p1 + p2 * 0.5f),
      a1_(p0 * -0.5f + p2 * 0.5f),
      a0_(p0 * 0.125f + p1 * 0.75f + p2 * 0.125f) {
    // Checked before the table is built: a count of 0 would leave it empty, and Length() reads its
    // last entry; a negative count would turn into a huge size.
    if (pathLengthCalculationDivision < 1) {
        throw std::invalid_argument("QuadraticBSpline3: pathLengthCalculationDivision must be at least 1, got " +
                                    std::to_string(pathLengthCalculationDivision));
    }
    MakeBoundingSphere(boundingSphereCenter, boundingSphereRadius, p0, p1, p2);
    MakePathLengthTable(pathLengthCalculationDivision);
}

Vec3 QuadraticBSpline3::Evaluate(float t) const { return EvaluatePosition(t); }

void QuadraticBSpline3::Evaluate(Vec3& positionOut, Vec3& tangentOut, float t) const {
    positionOut = EvaluatePosition(t);
    tangentOut = EvaluateTangent(t);
}

// Takes the chord between the two unit tangents, so the result is at most 2 / dt for a positive
// dt. dt must not be zero.
float QuadraticBSpline3::EvaluateCurvature(float t, float dt) const {
    float h = dt * 0.5f;
    float ta = t - h;
    float tb = h + t;
    Vec3 unitA = EvaluateTangent(ta).Normalized();
    Vec3 unitB = EvaluateTangent(tb).Normalized();
    return (unitB - unitA).Length() / dt;
}

bool QuadraticBSpline3::GetNearest(Vec3& nearestOut, Vec3& tangentOut, float& tOut, const Vec3& p,
                                   float tEpsilon) const {
    nearestOut = EvaluatePositionT0();
    tangentOut = EvaluateTangentT0();
    tOut = engine::Mathf::kLowest;

    // d/dt |a2*t^2 + a1*t + e|^2 = 4(a2.a2)t^3 + 6(a2.a1)t^2 + 2(2(a2.e) + a1.a1)t + 2(a1.e).
    Vec3 e = a0_ - p;
    // On a straight, evenly spaced segment a2 is zero, so a and b vanish and the solver ends in
    // its linear case, the projection onto the line. With control points at x = 0, 1, 2 and p =
    // (1.25, 3, 0), c = 2 and d = -0.5 give t = 0.25, the point (1.25, 0, 0).
    float a = Vec3::Dot(a2_, a2_) * 4.0f;
    float b = Vec3::Dot(a2_, a1_) * 6.0f;
    float c = (Vec3::Dot(a2_, e) * 2.0f + Vec3::Dot(a1_, a1_)) * 2.0f;
    float d = Vec3::Dot(a1_, e) * 2.0f;
    float x0;
    float x1;
    float x2;
    int count = Equations::SolveCubic(x0, x1, x2, a, b, c, d, kNearestEpsilon);

    float lo = -0.5f - tEpsilon;
    float hi = tEpsilon + 0.5f;
    // False for a root that is not a number.
    auto inRange = [lo, hi](float t) { return lo <= t && t <= hi; };

    // The nearer of two stationary points in range; the first wins a tie.
    auto takeNearer = [&](float first, float second) {
        float best = engine::Mathf::kMax;
        bool found = false;
        if (inRange(first)) {
            tOut = first;
            nearestOut = EvaluatePosition(first);
            best = (nearestOut - p).SqrLength();
            found = true;
        }
        if (inRange(second)) {
            Vec3 position = EvaluatePosition(second);
            if ((position - p).SqrLength() < best) {
                nearestOut = position;
                tOut = second;
                found = true;
            }
        }
        // Evaluated once, after the choice, so the tangent belongs to the root that won.
        if (found) {
            tangentOut = EvaluateTangent(tOut);
        }
        return found;
    };

    switch (count) {
        case 1:
            if (!inRange(x0)) {
                return false;
            }
            nearestOut = EvaluatePosition(x0);
            tangentOut = EvaluateTangent(x0);
            tOut = x0;
            return true;
        // Two roots can come from the quadratic fallback, which writes a double root twice; the
        // strict comparison then keeps the first.
        case 2: return takeNearer(x0, x1);
        // The solver promises no order, so sorting is what puts the outer two roots in x0 and x2.
        case 3:
            // The middle stationary point is the local maximum of the distance.
            Sort(x0, x1, x2);
            return takeNearer(x0, x2);
        default: return false;
    }
}

float QuadraticBSpline3::ConvertLengthToT(float length) const {
    float n = static_cast<float>(lengthTable_.size());
    float prev = 0.0f;
    for (std::size_t i = 0; i < lengthTable_.size(); ++i) {
        if (length < lengthTable_[i]) {
            // The earlier entries were not above length, so for a length of zero or more the
            // divisor is positive. With the table {1, 3} and length 2, i is 1 and ((2 - 1) / (3 -
            // 1) + 1) / 2 - 0.5 = 0.25.
            return ((length - prev) / (lengthTable_[i] - prev) + static_cast<float>(i)) / n - 0.5f;
        }
        prev = lengthTable_[i];
    }
    return 0.5f;
}

std::string QuadraticBSpline3::ToString() const {
    return detail::FormatF3(a2_) + "*t^2 + " + detail::FormatF3(a1_) + "*t + " + detail::FormatF3(a0_);
}

// Trapezoid rule over the speed |P'(t)| in div equal steps.
void QuadraticBSpline3::MakePathLengthTable(int div) {
    lengthTable_.assign(static_cast<std::size_t>(div), 0.0f);
    float step = 1.0f / static_cast<float>(div);
    float prev = EvaluateTangentLength(-0.5f);
    float sum = 0.0f;
    for (int i = 1; i <= div; ++i) {
        // Computed from i rather than by adding up step, so that the last sample falls exactly on
        // t = 0.5 without accumulated rounding.
        float cur = EvaluateTangentLength(static_cast<float>(i) / static_cast<float>(div) - 0.5f);
        sum += step * ((prev + cur) * 0.5f);
        // Speeds are not negative, so the entries never decrease, which the search in
        // ConvertLengthToT relies on.
        lengthTable_[static_cast<std::size_t>(i - 1)] = sum;
        prev = cur;
    }
}

float QuadraticBSpline3::EvaluateTangentLength(float t) const { return EvaluateTangent(t).Length(); }

Vec3 QuadraticBSpline3::EvaluatePosition(float t) const { return (a2_ * t + a1_) * t + a0_; }

Vec3 QuadraticBSpline3::EvaluateTangent(float t) const {
    Vec3 v = (a2_ * 2.0f) * t + a1_;
    if (v.SqrLength() != 0.0f) {
        return v;
    }
    // Where the derivative vanishes, the central difference still gives the direction of travel.
    return (EvaluatePosition(t + 0.01f) - EvaluatePosition(t - 0.01f)) / 0.02f;
}

void QuadraticBSpline3::MakeBoundingSphere(Vec3& center, float& radius, const Vec3& p0, const Vec3& p1) {
    center = (p0 + p1) * 0.5f;
    radius = (p0 - p1).Length() * 0.5f;
}

// The smallest of the three edge spheres that hold the third point and the circumscribed sphere;
// among equal radii the earliest candidate stays.
void QuadraticBSpline3::MakeBoundingSphere(Vec3& center, float& radius, const Vec3& p0, const Vec3& p1,
                                           const Vec3& p2) {
    // Starts at the largest float so that the first sphere that qualifies replaces it. In an acute
    // triangle no edge sphere holds the third point, and the circumscribed sphere is taken.
    radius = engine::Mathf::kMax;
    center = Vec3{};

    const Vec3* edges[3][3] = {{&p0, &p1, &p2}, {&p1, &p2, &p0}, {&p2, &p0, &p1}};
    for (const auto& [from, to, other] : edges) {
        Vec3 edgeCenter;
        float edgeRadius;
        MakeBoundingSphere(edgeCenter, edgeRadius, *from, *to);
        if ((*other - edgeCenter).SqrLength() <= edgeRadius * edgeRadius && edgeRadius < radius) {
            center = edgeCenter;
            radius = edgeRadius;
        }
    }

    Vec3 a = p1 - p0;
    Vec3 b = p2 - p0;
    float aa = Vec3::Dot(a, a);
    float bb = Vec3::Dot(b, b);
    float ab = Vec3::Dot(a, b);
    float den = (aa * bb - ab * ab) * 2.0f;
    // Zero when the points are collinear or coincide, where no circumscribed sphere exists; the
    // sphere over the longest edge already holds all three points then.
    if (den != 0.0f) {
        // o is the offset from p0 to the circumcentre, as far from p0 as from p1 and p2. For a =
        // (2, 0, 0) and b = (1, 2, 0), den is 32 and the weights are 0.3125 and 0.375, so o = (1,
        // 0.75, 0) with length 1.25.
        Vec3 o = a * ((aa * bb - bb * ab) / den) + b * ((aa * bb - aa * ab) / den);
        float circumRadius = o.Length();
        if (circumRadius < radius) {
            center = p0 + o;
            radius = circumRadius;
        }
    }
}

// Three compare-and-swap steps are enough for three values: 1, 2, 3 becomes 2, 1, 3, then 2, 3, 1,
// then 3, 2, 1.
void QuadraticBSpline3::Sort(float& x0, float& x1, float& x2) {
    if (x1 > x0) {
        std::swap(x0, x1);
    }
    if (x2 > x1) {
        std::swap(x1, x2);
    }
    if (x1 > x0) {
        std::swap(x0, x1);
    }
}

}  // namespace Brisko

#pragma once

#include <string>
#include <vector>

#include "platform/core/Vec3.h"

namespace Brisko {

/// One segment of a uniform quadratic B-spline in space, P(t) = a2*t^2 + a1*t + a0 for t in
/// [-0.5, 0.5], built from three consecutive control points p0, p1, p2. It runs from (p0 + p1) / 2
/// to (p1 + p2) / 2; neighbouring segments meet with equal position and first derivative. Carries a
/// bounding sphere of its control points and a table of arc length over the parameter.
class QuadraticBSpline3 {
public:
    /// pathLengthCalculationDivision: the number of equal parameter steps of the length table.
    /// Throws std::invalid_argument if it is below 1.
    QuadraticBSpline3(const engine::Vec3& p0, const engine::Vec3& p1, const engine::Vec3& p2,
                      int pathLengthCalculationDivision);

    engine::Vec3 Evaluate(float t) const;
    /// Position and tangent (the derivative, not normalised) at t.
    void Evaluate(engine::Vec3& positionOut, engine::Vec3& tangentOut, float t) const;
    /// Change of the unit tangent per unit of parameter (not of arc length) across [t - dt/2, t + dt/2].
    float EvaluateCurvature(float t, float dt) const;
    /// The stationary point of the distance to p nearest to p whose parameter lies in
    /// [-0.5 - tEpsilon, 0.5 + tEpsilon], found by solving the cubic derivative of the squared
    /// distance. The segment's ends are not candidates. False when no stationary point lies in range;
    /// the outputs then keep their presets: the point and tangent at t = 0 and tOut = kLowest.
    bool GetNearest(engine::Vec3& nearestOut, engine::Vec3& tangentOut, float& tOut, const engine::Vec3& p,
                    float tEpsilon) const;
    /// The parameter at which the arc length from t = -0.5 reaches length, linear within each step of
    /// the length table; 0.5 at or beyond Length(), below -0.5 for a negative length.
    float ConvertLengthToT(float length) const;
    /// Arc length from t = -0.5 to t = 0.5 (trapezoid rule over the length table's steps).
    float Length() const { return lengthTable_.back(); }
    /// "{a2}*t^2 + {a1}*t + {a0}", each vector as "(x, y, z)" with three decimals.
    std::string ToString() const;

    /// A sphere that holds the three control points, and so the whole segment.
    engine::Vec3 boundingSphereCenter;
    float boundingSphereRadius = 0.0f;

private:
    void MakePathLengthTable(int div);
    float EvaluateTangentLength(float t) const;
    engine::Vec3 EvaluatePosition(float t) const;
    engine::Vec3 EvaluateTangent(float t) const;
    engine::Vec3 EvaluatePositionT0() const { return a0_; }
    engine::Vec3 EvaluateTangentT0() const { return a1_; }

    static void MakeBoundingSphere(engine::Vec3& center, float& radius, const engine::Vec3& p0, const engine::Vec3& p1);
    static void MakeBoundingSphere(engine::Vec3& center, float& radius, const engine::Vec3& p0, const engine::Vec3& p1,
                                   const engine::Vec3& p2);
    /// Reorders so that x0 >= x1 >= x2.
    static void Sort(float& x0, float& x1, float& x2);

    engine::Vec3 a2_;
    engine::Vec3 a1_;
    engine::Vec3 a0_;
    /// Entry k: arc length from t = -0.5 to t = -0.5 + (k + 1) / division.
    std::vector<float> lengthTable_;
};

}  // namespace Brisko

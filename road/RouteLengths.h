#pragma once

#include <cstddef>
#include <vector>

#include "road/DynamicRoad.h"

/// Distances along a road's route: where each curve of the chain starts (the sum of the curve
/// lengths before it) and how far from the route's start a road place lies. Taken once from the
/// road's curves, which do not change after Generate.
class RouteLengths {
public:
    RouteLengths() = default;
    explicit RouteLengths(const DynamicRoad& road);

    std::size_t CurveCount() const { return curveStart_.size(); }
    float CurveStart(std::size_t i) const { return curveStart_[i]; }
    float CurveLength(std::size_t i) const { return curveLength_[i]; }
    /// Route length from the first curve's start (t = -0.5) to the place; 0 for a place outside
    /// the chain.
    float Along(const DynamicRoad::PointInfo& place) const;

private:
    std::vector<float> curveStart_;
    std::vector<float> curveLength_;
};

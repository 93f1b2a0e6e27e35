#pragma once

#include <cstddef>
#include <vector>

#include "road/DynamicRoad.h"

/// Distances along a road's route: where each curve of the chain starts (the sum of the curve
/// lengths before it), how far from the route's start a road place lies, and where the floor's
/// gaps are. Taken once from the road, which does not change after Generate.
class RouteLengths {
public:
    /// A stretch of route without floor, from and to route lengths.
    struct Gap {
        float from = 0.0f;
        float to = 0.0f;
    };

    RouteLengths() = default;
    explicit RouteLengths(const DynamicRoad& road);

    std::size_t CurveCount() const { return curveStart_.size(); }
    float CurveStart(std::size_t i) const { return curveStart_[i]; }
    /// Route length from the first curve's start (t = -0.5) to the place; 0 for a place outside
    /// the chain.
    float Along(const DynamicRoad::PointInfo& place) const;
    /// The gaps between the road's floor stretches, and after the last one when end points close the
    /// road, in road order.
    const std::vector<Gap>& Gaps() const { return gaps_; }

private:
    /// Route length to the middle (t = 0) of curve i, where stretches of floor start and stop.
    float Middle(int i) const;

    std::vector<float> curveStart_;
    std::vector<float> curveLength_;
    std::vector<Gap> gaps_;
};

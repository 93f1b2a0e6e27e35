/*
 * Lays the road's curves end to end and turns a curve index with its t, or a break between floor
 * stretches, into one distance from the route's start.
 */
#include "road/RouteLengths.h"

RouteLengths::RouteLengths(const DynamicRoad& road) {
    float length = 0.0f;
    for (const auto& curve : road.GetCurves()) {
        curveStart_.push_back(length);
        curveLength_.push_back(curve->Length());
        length += curve->Length();
    }
    const auto& stretches = road.FloorStretches();
    // k + 1 < size() also holds off an empty list, where size() - 1 would wrap round.
    for (std::size_t k = 0; k + 1 < stretches.size(); ++k)
        gaps_.push_back({Middle(stretches[k].last), Middle(stretches[k + 1].first)});
    const int lastCurve = static_cast<int>(curveStart_.size()) - 1;
    if (!stretches.empty() && stretches.back().last < lastCurve)
        gaps_.push_back({Middle(stretches.back().last), Middle(lastCurve)});
}

float RouteLengths::Along(const DynamicRoad::PointInfo& place) const {
    const auto i = static_cast<std::size_t>(place.intervalIndex);
    if (place.intervalIndex < 0 || i >= curveStart_.size()) return 0.0f;
    // Length is taken as proportional to t: start 30, length 20 and t = 0.25 give 30 + 0.75 * 20 =
    // 45.
    return curveStart_[i] + (place.intervalT + 0.5f) * curveLength_[i];
}

float RouteLengths::Middle(int i) const {
    const auto k = static_cast<std::size_t>(i);
    return curveStart_[k] + 0.5f * curveLength_[k];
}

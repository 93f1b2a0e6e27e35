#include "road/RouteLengths.h"

RouteLengths::RouteLengths(const DynamicRoad& road) {
    float length = 0.0f;
    for (const auto& curve : road.GetCurves()) {
        curveStart_.push_back(length);
        curveLength_.push_back(curve->Length());
        length += curve->Length();
    }
}

float RouteLengths::Along(const DynamicRoad::PointInfo& place) const {
    const auto i = static_cast<std::size_t>(place.intervalIndex);
    if (place.intervalIndex < 0 || i >= curveStart_.size()) return 0.0f;
    return curveStart_[i] + (place.intervalT + 0.5f) * curveLength_[i];
}

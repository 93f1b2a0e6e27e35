/*
 * Turns a generated road into an evenly numbered list of samples and ties placed things to it by
 * index. SampleRoute has to fill the list first, since the other methods search or sum over it.
 */
#include "tests/levels/LevelSurvey.h"

#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "road/DynamicRoad.h"
#include "road/RoadPoint.h"

namespace {

float PlanDistance(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

std::vector<LevelSurvey::Sample> LevelSurvey::SampleRoute(const DynamicRoad& road, float step) {
    const std::vector<RoadPoint*> points = road.pointsRoot->GetComponentsInChildren<RoadPoint>(true);
    const auto& curves = road.GetCurves();
    const int n = static_cast<int>(curves.size());
    std::vector<Sample> samples;
    for (int i = 0; i < n; ++i) {
        // The route runs from the first point (t = 0 of the first curve) to the last.
        const float t0 = i == 0 ? 0.0f : -0.5f;
        // Inner curves run from -0.5 to 0.5, while the first and last contribute only their inner
        // halves.
        const float t1 = i == n - 1 ? 0.0f : 0.5f;
        // A full curve of length 12 at step 0.5 gets 24 intervals, half of it 12. At least one is
        // kept, as count is a divisor below.
        const int count = std::max(1, static_cast<int>(std::ceil(curves[i]->Length() * (t1 - t0) / step)));
        // A curve's end is the next one's start, so only the last curve adds its end.
        const int last = i == n - 1 ? count : count - 1;
        for (int k = 0; k <= last; ++k) {
            const float t = t0 + (t1 - t0) * static_cast<float>(k) / static_cast<float>(count);
            Sample s;
            s.position = curves[i]->Evaluate(t);
            s.width = points[i]->WidthCurve()->Evaluate(t);
            s.onFloor = road.HasFloor(i, t);
            // Adds straight distances in space, climbs included, unlike PlanArc.
            if (!samples.empty()) s.arc = samples.back().arc + (s.position - samples.back().position).Length();
            samples.push_back(s);
        }
    }
    return samples;
}

int LevelSurvey::NearestSample(const engine::Vec3& position) const {
    int best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (int i = 0; i < static_cast<int>(samples.size()); ++i) {
        const float d = (samples[i].position - position).Length();
        // On a tie the earlier sample wins.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

void LevelSurvey::Place(std::vector<Placed>& list, const std::string& thing, const engine::Vec3& position) const {
    list.push_back({thing, position, NearestSample(position)});
}

float LevelSurvey::PlanArc(int from, int to) const {
    float sum = 0.0f;
    // Gives 0 unless from is before to.
    for (int i = from; i < to; ++i) sum += PlanDistance(samples[i].position, samples[i + 1].position);
    return sum;
}

/*
 * Judges a surveyed route by geometry and simple ballistics and reports each broken rule as a
 * readable message; an empty list means the level passes. The checks work on the route samples,
 * ordered by arc, and on items and goals that point at a sample by index. Heights are those of the
 * road's surface, with its body reaching down by the survey's thickness. CheckCrossings builds on
 * FindCrossings and TallestCrayon, CheckGaps hands each landing to CheckLanding, and CheckRun
 * takes the crayon's length from TallestCrayon and subtracts wear.
 */
#include "tests/levels/LevelRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// 180 / pi: multiplying turns radians into degrees, dividing turns degrees into radians.
constexpr float kDegrees = 57.29578f;

// Ignores height, so a point straight above another is at distance 0.
float PlanDistance(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

/// "(x, z)" with one decimal.
std::string Where(float x, float z) {
    // One decimal, so (12.34, -5.67) reads "(12.3, -5.7)".
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", x, z);
    return text;
}

std::string Where(const engine::Vec3& p) { return Where(p.x, p.z); }

// Rounding affects the text only. A value of 2.04 over a limit of 2 is a fault although both print
// as "2.0".
std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

/// Stretches closer along the route than this are neighbours, not a pass over each other.
float NeighbourArc(const LevelSurvey& survey, int a, int b) {
    // Twice the wider road: widths of 6 and 5 give 12 units. Without this limit, samples next to
    // each other would count as overlapping.
    return 2.0f * std::max(survey.samples[a].width, survey.samples[b].width);
}

/// Unit plan direction of the route over `arc` units from sample k (backwards when negative).
engine::Vec3 PlanHeading(const std::vector<LevelSurvey::Sample>& s, int k, float arc) {
    // Walks away from k until the arc is covered or the route ends. With samples 0.5 apart and arc
    // -2 it stops four samples back.
    int other = k;
    const int n = static_cast<int>(s.size());
    while (arc < 0.0f ? other > 0 && s[k].arc - s[other].arc < -arc : other + 1 < n && s[other].arc - s[k].arc < arc) {
        other += arc < 0.0f ? -1 : 1;
    }
    // Ordering the two indices makes the result point along the direction of travel even when the
    // walk went backwards.
    const engine::Vec3 from = s[std::min(k, other)].position;
    const engine::Vec3 to = s[std::max(k, other)].position;
    return engine::Vec3{to.x - from.x, 0.0f, to.z - from.z}.Normalized();
}

float PlanTurnDegrees(const engine::Vec3& a, const engine::Vec3& b) {
    // The cross and dot products give the signed angle and abs drops the side, so the result runs
    // from 0 to 180. Directions (1, 0) and (0, 1) in x and z give 90.
    return std::abs(std::atan2(a.x * b.z - a.z * b.x, a.x * b.x + a.z * b.z)) * kDegrees;
}

/// Road this long after a gap is where a rider flying over it touches down.
constexpr float kLandingStretch = 20.0f;

}  // namespace

// Flies five parallel paths spread across the road's width off the edge and finds where each meets
// the landing road. Returns a message for the first path that comes down too far from the centre,
// or an empty string.
std::string LevelRules::CheckLanding(const LevelSurvey& survey, int edge, int landing, float planSpeed,
                                     float riseSpeed) {
    const auto& s = survey.samples;
    const int n = static_cast<int>(s.size());
    // Becomes the last sample of unbroken floor within kLandingStretch of the landing, so a
    // further gap ends the stretch.
    int last = landing;
    while (last + 1 < n && s[last + 1].onFloor && s[last + 1].arc - s[landing].arc < kLandingStretch) ++last;
    const engine::Vec3 heading = PlanHeading(s, edge, -2.0f);
    // Quarter turn in plan: a heading of (0, 0, 1) gives (1, 0, 0), so a negative side lies to the
    // left.
    const engine::Vec3 right{heading.z, 0.0f, -heading.x};
    const float reach = s[edge].width * 0.5f - kGapEdgeMargin;
    // The narrowest width on the stretch sets the limit for all of it, which is on the strict side
    // where the road widens.
    const float allowed = [&] {
        float least = s[landing].width;
        for (int k = landing; k <= last; ++k) least = std::min(least, s[k].width);
        return least * 0.5f - kGapEdgeMargin;
    }();
    constexpr float kStep = 0.005f;
    for (const float side : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}) {
        const engine::Vec3 start = s[edge].position + right * (side * reach);
        // Steps of 5 ms, ended after 3 s so that a path meeting no road cannot loop for ever.
        for (float time = kStep; time < 3.0f; time += kStep) {
            const engine::Vec3 at = start + heading * (planSpeed * time);
            const float height = s[edge].position.y + riseSpeed * time - 0.5f * kGravity * time * time;
            // The nearest place on the landing stretch's centre line, in plan.
            float best = std::numeric_limits<float>::max();
            float surface = 0.0f;
            bool beyondEdge = false;
            for (int k = landing; k < last; ++k) {
                const engine::Vec3 a = s[k].position;
                const engine::Vec3 b = s[k + 1].position;
                const float dx = b.x - a.x;
                const float dz = b.z - a.z;
                // Position of the rider's projection on the segment, 0 at a and 1 at b. The lower
                // bound on the divisor avoids dividing by zero when two samples coincide in plan.
                const float along = ((at.x - a.x) * dx + (at.z - a.z) * dz) / std::max(dx * dx + dz * dz, 1e-12f);
                const float u = std::clamp(along, 0.0f, 1.0f);
                const float d = std::hypot(a.x + dx * u - at.x, a.z + dz * u - at.z);
                if (d < best) {
                    best = d;
                    surface = a.y + (b.y - a.y) * u;
                    // Ahead of the landing the nearest point is the clamped start of the first
                    // segment, where along is negative. Without this flag a rider still over the
                    // gap and below that height would count as landed.
                    beyondEdge = k > landing || along >= 0.0f;
                }
            }
            // Still over the gap or above the surface, so the flight goes on.
            if (!beyondEdge || height > surface) continue;
            // The 0.01 absorbs rounding, so a touchdown right at the limit passes.
            if (best > allowed + 0.01f) {
                return "a rider leaving " + Number(std::abs(side * reach)) + (side < 0.0f ? " left" : " right") +
                       " of the centre touches down " + Number(best) + " from the landing road's centre (at most " +
                       Number(allowed) + ")";
            }
            // This path has landed within the limit; the next one is tried.
            break;
        }
    }
    return {};
}

// Intersects each route segment with the later ones in plan. Upper and lower in a result are the
// indices of the samples at which the two segments begin.
std::vector<LevelRules::Crossing> LevelRules::FindCrossings(const LevelSurvey& survey) {
    std::vector<Crossing> crossings;
    const auto& s = survey.samples;
    const int n = static_cast<int>(s.size());
    for (int a = 0; a + 1 < n; ++a) {
        const engine::Vec3 p = s[a].position;
        const engine::Vec3 q = s[a + 1].position;
        // Segments a and a + 1 share a sample and would meet there, so the search starts two
        // further on.
        for (int b = a + 2; b + 1 < n; ++b) {
            if (s[b].arc - s[a].arc < NeighbourArc(survey, a, b)) continue;
            const engine::Vec3 r = s[b].position;
            const engine::Vec3 t = s[b + 1].position;
            const float d = (q.x - p.x) * (t.z - r.z) - (q.z - p.z) * (t.x - r.x);
            // The cross product of the two directions is close to zero for parallel segments,
            // which have no single meeting point.
            if (std::abs(d) < 1e-9f) continue;
            // u and v are the fractions along the two segments. For (0, 0) to (2, 0) and (1, -1)
            // to (1, 1) in x and z, d is 4 and both are 0.5, so they cross at (1, 0).
            const float u = ((r.x - p.x) * (t.z - r.z) - (r.z - p.z) * (t.x - r.x)) / d;
            const float v = ((r.x - p.x) * (q.z - p.z) - (r.z - p.z) * (q.x - p.x)) / d;
            // Leaving out 1 gives a hit exactly on a sample to the segment that starts there, so
            // it is not reported twice.
            if (u < 0.0f || u >= 1.0f || v < 0.0f || v >= 1.0f) continue;
            Crossing c;
            c.x = p.x + (q.x - p.x) * u;
            c.z = p.z + (q.z - p.z) * u;
            // At equal heights the earlier stretch counts as the upper one.
            const bool firstIsUpper = s[a].position.y >= s[b].position.y;
            c.upper = firstIsUpper ? a : b;
            c.lower = firstIsUpper ? b : a;
            const float first = std::atan2(q.x - p.x, q.z - p.z);
            const float second = std::atan2(t.x - r.x, t.z - r.z);
            // Folds the difference so that the direction of travel does not matter: headings of 10
            // and 170 degrees differ by 160, which becomes 20. The angle stays between 0 and 90.
            const float between = std::abs(std::remainder(first - second, 3.14159265f));
            c.angle = std::min(between, 3.14159265f - between) * kDegrees;
            crossings.push_back(c);
        }
    }
    return crossings;
}

// Start length plus 1 for each item placed at or before the sample. Wear is not subtracted, so
// this is the upper bound that clearances need; CheckRun takes the wear off itself.
float LevelRules::TallestCrayon(const LevelSurvey& survey, int sample) {
    float length = kStartLength;
    for (const auto& item : survey.items) {
        if (item.sample <= sample) length += 1.0f;
    }
    return length;
}

std::vector<std::string> LevelRules::CheckCrossings(const LevelSurvey& survey) const {
    std::vector<std::string> faults;
    const std::string& level = survey.name;
    const auto& s = survey.samples;
    const std::vector<Crossing> crossings = FindCrossings(survey);
    // A route without crossings is a fault in itself; the loops below then only look for
    // overlapping stretches.
    if (crossings.empty()) faults.push_back(level + ": the route never crosses itself");

    for (std::size_t i = 0; i < crossings.size(); ++i) {
        const Crossing& c = crossings[i];
        const float upperWidth = s[c.upper].width;
        // Length of the path under the upper road divided by the speed. At width 6, speed 10 and
        // 30 degrees that is 6 / 0.5 / 10 = 1.2 s, against 0.6 s at a right angle. Angles below 1
        // degree count as 1 so that the sine never reaches zero.
        const float hidden = upperWidth / std::sin(std::max(c.angle, 1.0f) / kDegrees) / tuning_.zSpeed;
        if (hidden > kMaxHiddenSeconds) {
            faults.push_back(level + ": crossing at " + Where(c.x, c.z) + ": the rider is under the upper road for " +
                             Number(hidden) + " s (at most " + Number(kMaxHiddenSeconds) + " s)");
        }
        // Starting at i + 1 compares each pair once.
        for (std::size_t j = i + 1; j < crossings.size(); ++j) {
            const float apart = std::hypot(c.x - crossings[j].x, c.z - crossings[j].z);
            const float least = std::max(s[c.upper].width, s[crossings[j].upper].width);
            if (apart < least) {
                faults.push_back(level + ": crossings at " + Where(c.x, c.z) + " and " +
                                 Where(crossings[j].x, crossings[j].z) + " are " + Number(apart) +
                                 " apart, closer than the road's width " + Number(least));
            }
        }
    }

    // Every pair of samples whose roads overlap in plan, far apart along the route: the worst one
    // per place is reported, at the crossing it belongs to when there is one.
    struct Worst {
        // How much clearance is lacking; 0 marks a place with no fault.
        float shortfall = 0.0f;
        float clearance = 0.0f;
        float needed = 0.0f;
        engine::Vec3 place;
    };
    // One slot per crossing and a last one for overlaps that lie near none of them.
    std::vector<Worst> worst(crossings.size() + 1);
    const int n = static_cast<int>(s.size());
    for (int a = 0; a < n; ++a) {
        for (int b = a + 1; b < n; ++b) {
            if (s[b].arc - s[a].arc < NeighbourArc(survey, a, b)) continue;
            // Two roads overlap in plan when their centres are closer than the sum of their half
            // widths: widths 6 and 4 touch at 5.
            if (PlanDistance(s[a].position, s[b].position) >= (s[a].width + s[b].width) * 0.5f) continue;
            const int upper = s[a].position.y >= s[b].position.y ? a : b;
            const int lower = upper == a ? b : a;
            const float clearance = s[upper].position.y - s[lower].position.y;
            // The crayon is measured at the lower sample, because that is where the rider passes
            // underneath. Thickness is added because clearance runs from surface to surface while
            // the upper road's underside hangs lower.
            const float needed = TallestCrayon(survey, lower) + kFigureHeight + survey.thickness;
            if (clearance >= needed) continue;
            const engine::Vec3 place = (s[a].position + s[b].position) * 0.5f;
            // Starts at the spare slot and moves to the nearest crossing, provided one lies within
            // the sum of the two widths.
            std::size_t slot = crossings.size();
            float nearest = (s[a].width + s[b].width);
            for (std::size_t k = 0; k < crossings.size(); ++k) {
                const float d = std::hypot(place.x - crossings[k].x, place.z - crossings[k].z);
                if (d < nearest) {
                    nearest = d;
                    slot = k;
                }
            }
            // Neighbouring sample pairs fail together, so only the largest shortfall per slot is
            // kept and one message comes out.
            if (needed - clearance > worst[slot].shortfall)
                worst[slot] = {needed - clearance, clearance, needed, place};
        }
    }
    for (std::size_t k = 0; k < worst.size(); ++k) {
        if (worst[k].shortfall <= 0.0f) continue;
        const std::string where = k < crossings.size() ? "crossing at " + Where(crossings[k].x, crossings[k].z)
                                                       : "stretches overlap at " + Where(worst[k].place);
        faults.push_back(level + ": " + where + ": clearance " + Number(worst[k].clearance) + " < " +
                         Number(worst[k].needed) + " needed");
    }
    return faults;
}

// The samples must not be empty, since the highest and lowest are dereferenced directly.
std::vector<std::string> LevelRules::CheckHeights(const LevelSurvey& survey) const {
    std::vector<std::string> faults;
    // The mask camera looks down, so its clip distances are subtracted from its height: at height
    // 100 with planes at 1 and 90 it covers heights from 99 down to 10.
    const float top = tuning_.maskCameraY - tuning_.maskNear;
    const float bottom = tuning_.maskCameraY - tuning_.maskFar;
    auto highest = std::max_element(survey.samples.begin(), survey.samples.end(),
                                    [](const auto& a, const auto& b) { return a.position.y < b.position.y; });
    auto lowest = std::min_element(survey.samples.begin(), survey.samples.end(),
                                   [](const auto& a, const auto& b) { return a.position.y < b.position.y; });
    if (highest->position.y >= top) {
        faults.push_back(survey.name + ": the route at " + Where(highest->position) + " is at height " +
                         Number(highest->position.y) + ", not below the mask camera's near plane at " + Number(top));
    }
    // The underside counts here, not the surface, so the whole body of the road stays in front of
    // the far plane.
    if (lowest->position.y - survey.thickness <= bottom) {
        faults.push_back(survey.name + ": the road at " + Where(lowest->position) + " reaches down to " +
                         Number(lowest->position.y - survey.thickness) + ", beyond the mask camera's far plane at " +
                         Number(bottom));
    }
    // Limits the total height difference regardless of where the camera stands.
    const float range = highest->position.y - lowest->position.y;
    if (range > kMaxHeightRange) {
        faults.push_back(survey.name + ": the route falls " + Number(range) + " from " + Where(highest->position) +
                         " to " + Where(lowest->position) + " (at most " + Number(kMaxHeightRange) + ")");
    }
    return faults;
}

std::vector<std::string> LevelRules::CheckGaps(const LevelSurvey& survey) const {
    std::vector<std::string> faults;
    const auto& s = survey.samples;
    const int n = static_cast<int>(s.size());
    // Begins at 1 and stops before the last sample because the body reads both edge - 1 and edge +
    // 1.
    for (int edge = 1; edge + 1 < n; ++edge) {
        // Passes only the last floor sample before a gap.
        if (!s[edge].onFloor || s[edge + 1].onFloor) continue;
        int landing = edge + 1;
        while (landing < n && !s[landing].onFloor) ++landing;
        const std::string where = survey.name + ": gap at " + Where(s[edge].position) + ": ";
        if (landing == n) {
            faults.push_back(where + "the road never starts again");
            // With no far side there is nothing left to measure, and no later gap can follow.
            break;
        }
        const float length = survey.PlanArc(edge, landing);
        if (length > tuning_.zSpeed * kMaxGapSeconds) {
            faults.push_back(where + Number(length) + " long, more than " + Number(kMaxGapSeconds) +
                             " s of flight at the tuned speed");
        }
        // The rider leaves the edge at the tuned speed along the road and falls freely from there.
        const engine::Vec3 heading = (s[edge].position - s[edge - 1].position).Normalized();
        const float planSpeed = tuning_.zSpeed * std::hypot(heading.x, heading.z);
        const float riseSpeed = tuning_.zSpeed * heading.y;
        // Height of the free-falling rider above sample k, with the time taken from the plan
        // distance since the edge.
        auto riderHeight = [&](int k) {
            const float time = survey.PlanArc(edge, k) / planSpeed;
            return s[edge].position.y + riseSpeed * time - 0.5f * kGravity * time * time;
        };
        for (int k = edge + 1; k < landing; ++k) {
            // Samples continue across the gap, so the fall is compared with the line the road
            // would follow. The margin reports a fault a little before the full death depth.
            if (riderHeight(k) < s[k].position.y - kDeathDepth + kLandingMargin) {
                faults.push_back(where + "the rider falls more than " + Number(kDeathDepth) +
                                 " below the road's line at " + Where(s[k].position));
                // One message per gap is enough, as later samples would mostly repeat it.
                break;
            }
        }
        // Compares the last 2 units before the edge with the first 2 after the landing, which
        // evens out a kink in a single segment.
        const float turn = PlanTurnDegrees(PlanHeading(s, edge, -2.0f), PlanHeading(s, landing, 2.0f));
        if (turn > kMaxGapTurnDegrees) {
            faults.push_back(where + "the road turns " + Number(turn) + " degrees across it (at most " +
                             Number(kMaxGapTurnDegrees) + ")");
        }
        const std::string landingFault = CheckLanding(survey, edge, landing, planSpeed, riseSpeed);
        if (!landingFault.empty()) faults.push_back(where + landingFault);
        // Fall and drop both count downwards from the edge. With the edge at 10 and the far side
        // at 7 the drop is 3, so a fall of 2.5 passes only if the margin is at most 0.5.
        const float fall = s[edge].position.y - riderHeight(landing);
        const float drop = s[edge].position.y - s[landing].position.y;
        if (fall + kLandingMargin > drop) {
            faults.push_back(where + Number(length) + " long: the rider falls " + Number(fall) +
                             " on the way, but the far side is only " + Number(drop) + " lower (" +
                             Number(kLandingMargin) + " to spare needed)");
        }
        // The loop's increment moves on to the landing sample itself, which may already be the
        // edge of the next gap.
        edge = landing - 1;
    }
    return faults;
}

// Checks the placing of items and goal, the length of the run and the crayon left along it.
// Samples must be present and each placed object must hold a valid sample index.
std::vector<std::string> LevelRules::CheckRun(const LevelSurvey& survey) const {
    std::vector<std::string> faults;
    const auto& s = survey.samples;
    const std::string& level = survey.name;
    // The height test matters where the route crosses itself: there an object can be close in plan
    // to a road it does not lie on.
    auto onRoad = [&](const LevelSurvey::Placed& p) {
        const auto& at = s[p.sample];
        return at.onFloor && PlanDistance(at.position, p.position) <= at.width * 0.5f &&
               std::abs(at.position.y - p.position.y) < 0.5f;
    };
    for (const auto& item : survey.items) {
        if (!onRoad(item))
            faults.push_back(level + ": item '" + item.name + "' at " + Where(item.position) + " is not on the road");
    }
    if (survey.goals.size() != 1) {
        faults.push_back(level + ": " + std::to_string(survey.goals.size()) + " goals, not one");
        // The remaining checks measure from the goal, so they need exactly one.
        return faults;
    }
    const auto& goal = survey.goals.front();
    if (!onRoad(goal)) faults.push_back(level + ": the goal at " + Where(goal.position) + " is not on the road");
    float runOut = 0.0f;
    // Adds up the segments after the goal until the floor or the route ends.
    for (int k = goal.sample; k + 1 < static_cast<int>(s.size()) && s[k + 1].onFloor; ++k) {
        runOut += (s[k + 1].position - s[k].position).Length();
    }
    if (runOut < kMinRunOut) {
        faults.push_back(level + ": only " + Number(runOut) + " of road after the goal (at least " +
                         Number(kMinRunOut) + ")");
    }

    // Arc divided by speed: 300 units at speed 10 last 30 s. Flight over gaps is timed at the same
    // speed.
    const float seconds = s[goal.sample].arc / tuning_.zSpeed;
    if (seconds < kMinRunSeconds || seconds > kMaxRunSeconds) {
        faults.push_back(level + ": a run lasts " + Number(seconds) + " s at the tuned speed, not " +
                         Number(kMinRunSeconds) + " to " + Number(kMaxRunSeconds) + " s");
    }

    // The ideal line: every item collected where it lies, the crayon worn on the floor only.
    float wear = 0.0f;
    for (int k = 0; k <= goal.sample; ++k) {
        // Both ends must have floor, so segments leading into, across and out of a gap cost no
        // crayon.
        if (k > 0 && s[k].onFloor && s[k - 1].onFloor) {
            // Wear is length lost per unit travelled: a rate of 0.02 over a segment of 0.5 takes
            // 0.01.
            wear += tuning_.shorteningSpeed * (s[k].position - s[k - 1].position).Length();
        }
        // An item counts from its own sample on, so it can save a crayon that would run out right
        // there.
        const float length = TallestCrayon(survey, k) - wear;
        if (length < kMinCrayon) {
            faults.push_back(level + ": the crayon runs out at " + Where(s[k].position) + ": " + Number(length) +
                             " left on the ideal line (at least " + Number(kMinCrayon) + ")");
            // Stops at the first such place; otherwise the samples after it could repeat the same
            // message.
            return faults;
        }
        // The goal has its own limit, applied only after the general minimum has held up to this
        // sample.
        if (k == goal.sample && length < kMinCrayonAtGoal) {
            faults.push_back(level + ": only " + Number(length) +
                             " of crayon left at the goal for the finish (at least " + Number(kMinCrayonAtGoal) + ")");
        }
    }
    return faults;
}

// The largest piece must reach one limit and each piece another, so a single tiny piece below both
// yields two messages.
std::vector<std::string> LevelRules::CheckEnclosedAreas(const std::string& level, const std::vector<float>& areas) {
    std::vector<std::string> faults;
    // An empty list counts as area 0, because max_element would return the end iterator, which
    // must not be dereferenced.
    const float largest = areas.empty() ? 0.0f : *std::max_element(areas.begin(), areas.end());
    if (largest < kMinLargestArea) {
        faults.push_back(level + ": the route's outline encloses at most " + Number(largest) +
                         " square units (at least " + Number(kMinLargestArea) + ")");
    }
    for (float area : areas) {
        if (area < kMinPieceArea) {
            faults.push_back(level + ": the outline encloses a sliver of " + Number(area) + " square units (at least " +
                             Number(kMinPieceArea) + ")");
        }
    }
    return faults;
}

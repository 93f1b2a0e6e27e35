#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Physics.h"
#include "road/DynamicRoad.h"
#include "road/RouteLengths.h"
#include "tests/road/RoadFixture.h"

namespace {

using engine::Vec3;
using Stretch = DynamicRoad::FloorStretch;

/// Straight roads along z with points 10 apart, so curve i's middle lies 10 i + 5 along the route.
class RoadFloorTest : public RoadFixture {
protected:
    /// One point per character, 'E' an end point; each road on its own line of x, so rays meet only it.
    DynamicRoad& Straight(const std::string& flags) {
        const float x = 100.0f * static_cast<float>(roads_++);
        std::vector<Point> points;
        for (std::size_t i = 0; i < flags.size(); ++i)
            points.push_back({{x, 0, 10.0f * static_cast<float>(i)}, 13.0f, flags[i] == 'E'});
        DynamicRoad& road = MakeRoad(points);
        road.physicMaterial = std::make_shared<engine::PhysicMaterial>();
        road.Generate(false);
        return road;
    }

    static bool RayMeetsFloor(const Vec3& place) {
        for (const auto& hit : engine::Physics::RaycastAll(place + Vec3(0, 1, 0), Vec3::Down(), 2.0f))
            if (hit.collider->Name() == "GeneratedFloor") return true;
        return false;
    }

private:
    int roads_ = 0;
};

struct FloorCase {
    const char* flags;
    std::vector<Stretch> stretches;
    std::vector<RouteLengths::Gap> gaps;
};

const FloorCase kCases[] = {
    {"....", {{0, 3}}, {}},
    {".E.", {{0, 1}, {2, 2}}, {{15, 25}}},
    // A run of end points is one gap, up to the next ordinary point's middle.
    {".EE..", {{0, 1}, {3, 4}}, {{15, 35}}},
    {"E...", {{0, 0}, {1, 3}}, {{5, 15}}},
    // End points up to the last: the floor never starts again.
    {"..EE", {{0, 2}}, {{25, 35}}},
    {"...E", {{0, 3}}, {}},
    {".E.E..", {{0, 1}, {2, 3}, {4, 5}}, {{15, 25}, {35, 45}}},
};

TEST_F(RoadFloorTest, StretchesAndGapsFollowTheEndPoints) {
    for (const FloorCase& c : kCases) {
        SCOPED_TRACE(c.flags);
        const DynamicRoad& road = Straight(c.flags);
        EXPECT_EQ(road.FloorStretches(), c.stretches);
        const RouteLengths route(road);
        ASSERT_EQ(route.Gaps().size(), c.gaps.size());
        for (std::size_t k = 0; k < c.gaps.size(); ++k) {
            EXPECT_NEAR(route.Gaps()[k].from, c.gaps[k].from, 1e-3f);
            EXPECT_NEAR(route.Gaps()[k].to, c.gaps[k].to, 1e-3f);
        }
    }
}

// The mesh, the road's own answer and the route-length gaps say the same everywhere on the route.
TEST_F(RoadFloorTest, TheFloorMeshIsWhereTheRoadSaysTheFloorIs) {
    std::vector<const DynamicRoad*> roads;
    for (const FloorCase& c : kCases) roads.push_back(&Straight(c.flags));
    engine_.Step(0.02f);
    for (std::size_t r = 0; r < roads.size(); ++r) {
        SCOPED_TRACE(kCases[r].flags);
        const DynamicRoad& road = *roads[r];
        const RouteLengths route(road);
        const int n = static_cast<int>(road.GetCurves().size());
        for (int i = 0; i < n; ++i) {
            // Odd sixteenths: never on a stretch's end, never outside the route.
            for (int k = i == 0 ? 9 : 1; k <= (i == n - 1 ? 7 : 15); k += 2) {
                DynamicRoad::PointInfo place;
                place.intervalIndex = i;
                place.intervalT = static_cast<float>(k) / 16.0f - 0.5f;
                place.center = road.GetCurves()[static_cast<std::size_t>(i)]->Evaluate(place.intervalT);
                const bool floor = road.HasFloor(i, place.intervalT);
                const float along = route.Along(place);
                bool inGap = false;
                for (const auto& gap : route.Gaps()) inGap |= along >= gap.from && along <= gap.to;
                EXPECT_EQ(RayMeetsFloor(place.center), floor) << "curve " << i << " t " << place.intervalT;
                EXPECT_NE(inGap, floor) << "curve " << i << " t " << place.intervalT;
            }
        }
    }
}

TEST_F(RoadFloorTest, AStretchHasFloorUpToItsEnds) {
    const DynamicRoad& road = Straight(".E.");
    struct Probe {
        int curve;
        float t;
        bool floor;
    };
    const Probe probes[] = {
        {0, 0.0f, true},    {1, 0.0f, true}, {1, 0.01f, false},  {2, -0.5f, false},
        {2, -0.01f, false}, {2, 0.0f, true}, {0, -0.01f, false},
    };
    for (const Probe& p : probes) EXPECT_EQ(road.HasFloor(p.curve, p.t), p.floor) << p.curve << " " << p.t;
}

}  // namespace

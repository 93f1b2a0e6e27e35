/*
 * Checks the curves a DynamicRoad builds from the RoadPoints below its points root. Generate
 * collects the points, chains one curve per point and hands each point its own curve; positions,
 * widths and route points are then read back from the road. Other tests cover which points are
 * collected, reading settings from JSON, and the exceptions for too few points or no root.
 */
#include <gtest/gtest.h>

#include "platform/physics/PhysicMaterial.h"
#include "road/DynamicRoad.h"
#include "road/RoadPoint.h"
#include "tests/road/RoadFixture.h"

namespace {

using engine::Vec3;

using DynamicRoadCurvesTest = RoadFixture;

TEST_F(DynamicRoadCurvesTest, TwoPointRoadIsTwoStraightSegmentsThroughItsPoints) {
    DynamicRoad& r = MakeRoad({{{0, 0, 0}}, {{0, 0, 10}}});
    r.Generate(false);
    const auto& curves = r.GetCurves();
    ASSERT_EQ(curves.size(), 2u);
    // Each curve has its point at t = 0 and runs to the midpoints towards its neighbours at t =
    // -0.5 and 0.5. The end curves carry on in a straight line past the road, here to z = -5 and z
    // = 15.
    ExpectNear(curves[0]->Evaluate(-0.5f), {0, 0, -5});
    ExpectNear(curves[0]->Evaluate(0.0f), {0, 0, 0});
    ExpectNear(curves[0]->Evaluate(0.5f), {0, 0, 5});
    ExpectNear(curves[1]->Evaluate(-0.5f), {0, 0, 5});
    ExpectNear(curves[1]->Evaluate(0.0f), {0, 0, 10});
    ExpectNear(curves[1]->Evaluate(0.5f), {0, 0, 15});
    // The route has the first point, the joint between the two curves and the last point.
    auto route = r.GetRoutePoints();
    ASSERT_EQ(route.size(), 3u);
    ExpectNear(route[0], {0, 0, 0});
    ExpectNear(route[1], {0, 0, 5});
    ExpectNear(route[2], {0, 0, 10});
    EXPECT_EQ(r.MaxWidth(), 13.0f);

    // Each point holds the very segments of the chain.
    auto points = pointsRoot_->GetComponentsInChildren<RoadPoint>();
    // Comparing by index works because the points are listed in the same order as the chain.
    for (std::size_t i = 0; i < points.size(); ++i) EXPECT_EQ(points[i]->PositionCurve(), curves[i]);
}

TEST_F(DynamicRoadCurvesTest, WidthsFollowTheWidthSegments) {
    DynamicRoad& r = MakeRoad({{{0, 0, 0}, 10}, {{0, 0, 10}, 20}, {{0, 0, 20}, 10}});
    r.Generate(false);
    DynamicRoad::PointInfo info;
    struct Case {
        Vec3 at;
        float width;
    };
    // Point 1 gets (10 + 6 * 20 + 10) / 8; the midpoint between 0 and 1 is (10 + 20) / 2.
    const Case cases[] = {{{0, 0, 0}, 10}, {{0, 0, 5}, 15}, {{0, 0, 10}, 17.5f}, {{0, 0, 20}, 10}};
    for (const auto& c : cases) {
        // Asserted because info is reused, so a failed lookup would leave the previous case's
        // width in it.
        ASSERT_TRUE(r.GetRoadPointInfo(c.at, info));
        EXPECT_NEAR(info.width, c.width, 1e-3f) << c.at.z;
    }
    // The largest width set on a point, not the 17.5 that the smoothed width reaches there.
    EXPECT_EQ(r.MaxWidth(), 20.0f);
}

TEST_F(DynamicRoadCurvesTest, CollectsActivePointsDepthFirstByOwnFlag) {
    DynamicRoad& r = MakeRoad({});
    RoadPoint* a = AddPoint(*pointsRoot_, {{0, 0, 0}});
    RoadPoint* nested = AddPoint(a->GetGameObject(), {{0, 0, 10}});
    RoadPoint* off = AddPoint(*pointsRoot_, {{0, 0, 15}});
    AddPoint(off->GetGameObject(), {{0, 0, 17}});  // below an inactive point: not part of the road
    // The group has no RoadPoint itself, but the search goes through it to the point below.
    engine::GameObject* group = engine_.CreateGameObject("Group", pointsRoot_);
    RoadPoint* grouped = AddPoint(*group, {{0, 0, 20}, 13, true});
    off->GetGameObject().SetActive(false);

    r.Generate(true);
    // A copy, so that the first run's curves can be compared with those of the second run.
    auto curves = r.GetCurves();
    ASSERT_EQ(curves.size(), 3u) << "an end point does not split the chain";
    EXPECT_EQ(a->PositionCurve(), curves[0]);
    EXPECT_EQ(nested->PositionCurve(), curves[1]);
    EXPECT_EQ(grouped->PositionCurve(), curves[2]);
    EXPECT_EQ(off->PositionCurve(), nullptr);
    // Passing true leaves the points root inactive. The second run must therefore go by each
    // point's own flag, since the whole tree is now inactive through its root.
    EXPECT_FALSE(pointsRoot_->ActiveSelf());
    ExpectNear(a->PositionCurve()->Evaluate(0), {0, 0, 0});

    // The root's own flag is never examined: a second run finds the same points.
    r.Generate(true);
    EXPECT_EQ(r.GetCurves().size(), 3u);
    EXPECT_NE(r.GetCurves()[0], curves[0]) << "curves are replaced wholesale";
}

TEST_F(DynamicRoadCurvesTest, EditorFieldsReadFromALevelFile) {
    DynamicRoad& r = MakeRoad({});
    Configure(
        r,
        {{"division", 8}, {"generateSide", false}, {"thickness", 2.5}, {"physicMaterial", {{"dynamicFriction", 0.1}}}});
    EXPECT_EQ(r.division, 8);
    EXPECT_FALSE(r.generateSide);
    EXPECT_EQ(r.thickness, 2.5f);
    ASSERT_TRUE(r.physicMaterial);
    // 2.5 is exact in binary and can be compared directly; 0.1 is not, so this check allows for
    // rounding.
    EXPECT_FLOAT_EQ(r.physicMaterial->dynamicFriction, 0.1f);
    RoadPoint* p = AddPoint(*pointsRoot_, {{0, 0, 0}, 9, true});
    EXPECT_EQ(p->Width(), 9.0f);
    EXPECT_TRUE(p->IsEnd());
    EXPECT_THROW(Configure(*p, {{"width", "wide"}}), engine::FieldError);
}

TEST_F(DynamicRoadCurvesTest, FewerThanTwoPointsFail) {
    DynamicRoad& one = MakeRoad({{{0, 0, 0}}});
    EXPECT_THROW(one.Generate(false), std::out_of_range);
    EXPECT_TRUE(one.GetCurves().empty());
    one.pointsRoot = nullptr;
    // std::out_of_range is a logic_error, not a runtime_error, so a missing root has to fail
    // differently from a lack of points.
    EXPECT_THROW(one.Generate(false), std::runtime_error);
}

}  // namespace

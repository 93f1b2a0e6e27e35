/*
 * Checks how a generated DynamicRoad answers place queries: finding the place on the road for a
 * world position, stepping a distance along the route, and sampling the route at a fixed spacing.
 * SetUp gives each test a fresh straight road of 10 units along z, generated before the first
 * query. Its two points carry segments 0 and 1, which meet at z = 5. The parameter intervalT
 * counts from a segment's own point, so z = 4 is segment 0 at 0.4 and z = 7 is segment 1 at (7 -
 * 10) / 10 = -0.3.
 */
#include <gtest/gtest.h>

#include "platform/core/FloatText.h"
#include "platform/core/LogCapture.h"
#include "road/DynamicRoad.h"
#include "tests/road/RoadFixture.h"

namespace {

using engine::Quat;
using engine::Vec3;
using PointInfo = DynamicRoad::PointInfo;

class DynamicRoadQueriesTest : public RoadFixture {
protected:
    void SetUp() override { MakeRoad({{{0, 0, 0}}, {{0, 0, 10}}}).Generate(false); }
};

TEST_F(DynamicRoadQueriesTest, LocatesPointsOnAStraightRoad) {
    PointInfo info;
    EXPECT_EQ(info.rotation, Quat(0, 0, 0, 0)) << "a new record is all zeros";
    ASSERT_TRUE(road_->GetRoadPointInfo({2, 0.5f, 4}, info));
    ExpectNear(info.center, {0, 0, 4});
    EXPECT_EQ(info.intervalIndex, 0);
    EXPECT_NEAR(info.intervalT, 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(info.width, 13.0f);
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_NEAR(std::fabs(Quat::Dot(info.rotation, Quat::Identity())), 1.0f, 1e-6f);
    EXPECT_EQ(info.curvature, 0.0f);

    struct Case {
        Vec3 position;
        bool accepted;
        Vec3 center;
    };
    const Case cases[] = {
        {{12, 0, 4}, true, {0, 0, 4}},   // within a full width of the centre line
        {{14, 0, 4}, false, {}},         // beyond it
        {{0, 0, -3}, true, {0, 0, -3}},  // behind the first point, on segment 0's extension
        {{0, 0, -6}, false, {}},         // past t = -0.5 - 0.001
    };
    for (const auto& c : cases) {
        PointInfo probe;
        // A marker centre shows that a rejected query leaves the caller's centre unwritten.
        probe.center = {99, 99, 99};
        EXPECT_EQ(road_->GetRoadPointInfo(c.position, probe), c.accepted) << c.position.x << " " << c.position.z;
        ExpectNear(probe.center, c.accepted ? c.center : Vec3(99, 99, 99));
    }
}

TEST_F(DynamicRoadQueriesTest, ARejectedPointKeepsThePreviousPlace) {
    PointInfo info;
    ASSERT_TRUE(road_->GetRoadPointInfo({1, 0, 8}, info));
    PointInfo before = info;
    EXPECT_FALSE(road_->GetRoadPointInfo({40, 0, 8}, info));
    EXPECT_EQ(info.center, before.center);
    EXPECT_EQ(info.intervalIndex, before.intervalIndex);
    EXPECT_EQ(info.intervalT, before.intervalT);

    PointInfo stale;
    // The record's index is an input as well as an output: a road of two points has no segment 7,
    // so even a position that is off the road throws.
    stale.intervalIndex = 7;
    EXPECT_THROW(road_->GetRoadPointInfo({40, 0, 8}, stale), std::out_of_range);
}

TEST_F(DynamicRoadQueriesTest, AtTheJointTheLowerSegmentStays) {
    PointInfo info;
    // z = 5 is both 0.5 on segment 0 and -0.5 on segment 1.
    ASSERT_TRUE(road_->GetRoadPointInfo({3, 0, 5}, info));
    EXPECT_EQ(info.intervalIndex, 0);
    EXPECT_NEAR(info.intervalT, 0.5f, 1e-5f);
}

TEST_F(DynamicRoadQueriesTest, StepsAlongTheRoute) {
    PointInfo start;
    start.intervalIndex = 0;
    start.intervalT = 0.0f;
    PointInfo out;
    road_->GetRoadPointOffseted(start, out, 7.0f);
    EXPECT_EQ(out.intervalIndex, 1);
    EXPECT_NEAR(out.intervalT, -0.3f, 1e-5f);
    ExpectNear(out.center, {0, 0, 7});
    // Past the end: no clamping.
    road_->GetRoadPointOffseted(start, out, 20.0f);
    // z = 20 lies 10 units past the second point, so t = (20 - 10) / 10 = 1.
    EXPECT_EQ(out.intervalIndex, 1);
    EXPECT_NEAR(out.intervalT, 1.0f, 1e-5f);
}

TEST_F(DynamicRoadQueriesTest, SamplesTheRouteAtAFixedSpacing) {
    engine::LogCapture capture;
    auto samples = road_->GetPointsOnRoad(2.0f);
    // The first sample lies one spacing in, so z = 0 is left out and the end at z = 10 is
    // included: 10 / 2 = 5.
    ASSERT_EQ(samples.size(), 5u);
    const float zs[] = {2, 4, 6, 8, 10};
    const int segments[] = {0, 0, 1, 1, 1};
    for (std::size_t i = 0; i < samples.size(); ++i) {
        ExpectNear(samples[i].center, {0, 0, zs[i]});
        EXPECT_EQ(samples[i].intervalIndex, segments[i]);
    }
    auto lines = capture.Messages(engine::LogLevel::Info);
    ASSERT_EQ(lines.size(), 6u);
    // Logged lengths start at t = -0.5, 5 units before a segment's point. Two segments of 10 make
    // 20, z = 2 is logged as 7, and z = 6 as 1 on segment 1.
    EXPECT_EQ(lines[0], "TotalLength: 20 interval=2");
    // Index, length and parameter in their shortest text; the parameter comes from the length table.
    EXPECT_NEAR(samples[0].intervalT, 0.2f, 1e-5f);
    EXPECT_EQ(lines[1], "GetPointInfo 0 7 " + engine::FloatText::Format(samples[0].intervalT));
    // A match at position 0 makes this a prefix test, leaving the digits after "-0." open.
    EXPECT_EQ(lines[3].rfind("GetPointInfo 1 1 -0.", 0), 0u) << lines[3];

    EXPECT_THROW(road_->GetPointsOnRoad(0.0f), std::invalid_argument);
    EXPECT_THROW(road_->GetPointsOnRoad(-1.0f), std::invalid_argument);
}

}  // namespace

#include "game/Me.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/CrayonModel.h"
#include "game/CrayonSegment.h"
#include "game/Goal.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "tests/game/GameFixture.h"
#include "tests/game/RiderLevel.h"

namespace {

engine::Vec3 RoadForward(const RiderLevel& w) {
    return w.level.CurrentRoadPointInfo().rotation * engine::Vec3{0, 0, 1};
}
engine::Vec3 RoadRight(const RiderLevel& w) { return w.level.CurrentRoadPointInfo().rotation * engine::Vec3{1, 0, 0}; }

engine::Collider& ColliderOf(CrayonItem& item) { return *item.myCollider; }

/// The figure's position in the crayon's frame (the crayon's top is (0, Length, 0)).
engine::Vec3 FigureOnCrayon(const RiderLevel& w) {
    return w.me.CrayonModel().GetTransform().InverseTransformPoint(w.surfer.GetTransform().Position());
}

TEST(MeTest, StartsWithOneVisibleSegmentOfItsColourAndAUnitCollider) {
    RiderLevel w;
    w.Start();
    const CrayonModel& crayon = w.me.CrayonModel();
    ASSERT_EQ(crayon.Segments().size(), 1u);
    EXPECT_TRUE(crayon.Segments()[0]->Visible());
    EXPECT_EQ(crayon.TipColorName(), CrayonColor::Red);
    EXPECT_FLOAT_EQ(w.me.CrayonLength(), 1.0f);
    EXPECT_FALSE(w.me.Dead());
    EXPECT_FALSE(w.me.BeyondGoalLine());
}

TEST(MeTest, PullsTheSpeedAlongTheRoadTowardZSpeed) {
    // Velocity along the road before a frame, and its expected change over the frame's one step.
    struct Case {
        float speed;
        float gain;
    };
    const Me::Settings s = RiderLevel::Tuned();
    for (const Case c : {Case{s.zSpeed, 0.0f}, Case{s.zSpeed / 2, s.zDamp * (s.zSpeed / 2) * RiderLevel::kTick}}) {
        SCOPED_TRACE(c.speed);
        RiderLevel w;
        w.Start();
        const engine::Vec3 forward = RoadForward(w);
        const engine::Vec3 right = RoadRight(w);
        ASSERT_NEAR(forward.y, 0.0f, 1e-6f);  // the start is flat: gravity does not act along the road
        w.Body().SetVelocity(forward * c.speed);
        w.Frame();
        const engine::Vec3 v = w.Body().Velocity();
        EXPECT_NEAR(engine::Vec3::Dot(v, forward), c.speed + c.gain, 1e-3f);
        EXPECT_NEAR(engine::Vec3::Dot(v, right), 0.0f, 1e-3f);
    }
}

TEST(MeTest, DiesBelowTheRoadCentreOrWithTheCrayonUsedUp) {
    // How far below the road centre the body is put, how much crayon is ground off first.
    struct Case {
        float below;
        float grind;
        bool dead;
    };
    const float justOver = std::nextafter(1.0f, 2.0f);
    for (const Case c :
         {Case{1.0f, 0.0f, false}, Case{justOver, 0.0f, true}, Case{0.0f, 3.96f, false}, Case{0.0f, 4.0f, true}}) {
        SCOPED_TRACE(testing::Message() << "below " << c.below << ", grind " << c.grind);
        RiderLevel w;
        w.Start();
        const float centreY = w.level.CurrentRoadPointInfo().center.y;
        w.me.GetTransform().SetPosition({0, centreY - c.below, 3});
        ASSERT_EQ(w.me.Position().y, centreY - c.below);
        w.me.ShortenCrayon(c.grind);  // 0.25 a unit: 4 units use up the one segment
        w.Body().SetVelocity({0, 0, 5});
        w.Update();
        EXPECT_EQ(w.me.Dead(), c.dead);
        // The figure turns ragdoll only with the death, thrown once with 90 % of the body's velocity and 3 up.
        EXPECT_EQ(w.surfer.IsKinematic(), !c.dead);
        if (!c.dead) continue;
        w.Update();
        EXPECT_TRUE(w.me.Dead());
        for (engine::Rigidbody* part : w.surfer.GetComponentsInChildren<engine::Rigidbody>())
            ExpectNear(part->Velocity(), {0, 3, 4.5f}, 1e-4f);
    }
}

TEST(MeTest, FacesItsVelocityOnlyAboveASpeedOfOne) {
    struct Case {
        float speed;
        bool dead;
        bool turns;
    };
    for (const Case c : {Case{1.0f, false, false}, Case{1.001f, false, true}, Case{3.0f, true, true}}) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << (c.dead ? ", dead" : ""));
        RiderLevel w;
        w.Start();
        if (c.dead) w.me.ShortenCrayon(4.0f);
        w.Body().SetVelocity({c.speed, 0, 0});
        w.Update();
        ASSERT_EQ(w.me.Dead(), c.dead);
        const engine::Quat expected = c.turns ? engine::Quat::Euler(0, 90, 0) : engine::Quat::Identity();
        EXPECT_LT(engine::Quat::Angle(w.me.Rotation(), expected), 0.01f);
    }
}

/// Where the rider is across the road: positive to the road's right.
float Offset(const RiderLevel& w) {
    const DynamicRoad::PointInfo& info = w.level.CurrentRoadPointInfo();
    return engine::Vec3::Dot(w.me.Position() - info.center, info.rotation * engine::Vec3{1, 0, 0});
}

TEST(MeTest, SteersTowardThePointersSideAndRollsTheCrayonIntoTheTurn) {
    for (const float push : {0.05f, 0.0f, -0.05f}) {
        SCOPED_TRACE(push);
        RiderLevel w;
        w.Start();
        const float startOffset = Offset(w);
        float roll = 0.0f;
        for (int i = 0; i < 40; ++i) {
            w.Frame({i < 10 ? push : 0.0f, 0.0f});
            if (i == 9) roll = w.me.CrayonLocalRotation().z;
        }
        const float moved = Offset(w) - startOffset;
        EXPECT_FALSE(w.me.Dead());
        EXPECT_GT(w.me.Position().z, 5.0f);  // it rode on along the road
        if (push > 0) {
            EXPECT_GT(moved, 0.5f);
            EXPECT_LT(roll, -0.01f);  // leaned against a command to the right
        } else if (push < 0) {
            EXPECT_LT(moved, -0.5f);
            EXPECT_GT(roll, 0.01f);
        } else {
            EXPECT_NEAR(moved, 0.0f, 0.05f);
            EXPECT_NEAR(roll, 0.0f, 2e-3f);
        }
        // The heading follows the velocity.
        const engine::Vec3 v = w.Body().Velocity();
        const engine::Vec3 facing = w.me.GetTransform().Forward();
        EXPECT_NEAR(std::atan2(facing.x, facing.z), std::atan2(v.x, v.z), 0.02f);
    }
}

TEST(MeTest, RidesIntoTheItemAheadAndCollectsIt) {
    RiderLevel w;
    w.Start();
    for (int i = 0; i < 150 && w.me.Position().z < 10.0f; ++i) w.Frame();
    ASSERT_GT(w.me.Position().z, 10.0f);
    for (int i = 0; i < 30; ++i) w.Frame();  // the flight onto the crayon lands
    EXPECT_FALSE(w.me.Dead());
    EXPECT_FLOAT_EQ(w.me.CrayonLength(), 2.0f);
    ASSERT_EQ(w.me.CrayonModel().Segments().size(), 2u);
    EXPECT_EQ(w.me.CrayonModel().Segments()[1]->ColorName(), CrayonColor::Blue);
    EXPECT_TRUE(w.blue.GetAnimationComplete());
    EXPECT_TRUE(w.me.CrayonModel().Segments()[1]->Visible());
    EXPECT_FALSE(w.blue.myRenderer->Enabled());
}

TEST(MeTest, AnItemOnAShortCrayonIsASegmentAtOnceAndQueuesNothing) {
    RiderLevel w;
    w.Start();
    w.me.ShortenCrayon(2.0f);
    ASSERT_FLOAT_EQ(w.me.CrayonLength(), 0.5f);
    w.me.OnTriggerEnter(ColliderOf(w.blue));
    const CrayonModel& crayon = w.me.CrayonModel();
    EXPECT_FLOAT_EQ(w.me.CrayonLength(), 1.5f);
    ASSERT_EQ(crayon.Segments().size(), 2u);
    EXPECT_TRUE(crayon.Segments()[1]->Visible());
    EXPECT_EQ(crayon.Segments()[1]->ColorName(), CrayonColor::Blue);
    EXPECT_FALSE(w.blue.myRenderer->Enabled());
    EXPECT_FALSE(w.blue.myCollider->Enabled());
    EXPECT_FALSE(w.blue.GetAnimationComplete());  // it never flew

    // Nothing waits at the head of the queue: the next item shows as soon as its flight ends.
    w.me.OnTriggerEnter(ColliderOf(w.green));
    CrayonSegment& next = *crayon.Segments().back();
    EXPECT_FALSE(next.Visible());
    for (int i = 0; i < 40 && !w.green.GetAnimationComplete(); ++i) w.Update();
    ASSERT_TRUE(w.green.GetAnimationComplete());
    EXPECT_TRUE(next.Visible());
}

TEST(MeTest, QueuedSegmentsShowOnePerTickOldestFirstOnceTheirFlightIsOver) {
    // Ticks between the two items. Collected together, their flights end on the same tick and the
    // second segment shows one tick after the first; collected apart, each shows when its own ends.
    for (const int gap : {0, 5}) {
        SCOPED_TRACE(gap);
        RiderLevel w;
        w.Start();
        const CrayonModel& crayon = w.me.CrayonModel();
        w.me.OnTriggerEnter(ColliderOf(w.blue));
        engine::Ref<CrayonSegment> first = crayon.Segments().back();
        for (int i = 0; i < gap; ++i) w.Frame();
        w.me.OnTriggerEnter(ColliderOf(w.green));
        engine::Ref<CrayonSegment> second = crayon.Segments().back();
        EXPECT_FLOAT_EQ(w.me.CrayonLength(), 3.0f);
        ASSERT_EQ(crayon.Segments().size(), 3u);
        EXPECT_FALSE(first->Visible());
        EXPECT_FALSE(second->Visible());
        EXPECT_EQ(first->ColorName(), CrayonColor::Blue);
        EXPECT_EQ(second->ColorName(), CrayonColor::Green);

        int firstShown = -1, secondShown = -1, firstLanded = -1, secondLanded = -1;
        for (int tick = 0; tick < 60; ++tick) {
            w.Frame();
            if (firstLanded < 0 && w.blue.GetAnimationComplete()) firstLanded = tick;
            if (secondLanded < 0 && w.green.GetAnimationComplete()) secondLanded = tick;
            if (firstShown < 0 && first->Visible()) firstShown = tick;
            if (secondShown < 0 && second->Visible()) secondShown = tick;
        }
        ASSERT_GE(firstLanded, 0);
        ASSERT_GE(secondLanded, 0);
        // Each flew onto the top the crayon had when it was collected, and follows it there (a tick
        // behind the physics step and the roll, so once more, and not to the last millimetre).
        w.Update();
        const engine::Transform& frame = crayon.GetTransform();
        ExpectNear(frame.InverseTransformPoint(w.blue.GetTransform().Position()), {0, 1, 0}, 0.01f);
        ExpectNear(frame.InverseTransformPoint(w.green.GetTransform().Position()), {0, 2, 0}, 0.01f);
        EXPECT_EQ(firstShown, firstLanded);
        EXPECT_EQ(secondLanded, firstLanded + gap);
        EXPECT_EQ(secondShown, gap == 0 ? firstShown + 1 : secondLanded);
    }
}

TEST(MeTest, EveryItemRestartsTheFiguresClimbOntoTheNewTop) {
    RiderLevel w;
    w.Start();
    ExpectNear(FigureOnCrayon(w), {0, 1, 0});
    w.me.OnTriggerEnter(ColliderOf(w.blue));
    for (int i = 0; i < 20; ++i) {  // 0.4 s of the 0.5 s climb
        w.Update();
        w.UpdateFigure();
    }
    const engine::Vec3 midClimb = FigureOnCrayon(w);
    EXPECT_GT(midClimb.y, 1.3f);
    EXPECT_LT(midClimb.y, 2.0f);

    w.me.OnTriggerEnter(ColliderOf(w.green));
    w.UpdateFigure();
    // The new climb goes on from where the figure is, and ends a whole duration later on the new top.
    EXPECT_GT(FigureOnCrayon(w).y, midClimb.y);
    EXPECT_LT(FigureOnCrayon(w).y, midClimb.y + 0.15f);
    for (int i = 0; i < 23; ++i) {
        w.Update();
        w.UpdateFigure();
    }
    EXPECT_LT(FigureOnCrayon(w).y, 3.0f - 1e-3f);
    for (int i = 0; i < 3; ++i) {
        w.Update();
        w.UpdateFigure();
    }
    ExpectNear(FigureOnCrayon(w), {0, 3, 0}, 1e-3f);
}

TEST(MeTest, CollectsAndCrossesTheGoalOnlyWhileAlive) {
    for (const bool dead : {false, true}) {
        SCOPED_TRACE(dead);
        RiderLevel w;
        w.Start();
        if (dead) {
            w.me.ShortenCrayon(4.0f);
            w.Update();
            ASSERT_TRUE(w.me.Dead());
        }
        const float length = w.me.CrayonLength();
        w.me.OnTriggerEnter(*w.goal.GetComponent<engine::BoxCollider>());
        w.me.OnTriggerEnter(ColliderOf(w.blue));
        EXPECT_EQ(w.me.BeyondGoalLine(), !dead);
        EXPECT_FLOAT_EQ(w.me.CrayonLength(), length + (dead ? 0.0f : 1.0f));
    }
}

TEST(MeTest, PastTheGoalItNoLongerSteersButStillFacesItsVelocity) {
    RiderLevel w;
    w.Start();
    w.me.OnTriggerEnter(*w.goal.GetComponent<engine::BoxCollider>());
    ASSERT_TRUE(w.me.BeyondGoalLine());
    const engine::Vec3 v{2, 0, 1};
    w.Body().SetVelocity(v);
    w.Frame({0.05f, 0});
    ExpectNear(w.Body().Velocity(), v, 0.05f);  // gravity against the floor only
    EXPECT_NEAR(w.me.CrayonLocalRotation().z, 0.0f, 1e-6f);
    const engine::Vec3 facing = w.me.GetTransform().Forward();
    EXPECT_NEAR(std::atan2(facing.x, facing.z), std::atan2(v.x, v.z), 1e-3f);
}

TEST(MeTest, ShorteningResizesTheColliderToTheCrayonButNewSegmentsDoNot) {
    RiderLevel w;
    w.Start();
    w.me.ShortenCrayon(1.0f);
    const engine::BoxCollider& collider = *w.me.myCollider;
    EXPECT_FLOAT_EQ(w.me.CrayonLength(), 0.75f);
    ExpectNear(collider.Size(), {1, 0.75f, 1}, 1e-6f);
    ExpectNear(collider.Center(), {0, 0.375f, 0}, 1e-6f);

    w.me.OnTriggerEnter(ColliderOf(w.blue));
    EXPECT_FLOAT_EQ(w.me.CrayonLength(), 1.75f);
    ExpectNear(collider.Size(), {1, 0.75f, 1}, 1e-6f);

    w.me.ShortenCrayon(0.5f);
    EXPECT_FLOAT_EQ(w.me.CrayonLength(), 1.625f);
    ExpectNear(collider.Size(), {1, 1.625f, 1}, 1e-6f);
    ExpectNear(collider.Center(), {0, 0.8125f, 0}, 1e-6f);
}

}  // namespace

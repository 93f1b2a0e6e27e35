#include "game/Tracking3PointAnimaion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Transform.h"
#include "tests/game/GameFixture.h"

namespace {

/// A turned, moved tracking frame ("Crayon") and a target ("Item") away from it.
class TrackingTest : public GameTest {
protected:
    TrackingTest() {
        crayon_->GetTransform().SetPositionAndRotation({10, 0, 5}, engine::Quat::Euler(0, 90, 20));
        item_->GetTransform().SetPosition({12, 1, 3});
    }

    engine::Transform& Frame() { return crayon_->GetTransform(); }
    engine::Transform& Target() { return item_->GetTransform(); }
    /// Where a point of the tracking frame is in the world now.
    engine::Vec3 World(const engine::Vec3& local) { return Frame().TransformPoint(local); }

    engine::GameObject* crayon_ = engine_.CreateGameObject("Crayon");
    engine::GameObject* item_ = engine_.CreateGameObject("Item");
    const engine::Vec3 mid_{0, 3, 0};
    const engine::Vec3 end_{0, 1, 0};
};

TEST_F(TrackingTest, DefaultValueIsIdleAndUpdateMovesNothing) {
    Tracking3PointAnimaion idle;
    idle.Update(1.0f);
    EXPECT_FALSE(idle.Started());
    EXPECT_FALSE(idle.Playing());
    EXPECT_FALSE(idle.Complete());
}

TEST_F(TrackingTest, TwoEasedLegsThroughTheMiddlePointToTheEnd) {
    Tracking3PointAnimaion flight;
    const engine::Vec3 begin = Frame().InverseTransformPoint(Target().Position());
    flight.Play(2.0f, mid_, end_, Frame(), Target());
    EXPECT_TRUE(flight.Started());
    EXPECT_TRUE(flight.Playing());

    // Steps that sum exactly in float, so "at the duration" is exact.
    const struct {
        float step;
        engine::Vec3 local;  // expected, in the tracking frame
        bool complete;
    } cases[] = {
        {0.5f, engine::Vec3::Lerp(begin, mid_, 0.75f), false},  // s = 0.25: 4s(1 - s)
        {0.5f, mid_, false},                                    // exactly half: at rest on the middle point
        {0.5f, engine::Vec3::Lerp(mid_, end_, 0.25f), false},   // s = 0.75: 4(s - 0.5)²
        {0.5f, end_, true},                                     // exactly the duration
        {1.0f, end_, true},                                     // past it: held on the end point
    };
    float time = 0.0f;
    for (const auto& c : cases) {
        flight.Update(c.step);
        time += c.step;
        SCOPED_TRACE(time);
        ExpectNear(Target().Position(), World(c.local));
        EXPECT_EQ(flight.Complete(), c.complete);
        EXPECT_EQ(flight.Playing(), !c.complete);
    }
}

TEST_F(TrackingTest, PathFollowsTheMovingFrameFromABeginPointFixedInIt) {
    Tracking3PointAnimaion flight;
    const engine::Vec3 begin = Frame().InverseTransformPoint(Target().Position());
    flight.Play(1.0f, mid_, end_, Frame(), Target());

    Frame().SetPositionAndRotation({-4, 2, 30}, engine::Quat::Euler(10, -45, 0));
    flight.Update(0.25f);
    ExpectNear(Target().Position(), World(engine::Vec3::Lerp(begin, mid_, 0.75f)));

    Frame().SetPosition({0, 0, 50});
    flight.Update(0.25f);
    ExpectNear(Target().Position(), World(mid_));

    flight.Update(0.5f);
    Frame().SetPosition({7, 7, 7});
    flight.Update(0.0f);  // complete, still following
    ExpectNear(Target().Position(), World(end_));
}

TEST_F(TrackingTest, ZeroDurationIsCompleteAtOnceAtTheEndPoint) {
    Tracking3PointAnimaion flight;
    flight.Play(0.0f, mid_, end_, Frame(), Target());
    EXPECT_FALSE(flight.Playing());
    EXPECT_TRUE(flight.Complete());
    flight.Update(0.0f);  // 0 / 0 would be NaN
    const engine::Vec3 p = Target().Position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    ExpectNear(p, World(end_));
}

TEST_F(TrackingTest, AFlightWhoseFrameOrTargetIsDestroyedEndsAndTouchesNothing) {
    for (bool destroyTracking : {true, false}) {
        SCOPED_TRACE(destroyTracking ? "tracking frame destroyed" : "target destroyed");
        engine::GameObject* frame = engine_.CreateGameObject("Frame");
        engine::GameObject* target = engine_.CreateGameObject("Target");
        target->GetTransform().SetPosition({1, 0, 0});
        Tracking3PointAnimaion flight;
        flight.Play(1.0f, mid_, end_, frame->GetTransform(), target->GetTransform());
        flight.Update(0.25f);
        ASSERT_TRUE(flight.Playing());

        engine::GameObject* doomed = destroyTracking ? frame : target;
        engine::GameObject* kept = destroyTracking ? target : frame;
        engine::Destroy(doomed);
        engine_.Step(kFrame);  // destroys take effect (and free the object) at the end of the frame
        EXPECT_FALSE(flight.Playing());
        EXPECT_TRUE(flight.Complete());

        const engine::Vec3 keptPosition = kept->GetTransform().Position();
        flight.Update(0.25f);  // following the dead object would touch freed memory
        EXPECT_EQ(kept->GetTransform().Position(), keptPosition);
        EXPECT_TRUE(flight.Complete());
        engine::Destroy(kept);
    }
}

}  // namespace

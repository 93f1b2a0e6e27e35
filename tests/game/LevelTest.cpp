/*
 * Tests a level by itself, without the Main scene: RiderLevel builds a small one with a road, a
 * rider, two items and a goal, and each test starts it and ticks it by hand. Start must come
 * before the first tick, as it starts the items, then the rider, then the road, and finds the
 * rider's first place on the route. Between ticks the tests move the rider, shorten its crayon or
 * call its trigger handler directly, then read the effect from the next TickOutcome or from the
 * objects.
 */
#include "game/Level.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "game/CrayonModel.h"
#include "game/LossReason.h"
#include "game/TickOutcome.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "tests/game/GameFixture.h"
#include "tests/game/RiderLevel.h"

namespace {

/// The item has been started: it wears a colour from the table.
bool Started(const CrayonItem& item) { return item.myRenderer->PropertyBlock().GetColor("_BaseColor").has_value(); }

engine::GameObject* AddRider(RiderLevel& w) {
    return engine::Instantiate(*engine::Resources::Default().LoadPrefab("Prefabs/Rider"), &w.root);
}

// Returns the message of a rejected start, or an empty string if the level started. Only
// runtime_error is caught; another exception fails the test.
std::string StartError(RiderLevel& w) {
    try {
        w.Start();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(LevelTest, RejectsATemplateWithoutExactlyOneActiveRiderAndRoad) {
    {
        RiderLevel w;
        engine::GameObject* second = AddRider(w);
        EXPECT_EQ(StartError(w), "レベル:RiderLevel にMeが2個ある直せ。");
        // The items were started before the riders were counted; neither rider was.
        EXPECT_TRUE(Started(w.blue));
        EXPECT_TRUE(Started(w.green));
        // A rider gets its crayon segments when it is started, so an empty list proves that the
        // start stopped before it.
        EXPECT_EQ(w.me.CrayonModel().Segments().size(), 0u);
        EXPECT_EQ(second->GetComponent<Me>()->CrayonModel().Segments().size(), 0u);
    }
    {
        RiderLevel w;
        w.root.Find("Road")->SetActive(false);
        EXPECT_EQ(StartError(w), "レベル:RiderLevel にDynamicRoadが0個ある直せ。");
        // The rider was started before the roads were counted.
        EXPECT_TRUE(Started(w.blue));
        // The crayon has its starting length, so the rider was started, while the missing floor
        // below shows that no road was built.
        EXPECT_FLOAT_EQ(w.me.CrayonLength(), 1.0f);
        EXPECT_EQ(w.root.Find("Road")->Find("GeneratedFloor"), nullptr);
    }
    {
        RiderLevel w;
        AddRider(w)->SetActive(false);  // inactive objects do not count
        EXPECT_EQ(StartError(w), "");
        EXPECT_EQ(&w.level.Me(), &w.me);
    }
}

TEST(LevelTest, ATemplateWithoutAnActiveGoalIsRejected) {
    RiderLevel w;
    w.goal.SetActive(false);
    EXPECT_EQ(StartError(w), "Level.ManualStart: 'RiderLevel' has no active Goal");
}

TEST(LevelTest, StartBuildsTheRoadPlacesTheRiderOnItAndHidesTheGoal) {
    RiderLevel w;
    EXPECT_FALSE(Started(w.blue));
    w.Start();
    EXPECT_TRUE(Started(w.blue));
    EXPECT_TRUE(Started(w.green));
    EXPECT_EQ(&w.level.Me(), &w.me);
    EXPECT_NE(w.root.Find("Road")->Find("GeneratedFloor"), nullptr);
    EXPECT_FALSE(w.root.Find("Road/Points")->ActiveSelf());
    const DynamicRoad::PointInfo& info = w.level.CurrentRoadPointInfo();
    // The place on the road is already known before the first tick, because the first steering
    // relies on it.
    EXPECT_NEAR(info.center.z, 3.0f, 0.05f);
    EXPECT_NEAR(info.center.y, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(info.width, 8.0f);
    EXPECT_FALSE(w.goal.ActiveSelf());
    // The route is the road's own, not a copy.
    EXPECT_EQ(w.level.GetRouteCurves().data(), w.level.Road().GetCurves().data());
    EXPECT_EQ(w.level.GetRouteCurves().size(), 5u);
    EXPECT_EQ(w.level.GetRoutePoints().size(), 9u);
}

TEST(LevelTest, ShowsTheGoalOnTheTickTheSummedTimeReachesTwoSeconds) {
    struct Case {
        float tick;
        int ticks;
    };
    // The loop below runs one tick fewer than given, which must stay short of two seconds. Four
    // ticks of 0.4975 make 1.99 and keep the goal hidden; the fifth makes 2.4875 and shows it.
    for (const Case c : {Case{0.5f, 4}, Case{0.02f, 100}, Case{0.4975f, 5}}) {
        SCOPED_TRACE(c.tick);
        RiderLevel w;
        w.Start();
        for (int i = 1; i < c.ticks; ++i) w.level.ManualUpdate(c.tick, {});
        EXPECT_FALSE(w.goal.ActiveSelf());
        w.level.ManualUpdate(c.tick, {});
        EXPECT_TRUE(w.goal.ActiveSelf());
        EXPECT_NEAR(w.level.Time(), c.tick * static_cast<float>(c.ticks), 1e-4f);
        // A further tick must not hide the goal again.
        w.level.ManualUpdate(c.tick, {});
        EXPECT_TRUE(w.goal.ActiveSelf());
    }
}

TEST(LevelTest, EveryTickOfADeadRiderTurnsEveryItemSolid) {
    RiderLevel w;
    w.Start();
    for (int i = 0; i < 3; ++i) w.Update();
    EXPECT_TRUE(w.blue.myCollider->IsTrigger());
    EXPECT_TRUE(w.green.myCollider->IsTrigger());

    // Takes off more than the length of 1 the rider starts with, so the crayon is used up and the
    // next tick finds the rider dead.
    w.me.ShortenCrayon(4.0f);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        w.Update();
        ASSERT_TRUE(w.me.Dead());
        EXPECT_FALSE(w.blue.myCollider->IsTrigger());
        EXPECT_FALSE(w.green.myCollider->IsTrigger());
        // Made triggers again, they are turned solid again on the next tick.
        w.blue.myCollider->SetIsTrigger(true);
        w.green.myCollider->SetIsTrigger(true);
    }
}

TEST(LevelTest, TheRiderIsSteeredWithLastTicksRoadPlaceThenThePlaceIsRefreshed) {
    RiderLevel w;
    w.Start();
    // Onto the falling part of the road, 2 below the start: on the road there, but 2 below the place
    // the level holds from the start.
    w.me.GetTransform().SetPosition({8, -2, 34});
    // One tick tells the order apart. Steering still compares the rider's height of -2 with the
    // held place at height 0 and counts it as fallen; had the place been refreshed first, the
    // rider would be on the road and alive.
    w.Update();
    EXPECT_TRUE(w.me.Dead());
    const DynamicRoad::PointInfo& info = w.level.CurrentRoadPointInfo();
    EXPECT_NEAR(info.center.y, -2.0f, 0.05f);
    EXPECT_NEAR(info.center.x, 8.0f, 0.5f);
    EXPECT_NEAR(info.center.z, 34.0f, 0.5f);
    EXPECT_EQ(info.intervalIndex, 3);
}

TEST(LevelTest, EachTickReportsTheDeathAndItsReasonOnceThenTheDeadRider) {
    // How the rider is killed before the tick, and the reason the tick gives.
    struct Case {
        bool fall;
        LossReason reason;
    };
    for (const Case c : {Case{true, LossReason::FellOff}, Case{false, LossReason::CrayonUsedUp}}) {
        SCOPED_TRACE(c.fall);
        RiderLevel w;
        w.Start();
        TickOutcome tick = w.Update();
        // A tick with a living rider reports neither, so what follows comes from the kill below.
        EXPECT_FALSE(tick.died.has_value());
        EXPECT_FALSE(tick.dead);
        if (c.fall)
            w.me.GetTransform().SetPosition(w.me.Position() - engine::Vec3{0, 3, 0});
        else
            w.me.ShortenCrayon(4.0f);
        tick = w.Update();
        EXPECT_EQ(tick.died, c.reason);
        EXPECT_TRUE(tick.dead);
        // died is set only in the tick that finds the death, so a caller can react to it once;
        // dead stays true from then on.
        tick = w.Update();
        EXPECT_FALSE(tick.died.has_value());
        EXPECT_TRUE(tick.dead);
    }
}

TEST(LevelTest, EachTickReportsTheItemsAndTheGoalLineSinceTheTickBefore) {
    RiderLevel w;
    w.Start();
    // Calls the handler directly instead of moving the rider into the items, so both pickups fall
    // between the same two ticks and are reported together as 2.
    w.me.OnTriggerEnter(*w.blue.myCollider);
    w.me.OnTriggerEnter(*w.green.myCollider);
    TickOutcome tick = w.Update();
    EXPECT_EQ(tick.collectedItems, 2);
    EXPECT_FALSE(tick.crossedGoal);
    // Reporting clears the count; otherwise the same items would be counted again on the next
    // tick.
    EXPECT_EQ(w.Update().collectedItems, 0);

    w.me.OnTriggerEnter(*w.goal.GetComponent<engine::Collider>());
    tick = w.Update();
    EXPECT_TRUE(tick.crossedGoal);
    EXPECT_TRUE(tick.beyondGoalLine);
    EXPECT_EQ(tick.collectedItems, 0);
    // crossedGoal marks the one tick after the crossing, while beyondGoalLine keeps holding.
    // Crossing does not count as a death.
    tick = w.Update();
    EXPECT_FALSE(tick.crossedGoal);
    EXPECT_TRUE(tick.beyondGoalLine);
    EXPECT_FALSE(tick.dead);
}

}  // namespace

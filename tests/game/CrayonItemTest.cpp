/*
 * Checks the life of a CrayonItem: ManualStart lays it out as a coloured trigger, PlayGetAnimation
 * sends it on a flight relative to a target transform, ManualUpdate advances that flight, and
 * OnDie turns an item still lying there into a solid obstacle. Some tests call these methods
 * directly with chosen times. Others let physics start the flight through Collector, with Run
 * stepping the engine and ticking the item in turn. The last test applies the same start to the
 * shipped prefab instead of an item built in code.
 */
#include "game/CrayonItem.h"

#include <gtest/gtest.h>

#include "app/RegisterAllTypes.h"
#include "game/CrayonColorDefinition.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Resources.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "tests/game/GameFixture.h"

namespace {

/// Collects every item whose trigger it enters, the way the rider does: the item flies up out of
/// the body and back down into it.
class Collector : public engine::Script {
public:
    // Has no guard against repeats: each entry counts and starts a new flight, so a count of one
    // depends on the item switching its own collider off. Both flight points are local to the
    // collector, here 5 above it and then its origin.
    void OnTriggerEnter(engine::Collider& other) override {
        if (auto* item = other.GetGameObject().GetComponent<CrayonItem>()) {
            ++collected;
            item->PlayGetAnimation(1.0f, {0, 5, 0}, {0, 0, 0}, GetTransform());
        }
    }
    int collected = 0;
};

class CrayonItemTest : public GameTest {
protected:
    // The four colours differ, so an item that picked the wrong entry would not match blueColor.
    CrayonItemTest() {
        table_.redColor = {1, 0, 0, 1};
        table_.blueColor = {0.1f, 0.3f, 0.9f, 1};
        table_.yellowColor = {1, 1, 0, 1};
        table_.greenColor = {0, 1, 0, 1};
    }

    /// An item as a level file describes it: a box collider (not yet a trigger, off) and, when
    /// asked, a renderer (off).
    CrayonItem& MakeItem(const engine::Vec3& position, bool withRenderer) {
        engine::GameObject* o = engine_.CreateGameObject("Item");
        o->GetTransform().SetPosition(position);
        // The sizes are full extents: a height of 0.4 puts the top of the box 0.2 above the item's
        // position, which the resting height in the OnDie test relies on.
        auto* collider = o->AddComponent<engine::BoxCollider>(engine::BoxColliderSettings{{1.2f, 0.4f, 0.4f}});
        collider->SetEnabled(false);
        auto* item = o->AddComponent<CrayonItem>();
        item->color = CrayonColor::Blue;
        item->myCollider = collider;
        // Without a renderer myRenderer stays unset, and the item has to start, fly and finish all
        // the same.
        if (withRenderer) {
            auto* renderer = o->AddComponent<engine::MeshRenderer>();
            renderer->SetEnabled(false);
            item->myRenderer = renderer;
        }
        return *item;
    }

    engine::Collider& ColliderOf(CrayonItem& item) { return *item.myCollider; }

    /// Frames with the level's tick of the item.
    void Run(CrayonItem& item, float seconds) {
        // The engine steps first, so a flight started by a trigger callback in that step gets its
        // first tick in the same frame.
        for (float t = 0; t < seconds; t += kFrame) {
            engine_.Step(kFrame);
            item.ManualUpdate(kFrame);
        }
    }

    CrayonColorDefinition table_;
};

TEST_F(CrayonItemTest, ManualStartLaysOutAColouredTriggerAndForgetsAnEarlierFlight) {
    CrayonItem& item = MakeItem({0, 0, 0}, true);
    engine::Transform& crayon = engine_.CreateGameObject("Crayon")->GetTransform();
    item.ManualStart(table_);
    // A flight of zero length ends in the next tick. That leaves the item collected and hidden,
    // the state the second ManualStart has to undo.
    item.PlayGetAnimation(0.0f, {}, {}, crayon);
    item.ManualUpdate(kFrame);
    ASSERT_TRUE(item.GetAnimationComplete());
    ASSERT_FALSE(item.myRenderer->Enabled());

    item.ManualStart(table_);
    EXPECT_FALSE(item.GetAnimationComplete());
    EXPECT_TRUE(ColliderOf(item).Enabled());
    EXPECT_TRUE(ColliderOf(item).IsTrigger());
    EXPECT_TRUE(item.myRenderer->Enabled());
    EXPECT_EQ(item.myRenderer->PropertyBlock().GetColor("_BaseColor"), table_.blueColor);
    EXPECT_EQ(item.Color(), CrayonColor::Blue);
}

TEST_F(CrayonItemTest, FlightSwitchesTheColliderOffAtOnceAndHidesInTheTickItEnds) {
    CrayonItem& item = MakeItem({3, 0, 0}, true);
    engine::Transform& crayon = engine_.CreateGameObject("Crayon")->GetTransform();
    // Moved and turned away from the origin, so that local and world points differ: local {0, 2,
    // 0} becomes world {0, 3, 0}, and {0, 1, 0} becomes {0, 2, 0}. The turn about y does not shift
    // points on that axis.
    crayon.SetPositionAndRotation({0, 1, 0}, engine::Quat::Euler(0, 30, 0));
    item.ManualStart(table_);

    item.PlayGetAnimation(0.5f, {0, 2, 0}, {0, 1, 0}, crayon);
    // Checked before any tick, so PlayGetAnimation itself must switch the collider off.
    EXPECT_FALSE(ColliderOf(item).Enabled());
    item.ManualUpdate(0.25f);
    EXPECT_FALSE(item.GetAnimationComplete());
    EXPECT_TRUE(item.myRenderer->Enabled()) << "visible while it flies";
    // Half of the 0.5 s flight has passed, and the item is exactly at the first point; the second
    // half takes it to the other one.
    ExpectNear(item.GetTransform().Position(), crayon.TransformPoint({0, 2, 0}));

    // Two steps of 0.25 add up to exactly 0.5 in floating point, so the flight ends in this tick
    // and not one later.
    item.ManualUpdate(0.25f);
    EXPECT_TRUE(item.GetAnimationComplete());
    EXPECT_FALSE(item.myRenderer->Enabled());
    EXPECT_FALSE(ColliderOf(item).Enabled());
    ExpectNear(item.GetTransform().Position(), crayon.TransformPoint({0, 1, 0}));
}

TEST_F(CrayonItemTest, AnItemWithoutRendererIsCollectedOnceWhileItFliesOutAndBack) {
    engine::GameObject* rider = engine_.CreateGameObject("Rider");
    // Without gravity the rider stays at the origin, overlapping the item from the start, so the
    // trigger is entered without either of them being moved.
    rider->AddComponent<engine::Rigidbody>(engine::RigidbodySettings{.useGravity = false});
    rider->AddComponent<engine::BoxCollider>();
    auto* collector = rider->AddComponent<Collector>();
    CrayonItem& item = MakeItem({0, 0, 0}, false);
    item.ManualStart(table_);

    // Leaves half a second after the 1 s flight, in which a second collection would show up in the
    // count.
    Run(item, 1.5f);
    EXPECT_EQ(collector->collected, 1) << "the flight leaves the body and comes back into it";
    EXPECT_TRUE(item.GetAnimationComplete());
    ExpectNear(item.GetTransform().Position(), rider->GetTransform().Position());
}

TEST_F(CrayonItemTest, AfterOnDieALyingItemIsSolidAndACollectedOneStaysOff) {
    CrayonItem& lying = MakeItem({0, 0, 0}, true);
    CrayonItem& collected = MakeItem({5, 0, 0}, true);
    lying.ManualStart(table_);
    collected.ManualStart(table_);
    // Hide stands in for a finished collection, so OnDie meets one item of each kind.
    collected.Hide();
    lying.OnDie();
    collected.OnDie();
    EXPECT_FALSE(collected.myCollider->Enabled());

    engine::GameObject* body = engine_.CreateGameObject("Body");
    body->GetTransform().SetPosition({0, 2, 0});
    body->AddComponent<engine::Rigidbody>();
    body->AddComponent<engine::BoxCollider>(engine::BoxColliderSettings{{0.5f, 0.5f, 0.5f}});
    auto* collector = body->AddComponent<Collector>();
    Run(lying, 2.0f);
    EXPECT_EQ(collector->collected, 0) << "no trigger any more";
    // The item's top is at 0.2 and half the body's height is 0.25, so the body comes to rest with
    // its centre near 0.45. Had the item remained a trigger, the body would have fallen through.
    EXPECT_NEAR(body->GetTransform().Position().y, 0.2f + 0.25f, 0.02f) << "resting on the item's box";
}

TEST_F(CrayonItemTest, ThePrefabIsALyingCrayonReadyToColour) {
    // Needed before loading the prefab; the other tests add their components directly in code.
    RegisterAllTypes();
    engine::GameObject* root =
        engine::Instantiate(*engine::Resources::Default().LoadPrefab("Prefabs/CrayonItem"), nullptr);
    auto* item = root->GetComponent<CrayonItem>();
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->myCollider);
    ASSERT_TRUE(item->myRenderer);
    // Set before ManualStart, which is the call that writes the colour to the renderer.
    item->color = CrayonColor::Blue;
    item->ManualStart(table_);
    EXPECT_TRUE(item->myCollider->IsTrigger());
    EXPECT_EQ(item->myRenderer->PropertyBlock().GetColor("_BaseColor"), table_.blueColor);
    // The item holds its collider by a general type, so the cast both proves that it is a box and
    // gives access to its size.
    const auto* box = dynamic_cast<engine::BoxCollider*>(item->myCollider.Get());
    ASSERT_NE(box, nullptr);
    EXPECT_GT(box->Size().x, 1.0f) << "a bit larger than the stick lying along x";
}

}  // namespace

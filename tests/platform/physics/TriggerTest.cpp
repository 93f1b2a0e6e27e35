/*
 * Checks when trigger colliders report an entry, to whom, and how often. TriggerProbe components
 * collect the colliders they are told about, and the tests compare these lists after running the
 * engine. The steered tests share a gate and a gravity-free mover from TriggerTest. The ones that
 * need a falling, sleeping or kinematic body build their own scene on the plain PhysicsTest
 * fixture.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/physics/PhysicsFixture.h"
#include "tests/platform/physics/TestMeshes.h"

namespace engine::test {
namespace {

// A static trigger gate at z = 10 and a weightless box that the tests steer through it.
class TriggerTest : public PhysicsTest {
protected:
    // The gate gets no Rigidbody and is therefore static. It covers z = 9 to 11, and with the
    // mover's half size of 0.5 the two overlap while the mover's centre is between 8.5 and 11.5.
    void SetUp() override {
        gate_ = Box("Gate", {0, 0, 10}, {.size = {4, 4, 2}, .isTrigger = true}, std::nullopt);
        gateCollider_ = gate_->GetComponent<BoxCollider>();
        gateProbe_ = gate_->AddComponent<TriggerProbe>();
        mover_ = Box("Mover", {0, 0, 0}, {}, RigidbodySettings{.useGravity = false});
        moverBody_ = mover_->GetComponent<Rigidbody>();
        moverCollider_ = mover_->GetComponent<BoxCollider>();
        moverProbe_ = mover_->AddComponent<TriggerProbe>();
    }

    GameObject* gate_ = nullptr;
    BoxCollider* gateCollider_ = nullptr;
    TriggerProbe* gateProbe_ = nullptr;
    GameObject* mover_ = nullptr;
    Rigidbody* moverBody_ = nullptr;
    BoxCollider* moverCollider_ = nullptr;
    TriggerProbe* moverProbe_ = nullptr;
};

TEST_F(TriggerTest, EnterIsSentOncePerEntryToBothSides) {
    moverBody_->SetVelocity({0, 0, 10});
    Run(1.0f);  // now at z = 10, inside the gate
    moverBody_->SetVelocity({});
    // Comparing the whole list checks both the partner and the count: a repeated or foreign
    // collider would make it differ.
    EXPECT_EQ(gateProbe_->entered, std::vector<Collider*>{moverCollider_});
    EXPECT_EQ(moverProbe_->entered, std::vector<Collider*>{gateCollider_});
    EXPECT_NEAR(moverBody_->Position().z, 10.0f, 0.3f) << "a trigger does not stop the body";

    Run(1.0f);  // staying inside
    EXPECT_EQ(gateProbe_->entered.size(), 1u);

    moverBody_->SetVelocity({0, 0, 10});
    // At 10 units per second the mover goes from z = 10 to 16, past 11.5, so it has really left.
    // The way back takes it to z = 4, through the gate a second time.
    Run(0.6f);  // out at the far side
    moverBody_->SetVelocity({0, 0, -10});
    Run(1.2f);  // back through
    EXPECT_EQ(gateProbe_->entered.size(), 2u);
    EXPECT_EQ(moverProbe_->entered.size(), 2u);
}

// An entry is reported to the object that holds the collider and also to the one that holds its
// Rigidbody. The gate is told of the child's collider itself, not of the body's object.
TEST_F(TriggerTest, ScriptsOnTheBodysObjectHearItsChildColliders) {
    // The mover's own collider goes; a child object carries its shape instead.
    engine::Destroy(moverCollider_);
    GameObject* child = engine_.CreateGameObject("Foot", mover_);
    auto* foot = child->AddComponent<BoxCollider>();
    auto* footProbe = child->AddComponent<TriggerProbe>();
    moverBody_->SetVelocity({0, 0, 10});
    Run(1.0f);
    EXPECT_EQ(gateProbe_->entered, std::vector<Collider*>{foot});
    EXPECT_EQ(moverProbe_->entered, std::vector<Collider*>{gateCollider_});
    EXPECT_EQ(footProbe->entered, std::vector<Collider*>{gateCollider_});
}

// The mover is stopped inside the disabled gate, so after enabling there is no motion to create a
// new overlap. The entry must come from the overlap that already exists.
TEST_F(TriggerTest, DisabledTriggerIsSilentAndReportsAgainWhenEnabledWhileOverlapped) {
    gateCollider_->SetEnabled(false);
    moverBody_->SetVelocity({0, 0, 10});
    Run(1.0f);
    moverBody_->SetVelocity({});
    EXPECT_TRUE(gateProbe_->entered.empty());
    EXPECT_TRUE(moverProbe_->entered.empty());

    gateCollider_->SetEnabled(true);
    Run(0.2f);
    EXPECT_EQ(gateProbe_->entered.size(), 1u);
    EXPECT_EQ(moverProbe_->entered.size(), 1u);
}

// The second box sits in the middle of the gate, but neither has a Rigidbody. The mover rests at z
// = 0, far from the gate, and cannot add an entry of its own.
TEST_F(TriggerTest, StaticObjectsNeverReportToEachOther) {
    Box("StaticBox", {0, 0, 10}, {}, std::nullopt)->AddComponent<TriggerProbe>();
    Run(0.5f);
    EXPECT_TRUE(gateProbe_->entered.empty());
}

TEST_F(PhysicsTest, TriggerTurnedSolidBlocksWhatItLetThrough) {
    GameObject* item = Box("Item", {0, 0, 0}, {.size = {4, 0.5f, 4}, .isTrigger = true}, std::nullopt);
    auto* itemCollider = item->GetComponent<BoxCollider>();
    auto* probe = item->AddComponent<TriggerProbe>();
    Rigidbody* first = Box("First", {0, 2, 0})->GetComponent<Rigidbody>();
    Run(1.5f);
    // After 1.5 s of free fall the first box is some 11 units down, so it is out of the way when
    // the collider turns solid and the second box drops.
    EXPECT_LT(first->Position().y, -3.0f) << "fell through the trigger";
    EXPECT_EQ(probe->entered.size(), 1u);

    itemCollider->SetIsTrigger(false);
    Rigidbody* second = Box("Second", {0, 2, 0})->GetComponent<Rigidbody>();
    Run(2.0f);
    // The item is 0.5 high and centred at y = 0, so its top is at 0.25. Half a box more gives
    // 0.75.
    EXPECT_NEAR(second->Position().y, 0.75f, 0.03f) << "rests on top of it";
    EXPECT_EQ(probe->entered.size(), 1u) << "a solid collider sends no trigger events";
}

// The zone covers y = 0 to 2 and so overlaps the support as well. The support is static and must
// not appear; the list holds the sleeper alone, though that body has not moved.
TEST_F(PhysicsTest, TriggerPlacedAroundASleepingBodyReportsIt) {
    Box("Support", {0, 0, 0}, {.size = {4, 1, 4}}, std::nullopt);
    GameObject* sleeper = Box("Sleeper", {0, 1.0f, 0});
    Run(3.0f);
    ASSERT_TRUE(sleeper->GetComponent<Rigidbody>()->IsSleeping());
    GameObject* zone = Box("Zone", {0, 1, 0}, {.size = {2, 2, 2}, .isTrigger = true}, std::nullopt);
    auto* probe = zone->AddComponent<TriggerProbe>();
    Run(0.1f);
    EXPECT_EQ(probe->entered, std::vector<Collider*>{sleeper->GetComponent<BoxCollider>()});
}

// The gate covers z = 4 to 6, so the overlap starts once the mover's centre passes 3.5. It ends at
// 5.9, still inside, which makes one entry. The mover is placed through its transform, not by a
// velocity.
TEST_F(PhysicsTest, KinematicBodyEntersStaticTrigger) {
    GameObject* gate = Box("Gate", {0, 0, 5}, {.size = {2, 2, 2}, .isTrigger = true}, std::nullopt);
    auto* probe = gate->AddComponent<TriggerProbe>();
    GameObject* mover = Box("Mover", {0, 0, 0}, {}, RigidbodySettings{.isKinematic = true});
    for (int i = 0; i < 60; ++i) {
        mover->GetTransform().SetPosition({0, 0, 0.1f * static_cast<float>(i)});
        engine_.Step(kFrame);
    }
    EXPECT_EQ(probe->entered, std::vector<Collider*>{mover->GetComponent<BoxCollider>()});
}

}  // namespace
}  // namespace engine::test

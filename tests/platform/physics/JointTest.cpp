/*
 * Simulates bodies linked by fixed and character joints and measures where they end up after
 * stepping. Tests on the PhysicsTest fixture share its engine_, while LargestSwing and TwistRange
 * build an Engine per call, so several settings can be compared from identical starts. Bodies are
 * placed and jointed first, then pushed or posed, then stepped, and the results are compared with
 * tolerances that leave room for solver drift.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Mathf.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/FixedJoint.h"
#include "tests/platform/physics/PhysicsFixture.h"
#include "tests/platform/physics/TestMeshes.h"

namespace engine::test {
namespace {

TEST_F(PhysicsTest, FixedJointHoldsOverlappingBodiesTogetherWithoutContact) {
    StaticMesh(MakeStraightRoad(20.0f));
    GameObject* a = Box("A", {0, 2, 10});
    GameObject* b = Box("B", {0.5f, 2.3f, 10});  // overlaps A by half its width
    auto* bodyA = a->GetComponent<Rigidbody>();
    auto* bodyB = b->GetComponent<Rigidbody>();
    b->AddComponent<FixedJoint>(FixedJointSettings{.connectedBody = bodyA});

    Run(3.0f);

    // Turning the world offset back by A's rotation gives B's place in A's own frame. It must
    // still be the starting (0.5, 0.3, 0) even if the linked pair tipped over on landing.
    Vec3 offset = bodyA->Rotation().Inverse() * (bodyB->Position() - bodyA->Position());
    EXPECT_NEAR(offset.x, 0.5f, 0.02f);
    EXPECT_NEAR(offset.y, 0.3f, 0.02f);
    EXPECT_NEAR(offset.z, 0.0f, 0.02f);
    EXPECT_LT(bodyA->Velocity().Length(), 0.1f) << "no fight between the linked bodies";
    EXPECT_LT(Quat::Angle(bodyA->Rotation(), bodyB->Rotation()), 1.0f);
    EXPECT_GT(bodyA->Position().y, 0.3f) << "landed on the road";
}

// A rod hangs from a world-fixed joint at its top and is knocked sideways.
float LargestSwing(float swingLimit) {
    Engine engine;
    GameObject* rod = engine.CreateGameObject("Rod");
    rod->GetTransform().SetPosition({0, 5, 0});
    auto* body = rod->AddComponent<Rigidbody>();
    rod->AddComponent<BoxCollider>(BoxColliderSettings{.size = {0.2f, 2, 0.2f}});
    CharacterJointSettings joint;
    // With the rod's centre at y 5 and its length 2, the local anchor (0, 1, 0) is its top end,
    // world (0, 6, 0). No connectedBody is set, so the joint holds to the world.
    joint.anchor = {0, 1, 0};
    joint.axis = {0, -1, 0};
    joint.swingAxis = {0, 0, 1};
    joint.swing1Limit = swingLimit;
    joint.swing2Limit = swingLimit;
    rod->AddComponent<CharacterJoint>(joint);
    body->SetVelocity({6, 0, 0});
    float largest = 0.0f;
    // 150 steps of 0.02 s make 3 s, and the peak angle is kept rather than the last one, since the
    // rod swings back.
    for (int i = 0; i < 150; ++i) {
        engine.Step(0.02f);
        Vec3 down = body->Rotation() * Vec3::Down();
        // For unit vectors -down.y is the cosine of the tilt from straight down: 1 gives 0
        // degrees, 0 gives 90. The clamp matters because rounding can push it just past 1, where
        // acos returns NaN.
        largest = std::max(largest, std::acos(std::clamp(-down.y, -1.0f, 1.0f)) * Mathf::kRad2Deg);
        // The joint point stays where it was.
        EXPECT_NEAR((rod->GetTransform().TransformPoint({0, 1, 0}) - Vec3{0, 6, 0}).Length(), 0.0f, 0.05f);
    }
    return largest;
}

TEST(CharacterJoint, SwingStaysWithinItsLimit) {
    struct Case {
        float limit, atLeast, atMost;
    };
    // The lower bound shows that the push really drives the rod out towards its limit, so a joint
    // that is merely stiff fails too. The upper bound allows 4 degrees of overshoot.
    for (const Case& c : {Case{20.0f, 15.0f, 24.0f}, Case{60.0f, 45.0f, 64.0f}}) {
        float largest = LargestSwing(c.limit);
        EXPECT_GE(largest, c.atLeast) << "limit " << c.limit;
        EXPECT_LE(largest, c.atMost) << "limit " << c.limit;
    }
}

// Spun about the twist axis, weightless, from a world-fixed joint; the twist is read about +y.
std::pair<float, float> TwistRange(float spin) {
    Engine engine;
    GameObject* rod = engine.CreateGameObject("Rod");
    rod->GetTransform().SetPosition({0, 5, 0});
    auto* body = rod->AddComponent<Rigidbody>(RigidbodySettings{.useGravity = false});
    rod->AddComponent<BoxCollider>(BoxColliderSettings{.size = {0.2f, 2, 0.2f}});
    CharacterJointSettings joint;
    joint.anchor = {0, 1, 0};
    joint.axis = {0, 1, 0};
    joint.swingAxis = {0, 0, 1};
    joint.lowTwistLimit = -10.0f;
    joint.highTwistLimit = 60.0f;
    // The narrow swing keeps the rod nearly upright, so the turn read from the forward vector
    // below is almost pure twist.
    joint.swing1Limit = 5.0f;
    joint.swing2Limit = 5.0f;
    rod->AddComponent<CharacterJoint>(joint);
    body->SetAngularVelocity({0, spin, 0});
    // Both start at zero, the twist at rest, so lo is never positive and hi never negative.
    float lo = 0.0f;
    float hi = 0.0f;
    for (int i = 0; i < 100; ++i) {
        engine.Step(0.02f);
        Vec3 f = body->Rotation() * Vec3::Forward();
        // A twist t about +y carries forward to (sin t, 0, cos t), so atan2(x, z) gives t back
        // with its sign: (0.5, 0, 0.866) reads as 30 degrees.
        float twist = std::atan2(f.x, f.z) * Mathf::kRad2Deg;
        lo = std::min(lo, twist);
        hi = std::max(hi, twist);
    }
    return {lo, hi};
}

TEST(CharacterJoint, TwistStaysBetweenItsLowAndHighLimits) {
    // At 4 rad/s the rod would need about 0.26 s to reach 60 degrees, well inside the 2 s
    // simulated, so the high limit is really met.
    auto [lo1, hi1] = TwistRange(4.0f);
    EXPECT_GT(hi1, 55.0f);
    EXPECT_LT(hi1, 66.0f);
    auto [lo2, hi2] = TwistRange(-4.0f);
    EXPECT_LT(lo2, -7.0f);
    EXPECT_GT(lo2, -16.0f);
    // The side each spin turns away from is checked as well: a rebound off one limit must not
    // carry the rod through the other.
    EXPECT_GE(lo1, -16.0f);
    EXPECT_LE(hi2, 66.0f);
}

TEST_F(PhysicsTest, JointWaitsForBothBodiesAndLetsGoWhenOneLeaves) {
    GameObject* a = Box("A", {0, 5, 0}, {}, RigidbodySettings{.isKinematic = true});
    GameObject* b = Box("B", {0, 3, 0});
    auto* bodyA = a->GetComponent<Rigidbody>();
    auto* bodyB = b->GetComponent<Rigidbody>();
    // The partner leaves before the joint is added, so the joint is created with only one of its
    // bodies present.
    a->SetActive(false);
    b->AddComponent<FixedJoint>(FixedJointSettings{.connectedBody = bodyA});
    Run(0.2f);
    EXPECT_LT(bodyB->Position().y, 2.9f) << "falls while its partner is out of the world";

    // Height and speed are both reset before the partner returns. Otherwise the joint would take
    // hold of a body already falling and below 3, and the expected height would no longer apply.
    b->GetTransform().SetPosition({0, 3, 0});
    bodyB->SetVelocity({});
    a->SetActive(true);
    Run(0.5f);
    EXPECT_NEAR(bodyB->Position().y, 3.0f, 0.02f) << "held by the kinematic partner";

    a->SetActive(false);
    Run(0.3f);
    EXPECT_LT(bodyB->Position().y, 2.8f) << "free again";
}

// A three-bone figure posed by its Transform while kinematic, then thrown as a ragdoll.
TEST_F(PhysicsTest, PosedRagdollIsThrownAndStaysJointed) {
    StaticMesh(MakeStraightRoad(60.0f));
    GameObject* figure = engine_.CreateGameObject("Surfer");
    figure->GetTransform().SetPosition({0, 2, 10});
    struct Bone {
        GameObject* object;
        Rigidbody* body;
    };
    std::vector<Bone> bones;
    GameObject* parent = figure;
    for (int i = 0; i < 3; ++i) {
        GameObject* go = engine_.CreateGameObject("Bone" + std::to_string(i), parent);
        // Each bone hangs under the one before it, so these local offsets add up to world heights
        // 2, 2.5 and 3.
        go->GetTransform().SetLocalPosition({0, i == 0 ? 0.0f : 0.5f, 0});
        auto* body = go->AddComponent<Rigidbody>(RigidbodySettings{.isKinematic = true, .detectCollisions = false});
        go->AddComponent<BoxCollider>(BoxColliderSettings{.size = {0.4f, 0.45f, 0.3f}});
        if (i > 0) {
            CharacterJointSettings joint;
            // The new bone is pushed to the list only after this, so back() is still its parent.
            // The anchor lies halfway between the two centres: 2.5 - 0.25 = 2.25 for the first
            // pair.
            joint.connectedBody = bones.back().body;
            joint.anchor = {0, -0.25f, 0};
            go->AddComponent<CharacterJoint>(joint);
        }
        bones.push_back({go, body});
        parent = go;
    }

    for (int i = 1; i <= 30; ++i) {
        // The figure advances at 5 units per second, 2.5 units over the 30 frames. Only its own
        // Transform is set; the bones must follow through the hierarchy.
        figure->GetTransform().SetPosition({0, 2, 10 + 5.0f * kFrame * static_cast<float>(i)});
        engine_.Step(kFrame);
    }
    const float posedZ = figure->GetTransform().Position().z;
    for (const Bone& b : bones) EXPECT_NEAR(b.body->Position().z, posedZ, 1e-4f) << "posed bones follow the figure";

    const Vec3 v = Vec3{0, 0, 5} * 0.9f;
    for (const Bone& b : bones) {
        b.body->SetIsKinematic(false);
        b.body->SetDetectCollisions(true);
        b.body->AddForce({v.x, v.y + 3, v.z}, ForceMode::VelocityChange);
        // VelocityChange adds to the velocity regardless of mass. The exact match therefore also
        // shows that no speed from the posed motion is left over to be added twice.
        EXPECT_EQ(b.body->Velocity(), Vec3(0, 3, 4.5f));
    }
    Run(2.5f);

    for (std::size_t i = 0; i < bones.size(); ++i) {
        const Bone& b = bones[i];
        // A nested bone's world position is composed from its parents, which are simulated too.
        // Writing poses back in the wrong order or frame would shift the children away from their
        // bodies.
        EXPECT_NEAR((b.object->GetTransform().Position() - b.body->Position()).Length(), 0.0f, 1e-3f)
            << "Transforms of nested bodies match their bodies";
        EXPECT_GT(b.body->Position().y, 0.0f) << "on the road, not through it";
        EXPECT_LT(b.body->Position().y, 1.2f) << "fallen";
        EXPECT_GT(b.body->Position().z, posedZ + 1.0f) << "thrown forward";
        if (i > 0) {
            // The same joint point is computed from both bones, 0.25 below the child's centre and
            // 0.25 above the parent's, so the distance between the two is the joint's drift.
            Vec3 jointOnChild = b.object->GetTransform().TransformPoint({0, -0.25f, 0});
            Vec3 jointOnParent = bones[i - 1].object->GetTransform().TransformPoint({0, 0.25f, 0});
            EXPECT_LT((jointOnChild - jointOnParent).Length(), 0.05f) << "bone " << i << " still jointed";
        }
    }
}

}  // namespace
}  // namespace engine::test

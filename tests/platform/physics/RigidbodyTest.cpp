/*
 * Runs rigid bodies through small scenes and compares their positions, velocities and contacts
 * with values worked out by hand. Tests that need one scene build it with the fixture's Box and
 * StaticMesh helpers and step the shared engine_. Tests that compare several settings build a new
 * Engine per case, so no body or contact carries over to the next. Simulated time advances through
 * the step calls, so a force is added before the step meant to use it. The roads have their top
 * face at y = 0 and a default box is one unit high, so a box at rest has its centre at y = 0.5.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/LogCapture.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Physics.h"
#include "tests/platform/physics/PhysicsFixture.h"
#include "tests/platform/physics/TestMeshes.h"

namespace engine::test {
namespace {

// Returns a new material on each call, so a test can share one between road and box without
// touching other tests. Bounciness keeps its default.
std::shared_ptr<PhysicMaterial> Friction(float staticFriction, float dynamicFriction) {
    auto m = std::make_shared<PhysicMaterial>();
    m->staticFriction = staticFriction;
    m->dynamicFriction = dynamicFriction;
    return m;
}

// The box starts with its centre at 3.0 and rests at 0.5, so it falls 2.5 units in about 0.71 s,
// which leaves over two seconds of the run for settling. It starts at z = 10, exactly above a seam
// between mesh rings, because the rings are 10 / 16 = 0.625 apart.
TEST_F(PhysicsTest, BoxDroppedOnMeshSlabComesToRestOnItsTop) {
    StaticMesh(MakeStraightRoad(20.0f));
    Rigidbody* body = Box("Box", {0.3f, 3.0f, 10.0f})->GetComponent<Rigidbody>();

    Run(3.0f);

    // Height gets a wider tolerance than x and z: contact may leave a small gap or overlap, but a
    // straight drop onto a level slab has nothing to push the box sideways.
    EXPECT_NEAR(body->Position().y, 0.5f, 0.03f);
    EXPECT_NEAR(body->Position().x, 0.3f, 0.01f);
    EXPECT_NEAR(body->Position().z, 10.0f, 0.01f);
    EXPECT_LT(body->Velocity().Length(), 0.05f);
    EXPECT_LT(Quat::Angle(body->Rotation(), Quat::Identity()), 1.0f);
    // The Transform follows the body.
    EXPECT_NEAR(body->GetTransform().Position().y, body->Position().y, 1e-5f);
}

TEST_F(PhysicsTest, BoxPushedAlongStraightMeshRoadStaysOnTheSurface) {
    auto frictionless = Friction(0.0f, 0.0f);
    StaticMesh(MakeStraightRoad(200.0f), frictionless);
    // Road and box share the same zero-friction material, so the applied acceleration is the only
    // thing that changes the speed along z.
    GameObject* go = Box("Box", {0.0f, 0.5f, 5.0f}, {.material = frictionless});
    auto* body = go->GetComponent<Rigidbody>();
    // With rotation frozen the box cannot tip, so its centre height compares directly with half
    // its size.
    body->SetFreezeRotation(true);

    const float a = 4.0f;
    const float seconds = 9.0f;
    float maxVerticalSpeed = 0.0f;
    // The extremes start far outside the possible range, so the first sample replaces both of
    // them.
    float lowest = 1e9f;
    float highest = -1e9f;
    // Rounds instead of truncating, because 9.0f / 0.02f need not be exactly 450 in floating point
    // and a lost frame would change the final speed.
    const int frames = static_cast<int>(std::lround(seconds / 0.02f));
    for (int i = 0; i < frames; ++i) {
        body->AddForce({0, 0, a}, ForceMode::Acceleration);
        engine_.Step(0.02f);  // one fixed step per frame: the force acts exactly once
        if (i >= 25) {        // after the first landing contact has settled
            maxVerticalSpeed = std::max(maxVerticalSpeed, std::fabs(body->Velocity().y));
            lowest = std::min(lowest, body->Position().y);
            highest = std::max(highest, body->Position().y);
        }
    }

    EXPECT_NEAR(body->Velocity().z, a * seconds, 0.05f);
    // The constant-acceleration formula gives 5 + 0.5 * 4 * 81 = 167, still on the 200-unit road.
    // Stepping changes the velocity before the position, which adds about 4 * 0.02 * 9 / 2 = 0.36,
    // so the tolerance of 0.5 has to cover that difference.
    EXPECT_NEAR(body->Position().z, 5.0f + 0.5f * a * seconds * seconds, 0.5f);
    EXPECT_LT(maxVerticalSpeed, 0.05f) << "edge bumps";
    EXPECT_GT(lowest, 0.45f);
    EXPECT_LT(highest, 0.52f);
}

// The rider's crayon gets shorter every frame while it grinds: its box is resized under it.
TEST_F(PhysicsTest, BoxResizedEveryFrameKeepsSlidingOnTheRoad) {
    // The box's origin is at its foot, since its centre is raised by half its length. A box
    // standing on the road therefore has its body at y = 0 and not at y = 0.5.
    auto frictionless = Friction(0.0f, 0.0f);
    StaticMesh(MakeStraightRoad(200.0f), frictionless);
    float length = 3.0f;
    GameObject* go =
        Box("Rider", {0, 0, 5}, {.size = {1, length, 1}, .center = {0, length * 0.5f, 0}, .material = frictionless});
    auto* body = go->GetComponent<Rigidbody>();
    auto* box = go->GetComponent<BoxCollider>();
    body->SetFreezeRotation(true);
    // Lets the first contact settle before measuring, so landing motion does not count as a bump.
    Run(0.5f);
    float maxVerticalSpeed = 0.0f;
    float lowest = 1e9f;
    for (int i = 0; i < 300; ++i) {
        body->AddForce({0, 0, 3}, ForceMode::Acceleration);
        engine_.Step(kFrame);
        // Over 300 frames the length shrinks by 2.4, from 3.0 to 0.6, so the size stays positive
        // throughout.
        length -= 0.008f;
        // Size and centre have to change together. With the size alone, the bottom face would rise
        // by 0.004 each frame, half of the 0.008 removed, and the box would hang above the road
        // and drop.
        box->SetSize({1, length, 1});
        box->SetCenter({0, length * 0.5f, 0});
        maxVerticalSpeed = std::max(maxVerticalSpeed, std::fabs(body->Velocity().y));
        lowest = std::min(lowest, body->Position().y);
    }
    EXPECT_LT(maxVerticalSpeed, 0.05f);
    // The two height limits keep the foot within 0.03 of the road: the box may neither sink into
    // it nor be pushed up by a resize.
    EXPECT_GT(lowest, -0.03f);
    EXPECT_LT(body->Position().y, 0.03f);
    // Forces add up until the next fixed step: 300 frames' worth act over 250 steps.
    EXPECT_NEAR(body->Velocity().z, 3.0f * 300 * 0.02f, 0.3f);
}

// Friction can resist an acceleration of up to the coefficient times g. Each case pushes for 100
// steps of 0.02 s, which is 2 s, and compares the final speed with what friction leaves over.
TEST_F(PhysicsTest, SlidingFollowsStaticAndDynamicFriction) {
    struct Case {
        float staticFriction, dynamicFriction, push, expectedSpeed;
    };
    const float g = 9.81f;
    // The first case holds because 5.0 is below 0.8 * 9.81 = 7.85. In the second, the first step
    // gains (9 - 7.85) * 0.02 = 0.023 and the other 1.98 s gain (9 - 2.94) * 1.98 = 11.99, about
    // 12.02 together. Without friction, 4 * 2 s gives 8.
    const Case cases[] = {
        {0.8f, 0.3f, 5.0f, 0.0f},  // below static friction: held
        // Above it: the first step still starts from rest against static friction, then it slides.
        {0.8f, 0.3f, 9.0f, (9.0f - 0.8f * g) * 0.02f + (9.0f - 0.3f * g) * 1.98f},
        {0.0f, 0.0f, 4.0f, 8.0f},
    };
    for (const Case& c : cases) {
        Engine local;
        auto material = Friction(c.staticFriction, c.dynamicFriction);
        GameObject* road = local.CreateGameObject("Road");
        road->AddComponent<MeshCollider>(MeshColliderSettings{MakeStraightRoad(100.0f), false, material});
        GameObject* go = local.CreateGameObject("Box");
        go->GetTransform().SetPosition({0, 0.5f, 10.0f});
        // Rotation is frozen on all three axes so that the push ends up as sliding and not as
        // tumbling.
        auto* body = go->AddComponent<Rigidbody>(
            RigidbodySettings{.freezeRotationX = true, .freezeRotationY = true, .freezeRotationZ = true});
        go->AddComponent<BoxCollider>(BoxColliderSettings{.material = material});
        local.StepSeconds(0.5f, 0.02f);  // settle
        // One force and one fixed step per turn. Were several forces to pile up before a step, the
        // push would exceed the value the case names and could break static friction.
        for (int i = 0; i < 100; ++i) {
            body->AddForce({0, 0, c.push}, ForceMode::Acceleration);
            local.Step(0.02f);
        }
        EXPECT_NEAR(body->Velocity().z, c.expectedSpeed, 0.1f) << "static " << c.staticFriction << " push " << c.push;
    }
}

// Tells the four modes apart by whether mass and step length enter the result. Gravity is off and
// nothing is in reach, so the force and the drag alone decide the velocity.
TEST_F(PhysicsTest, ForceModesAndDragChangeTheVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float drag;
        float expected;  // x speed after one fixed step, mass 2, vector (10, 0, 0)
    };
    // For the vector 10 and mass 2: Force gives 10 / 2 * 0.02 = 0.1, Acceleration ignores the mass
    // and gives 0.2, Impulse ignores the step length and gives 5, and VelocityChange ignores both
    // and gives 10. Drag 5 divides by 1 + 5 * 0.02 = 1.1, leaving about 9.09.
    const Case cases[] = {
        {ForceMode::Force, 0.0f, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 0.0f, 10.0f * 0.02f},
        {ForceMode::Impulse, 0.0f, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 0.0f, 10.0f},
        {ForceMode::VelocityChange, 5.0f, 10.0f / (1.0f + 5.0f * 0.02f)},
    };
    for (const Case& c : cases) {
        Engine local;
        GameObject* go = local.CreateGameObject("Body");
        auto* body = go->AddComponent<Rigidbody>(RigidbodySettings{.mass = 2.0f, .drag = c.drag, .useGravity = false});
        go->AddComponent<BoxCollider>();
        body->AddForce({10, 0, 0}, c.mode);
        local.Step(0.02f);
        EXPECT_NEAR(body->Velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode) << " drag " << c.drag;
        // The second step adds no force. Without drag the speed must stay as it was; with drag 5
        // it is divided by 1.1 again, from about 9.09 to 8.26.
        local.Step(0.02f);
        EXPECT_NEAR(body->Velocity().x, c.expected / (1.0f + c.drag * 0.02f), 1e-4f)
            << "a force acts for one step only";
    }
}

// Runs the same drop twice, first with no material and then with full bounciness on both road and
// box, and records the highest point after the first impact.
TEST_F(PhysicsTest, BouncinessReturnsTheBoxUpwards) {
    auto bouncy = std::make_shared<PhysicMaterial>();
    bouncy->bounciness = 1.0f;
    const std::shared_ptr<PhysicMaterial> materials[] = {nullptr, bouncy};
    float peaks[2];
    for (int k = 0; k < 2; ++k) {
        Engine local;
        GameObject* road = local.CreateGameObject("Road");
        road->AddComponent<MeshCollider>(MeshColliderSettings{MakeStraightRoad(20.0f), false, materials[k]});
        GameObject* go = local.CreateGameObject("Box");
        go->GetTransform().SetPosition({0, 3.0f, 10.0f});
        auto* body = go->AddComponent<Rigidbody>(
            RigidbodySettings{.freezeRotationX = true, .freezeRotationY = true, .freezeRotationZ = true});
        go->AddComponent<BoxCollider>(BoxColliderSettings{.material = materials[k]});
        // The measurement must begin after the impact; otherwise the falling box itself would
        // count as the peak.
        local.StepSeconds(0.9f, 0.02f);  // falls 2.5 units in about 0.71 s
        peaks[k] = 0.0f;
        // These 60 steps cover 1.2 s. A full rebound needs about 0.71 s to climb after an impact
        // at about 0.71 s, so its top, near 1.43 s, falls inside the window from 0.9 s to 2.1 s.
        for (int i = 0; i < 60; ++i) {
            local.Step(0.02f);
            peaks[k] = std::max(peaks[k], body->Position().y);
        }
    }
    EXPECT_LT(peaks[0], 0.6f);
    EXPECT_GT(peaks[1], 2.0f);
}

// Covers the handover from a transform that drives the body to a body that drives its transform.
TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformThenIsThrownWhenMadeDynamic) {
    GameObject* go = Box("Bone", {0, 5, 0}, {}, RigidbodySettings{.isKinematic = true, .detectCollisions = false});
    auto* body = go->GetComponent<Rigidbody>();
    for (int i = 1; i <= 10; ++i) {
        go->GetTransform().SetPosition({0.1f * static_cast<float>(i), 5, 0});
        engine_.Step(0.02f);
    }
    EXPECT_NEAR(body->Position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(body->Position().y, 5.0f, 1e-5f) << "a kinematic body ignores gravity";
    // The last move was 0.1 units in a 0.02 s step, which makes 5 units per second.
    EXPECT_NEAR(body->Velocity().x, 5.0f, 1e-3f) << "velocity derived from the move";

    body->SetIsKinematic(false);
    body->SetDetectCollisions(true);
    // The throw follows the switch and shows in the velocity before any step runs. The x speed is
    // 2 and not 7, so the 5 from the kinematic moves is gone.
    body->AddForce({2, 3, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(body->Velocity().x, 2.0f, 1e-5f) << "the switch clears the kinematic velocity";

    const int steps = 25;
    for (int i = 0; i < steps; ++i) engine_.Step(0.02f);
    const float t = 0.02f * steps;
    // Semi-implicit Euler: the velocity changes before the position in every step.
    const float expectedY = 5.0f + 3.0f * t - 9.81f * 0.02f * 0.02f * steps * (steps + 1) * 0.5f;
    EXPECT_NEAR(body->Position().x, 1.0f + 2.0f * t, 1e-3f);
    EXPECT_NEAR(body->Position().y, expectedY, 1e-3f);
    EXPECT_NEAR(body->Velocity().y, 3.0f - 9.81f * t, 1e-3f);
    EXPECT_NEAR(go->GetTransform().Position().y, expectedY, 1e-3f);
}

// The root has a Rigidbody but no collider of its own; its shape comes from the boxes on its two
// children. They sit at x = -1.5 and x = 1.5, which leaves a gap from -1 to 1 under the body's
// middle.
TEST_F(PhysicsTest, ChildCollidersFormTheBodysShape) {
    StaticMesh(MakeStraightRoad(20.0f));
    GameObject* root = engine_.CreateGameObject("Body");
    root->GetTransform().SetPosition({0, 2, 10});
    auto* body = root->AddComponent<Rigidbody>();
    GameObject* left = engine_.CreateGameObject("Left", root);
    left->GetTransform().SetLocalPosition({-1.5f, 0, 0});
    auto* leftBox = left->AddComponent<BoxCollider>();
    GameObject* right = engine_.CreateGameObject("Right", root);
    right->GetTransform().SetLocalPosition({1.5f, 0, 0});
    auto* rightBox = right->AddComponent<BoxCollider>();

    Run(3.0f);

    EXPECT_EQ(leftBox->AttachedRigidbody(), body);
    EXPECT_EQ(rightBox->AttachedRigidbody(), body);
    // Resting on both feet: level, at the feet's half height; nothing under the middle holds it.
    EXPECT_NEAR(body->Position().y, 0.5f, 0.03f);
    EXPECT_LT(Quat::Angle(body->Rotation(), Quat::Identity()), 1.0f);
    // Two equal boxes at equal distances balance at the root.
    EXPECT_NEAR(body->CenterOfMass().x, 0.0f, 1e-5f);
    EXPECT_NEAR(right->GetTransform().Position().x, 1.5f, 0.01f);
    auto hits = Physics::RaycastAll({1.5f, 5, 10}, {0, -1, 0}, 10.0f);
    ASSERT_FALSE(hits.empty());
    // The ray runs from y = 5 down to y = -5 and so crosses the road too. The box lies above it
    // and has to come first in the list.
    EXPECT_EQ(hits[0].collider, rightBox);
}

// Follows one collider through three owners: none, then the parent's body, then none again once
// that body is destroyed. Passing std::nullopt to Box creates the plate without a Rigidbody.
TEST_F(PhysicsTest, CollidersChangeBodyWhenReparentedOrWhenTheirBodyGoes) {
    GameObject* root = Box("Body", {0, 5, 0}, {}, RigidbodySettings{.useGravity = false});
    auto* body = root->GetComponent<Rigidbody>();
    GameObject* plate = Box("Plate", {3, 5, 0}, {}, std::nullopt);
    auto* plateBox = plate->GetComponent<BoxCollider>();
    EXPECT_EQ(plateBox->AttachedRigidbody(), nullptr);

    plate->SetParent(root);
    engine_.Step(0.02f);
    EXPECT_EQ(plateBox->AttachedRigidbody(), body);
    // Reparenting keeps the plate's world position, so equal boxes at x = 0 and x = 3 have their
    // common centre of mass at 1.5.
    EXPECT_NEAR(body->CenterOfMass().x, 1.5f, 1e-4f) << "the plate now weighs in the body's shape";
    body->SetVelocity({0, 0, 2});
    // At 2 units per second for 0.5 s the body moves 1 unit, and the plate must cover the same
    // distance through its parent.
    Run(0.5f);
    EXPECT_NEAR(plate->GetTransform().Position().z, 1.0f, 0.05f) << "and moves with it";

    engine::Destroy(body);
    engine_.Step(0.02f);
    EXPECT_EQ(plateBox->AttachedRigidbody(), nullptr);
    auto hits = Physics::RaycastAll({3, 10, plate->GetTransform().Position().z}, {0, -1, 0}, 10.0f);
    // Exactly one hit also shows that no second copy of the plate is left in the physics world.
    // The root's own box is at x = 0, out of the ray's way.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, plateBox) << "static where the body left it";
    const float z = plate->GetTransform().Position().z;
    Run(0.5f);
    // Compared without tolerance: a collider with no body must not be moved at all.
    EXPECT_EQ(plate->GetTransform().Position().z, z);
}

// The first checks run before any step, so both rotations must change inside the call itself. The
// later ones run after a step, when the body's pose has been through the simulation.
TEST_F(PhysicsTest, MoveRotationTurnsBodyAndTransformAtOnce) {
    StaticMesh(MakeStraightRoad(50.0f));
    GameObject* go = Box("Rider", {0, 0.5f, 5});
    auto* body = go->GetComponent<Rigidbody>();
    body->SetFreezeRotation(true);
    Run(0.5f);
    body->SetVelocity({0, 0, 5});

    const Quat heading = Quat::Euler(0, 30, 0);
    body->MoveRotation(heading);
    EXPECT_LT(Quat::Angle(go->GetTransform().Rotation(), heading), 0.01f);
    EXPECT_LT(Quat::Angle(body->Rotation(), heading), 0.01f);
    EXPECT_EQ(body->Velocity().z, 5.0f) << "turning does not touch the velocity";
    engine_.Step(0.02f);
    EXPECT_LT(Quat::Angle(body->Rotation(), heading), 0.01f) << "frozen rotation keeps the moved one";
    EXPECT_LT(Quat::Angle(go->GetTransform().Rotation(), heading), 0.01f);
}

// The wall spans z = 9.95 to 10.05. Moving 3 units per step, the bullet's centre is at 9 and then
// at 12, so its 0.2-unit cube never overlaps the wall at the end of a step. Only a check along the
// path between those positions can find the hit.
TEST_F(PhysicsTest, ContinuousDetectionStopsAFastBodyAtAThinWall) {
    struct Case {
        CollisionDetectionMode mode;
        bool stopped;
    };
    for (const Case& c :
         {Case{CollisionDetectionMode::Discrete, false}, Case{CollisionDetectionMode::Continuous, true}}) {
        Engine local;
        GameObject* wall = local.CreateGameObject("Wall");
        wall->GetTransform().SetPosition({0, 0, 10});
        wall->AddComponent<BoxCollider>(BoxColliderSettings{.size = {4, 4, 0.1f}});
        GameObject* bullet = local.CreateGameObject("Bullet");
        auto* body =
            bullet->AddComponent<Rigidbody>(RigidbodySettings{.useGravity = false, .collisionDetectionMode = c.mode});
        bullet->AddComponent<BoxCollider>(BoxColliderSettings{.size = {0.2f, 0.2f, 0.2f}});
        body->SetVelocity({0, 0, 150});  // 3 units per step
        local.StepSeconds(0.2f, 0.02f);
        // After ten steps an unhindered bullet would be at z = 30, so which side of z = 10 it is
        // on tells clearly whether it was stopped.
        EXPECT_EQ(body->Position().z < 10.0f, c.stopped) << "z " << body->Position().z;
    }
}

TEST_F(PhysicsTest, SleepingBodyFallsWhenItsSupportGoesAway) {
    BoxCollider* support = Box("Support", {0, 0, 0}, {.size = {4, 1, 4}}, std::nullopt)->GetComponent<BoxCollider>();
    Rigidbody* body = Box("Box", {0, 1.0f, 0})->GetComponent<Rigidbody>();
    Run(3.0f);
    // The test means nothing if the box is still awake, so this has to hold before the support is
    // switched off.
    ASSERT_TRUE(body->IsSleeping());
    support->SetEnabled(false);
    Run(0.5f);
    // Free fall for 0.5 s covers over 1.2 units, enough to bring the centre from y = 1 to below 0.
    // A body left asleep would stay at 1.
    EXPECT_LT(body->Position().y, 0.0f);
}

// A road, a box dropped on it, a box pushed along it and a trigger it passes.
std::vector<Vec3> RunScene() {
    // The engine is local, so the whole scene is gone on return. Positions are therefore copied
    // out as values, not handed back as body pointers.
    Engine engine;
    GameObject* road = engine.CreateGameObject("Road");
    road->AddComponent<MeshCollider>(MeshColliderSettings{MakeWindingRoad(6).floor});
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 4; ++i) {
        GameObject* go = engine.CreateGameObject("Drop");
        // The boxes share z = 10 and differ in height, offset and tilt, so they hit the road at
        // different times and can run into each other. Such contacts make small differences in
        // solving order show up in the result.
        go->GetTransform().SetPositionAndRotation({0.3f * static_cast<float>(i), 2.0f + static_cast<float>(i), 10.0f},
                                                  Quat::Euler(10.0f * static_cast<float>(i), 20, 5));
        bodies.push_back(go->AddComponent<Rigidbody>());
        go->AddComponent<BoxCollider>();
    }
    GameObject* pushed = engine.CreateGameObject("Pushed");
    pushed->GetTransform().SetPosition({4, 0.5f, 2});
    bodies.push_back(pushed->AddComponent<Rigidbody>());
    pushed->AddComponent<BoxCollider>();
    GameObject* gate = engine.CreateGameObject("Gate");
    gate->GetTransform().SetPosition({0, 0.5f, 20});
    gate->AddComponent<BoxCollider>(BoxColliderSettings{.size = {10, 3, 1}, .isTrigger = true});
    for (int i = 0; i < 150; ++i) {
        // The pushed box was added last, so back() is that box. The gate has no Rigidbody and is
        // not in the list.
        bodies.back()->AddForce({0, 0, 12}, ForceMode::Acceleration);
        // Frames of 1/60 s do not line up with fixed steps of 0.02 s, so the scene also exercises
        // the carrying over of leftover time and forces between frames.
        engine.Step(1.0f / 60.0f);
    }
    std::vector<Vec3> out;
    for (Rigidbody* b : bodies) out.push_back(b->Position());
    return out;
}

// Compares every coordinate for exact equality, since a tolerance would hide small drift. The
// first engine is destroyed before the second starts, so state left behind by it would also show
// as a difference.
TEST(PhysicsDeterminism, SameSceneSteppedTwiceGivesTheSamePositions) {
    std::vector<Vec3> first = RunScene();
    std::vector<Vec3> second = RunScene();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].x, second[i].x) << i;
        EXPECT_EQ(first[i].y, second[i].y) << i;
        EXPECT_EQ(first[i].z, second[i].z) << i;
    }
    EXPECT_GT(first.back().z, 10.0f) << "the scene did move";
}

// Feeds in one bad value at a time. Each must cause exactly one error and leave the body usable
// for the next. A zero mass and an all-zero quaternion are included: they are finite, yet no valid
// mass or rotation.
TEST_F(PhysicsTest, NonFiniteInputNeverReachesBullet) {
    StaticMesh(MakeStraightRoad(20.0f));
    GameObject* go = Box("Box", {0, 0.5f, 10});
    auto* body = go->GetComponent<Rigidbody>();
    auto* box = go->GetComponent<BoxCollider>();
    const float nan = std::nanf("");
    const float inf = INFINITY;
    const std::function<void()> inputs[] = {
        [&] {
            body->AddForce({nan, 0, 0}, ForceMode::Acceleration);
        },
        [&] {
            body->AddForce({0, inf, 0}, ForceMode::VelocityChange);
        },
        [&] {
            body->SetVelocity({0, 0, nan});
        },
        [&] {
            body->SetAngularVelocity({inf, 0, 0});
        },
        [&] {
            body->MoveRotation({nan, 0, 0, 1});
        },
        [&] {
            body->MoveRotation({0, 0, 0, 0});
        },
        [&] { body->SetMass(nan); },
        [&] { body->SetMass(0.0f); },
        [&] {
            box->SetSize({1, nan, 1});
        },
        [&] {
            go->GetTransform().SetPosition({nan, 0, 0});
        },
    };
    for (const auto& input : inputs) {
        // A new capture per input starts the count at zero. It is read after the step, so it
        // covers errors from the call and from the simulation that follows.
        LogCapture log;
        input();
        engine_.Step(0.02f);
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        // Puts the box back to a known pose, so that each input starts from the same place.
        go->GetTransform().SetPositionAndRotation({0, 0.5f, 10}, Quat::Identity());
        engine_.Step(0.02f);
        EXPECT_TRUE(std::isfinite(body->Position().x) && std::isfinite(body->Position().y));
        EXPECT_TRUE(std::isfinite(body->Velocity().x) && std::isfinite(body->Velocity().y));
    }
    Run(1.0f);
    EXPECT_NEAR(body->Position().y, 0.5f, 0.03f) << "the box still stands on the road";
    // The mass is still 1, so neither NaN nor zero was stored.
    EXPECT_EQ(body->Mass(), 1.0f);
}

}  // namespace
}  // namespace engine::test

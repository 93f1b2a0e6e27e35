/*
 * Steps a small object tree and compares its transforms with values worked out from a two-track
 * clip. Stepping the engine advances an enabled animator's time, wraps it at the clip's length and
 * poses the objects, while Sample poses them at the current time without moving it. Both need a
 * clip set first to have any effect. The last test covers the key order a clip demands of its
 * tracks.
 */
#include "platform/render/Animator.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/AnimationClip.h"

namespace engine::test {
namespace {

// The tracks differ in length on purpose: the arm ends at 1 s and the scale at 2 s, so the clip
// lasts 2 s and the arm has to hold its last key for the second half.
std::shared_ptr<AnimationClip> SwayClip() {
    auto clip = std::make_shared<AnimationClip>();
    AnimationClip::Track arm;
    arm.path = "Body/Arm";
    arm.positions = {{0.0f, {0, 0, 0}}, {1.0f, {2, 0, 0}}};
    arm.rotations = {{0.0f, Quat::Identity()}, {1.0f, Quat::Euler(0, 90, 0)}};
    clip->AddTrack(arm);
    AnimationClip::Track self;
    // This track's path is left unset, and its scale lands on the animator's own object.
    self.scales = {{0.0f, {1, 1, 1}}, {2.0f, {3, 3, 3}}};
    clip->AddTrack(self);
    return clip;
}

TEST(AnimatorTest, PlaysTheClipInALoopOnTheTreeWhileEnabled) {
    Engine engine;
    GameObject* figure = engine.CreateGameObject("Figure");
    GameObject* body = engine.CreateGameObject("Body", figure);
    GameObject* arm = engine.CreateGameObject("Arm", body);
    auto* animator = figure->AddComponent<Animator>();
    animator->SetClip(SwayClip());
    EXPECT_FLOAT_EQ(animator->Clip()->Length(), 2.0f);

    // At 0.5 s the arm is halfway, x 1 and 45 degrees, while the scale is a quarter of the way
    // from 1 to 3, which is 1.5.
    engine.StepSeconds(0.5f, 0.05f);
    EXPECT_NEAR(arm->GetTransform().LocalPosition().x, 1.0f, 1e-4f);
    EXPECT_NEAR(Quat::Angle(arm->GetTransform().LocalRotation(), Quat::Euler(0, 45, 0)), 0.0f, 0.1f);
    EXPECT_NEAR(figure->GetTransform().LocalScale().x, 1.5f, 1e-4f);

    // Past the arm's last key it holds; past the clip's length it starts over.
    engine.StepSeconds(1.0f, 0.05f);
    EXPECT_NEAR(arm->GetTransform().LocalPosition().x, 2.0f, 1e-4f);
    // The total is now 2.25 s, which wraps to 0.25 s and puts the arm at x 0.5.
    engine.StepSeconds(0.75f, 0.05f);
    EXPECT_NEAR(animator->PlaybackTime(), 0.25f, 1e-3f);
    EXPECT_NEAR(arm->GetTransform().LocalPosition().x, 0.5f, 1e-3f);

    animator->SetEnabled(false);
    arm->GetTransform().SetLocalPosition({9, 9, 9});
    engine.StepSeconds(0.5f, 0.05f);
    EXPECT_EQ(arm->GetTransform().LocalPosition(), (Vec3{9, 9, 9})) << "a disabled animator leaves transforms alone";
    EXPECT_NEAR(animator->PlaybackTime(), 0.25f, 1e-3f);
}

TEST(AnimatorTest, SamplePosesTheTreeAtOnceWithoutAdvancing) {
    Engine engine;
    GameObject* figure = engine.CreateGameObject("Figure");
    GameObject* body = engine.CreateGameObject("Body", figure);
    GameObject* arm = engine.CreateGameObject("Arm", body);
    auto* animator = figure->AddComponent<Animator>();
    animator->SetClip(SwayClip());
    engine.StepSeconds(0.5f, 0.05f);
    const float time = animator->PlaybackTime();

    // Thrown about while disabled (a ragdoll), then asked for its pose before any frame runs.
    animator->SetEnabled(false);
    arm->GetTransform().SetLocalPositionAndRotation({5, -3, 1}, Quat::Euler(80, 10, 0));
    figure->GetTransform().SetLocalScale({7, 7, 7});
    // Works on a disabled animator and overwrites the whole thrown pose, y included, with that of
    // 0.5 s.
    animator->Sample();
    EXPECT_NEAR(arm->GetTransform().LocalPosition().x, 1.0f, 1e-4f);
    EXPECT_NEAR(arm->GetTransform().LocalPosition().y, 0.0f, 1e-6f);
    EXPECT_NEAR(Quat::Angle(arm->GetTransform().LocalRotation(), Quat::Euler(0, 45, 0)), 0.0f, 0.1f);
    EXPECT_NEAR(figure->GetTransform().LocalScale().x, 1.5f, 1e-4f);
    EXPECT_EQ(animator->PlaybackTime(), time);

    Animator* bare = engine.CreateGameObject("Bare")->AddComponent<Animator>();
    bare->Sample();  // no clip: nothing to pose (and nothing dereferenced)
}

TEST(AnimatorTest, KeysOutOfOrderAreRejected) {
    AnimationClip clip;
    AnimationClip::Track t;
    t.path = "X";
    // Equal times count as out of order, so key times must strictly increase. The throw must also
    // leave the clip without the rejected track.
    t.positions = {{0.5f, {}}, {0.5f, {}}};
    EXPECT_THROW(clip.AddTrack(t), std::invalid_argument);
    EXPECT_TRUE(clip.Tracks().empty());
}

}  // namespace
}  // namespace engine::test

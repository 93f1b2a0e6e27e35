#include <gtest/gtest.h>

#include "platform/assets/Instantiate.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/core/Transform.h"
#include "platform/render/AnimationClip.h"
#include "platform/render/Animator.h"
#include "platform/render/RegisterRenderTypes.h"
#include "tests/platform/assets/TestComponents.h"

namespace {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;

void ExpectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterRenderTypes();
        engine::ResourcesSettings settings;
        settings.assetRoot = assets_test::TestAssetRoot();
        resources_ = std::make_unique<engine::Resources>(settings);
        dancer_ = engine::Instantiate(*resources_->LoadPrefab("Tests/Dancer"), engine_.CreateGameObject("Level"));
        body_ = dancer_->Find("Body");
        arm_ = dancer_->Find("Body/Arm");
        ASSERT_TRUE(body_ && arm_);
    }
    engine::Engine engine_;
    std::unique_ptr<engine::Resources> resources_;
    GameObject* dancer_ = nullptr;
    GameObject* body_ = nullptr;
    GameObject* arm_ = nullptr;
};

TEST_F(AnimationTest, AnimatorsTakeTheirClipsByNameOrIndexWithPathsFromTheirOwnObject) {
    auto* idle = dancer_->GetComponent<engine::Animator>();
    auto* wave = body_->GetComponent<engine::Animator>();
    ASSERT_TRUE(idle && wave && idle->Clip() && wave->Clip());
    EXPECT_EQ(idle->Clip()->Name(), "Idle");
    EXPECT_EQ(wave->Clip()->Name(), "Wave");
    EXPECT_FLOAT_EQ(idle->Clip()->Length(), 2.0f);
    EXPECT_FLOAT_EQ(wave->Clip()->Length(), 1.0f);

    // One track per node and interpolation: the root's STEP scale, the body's LINEAR moves; the arm's
    // STEP rotation and LINEAR translation are two tracks of the same path.
    std::vector<std::pair<std::string, engine::AnimationClip::Interpolation>> idleTracks, waveTracks;
    for (const auto& t : idle->Clip()->Tracks()) idleTracks.emplace_back(t.path, t.interpolation);
    for (const auto& t : wave->Clip()->Tracks()) waveTracks.emplace_back(t.path, t.interpolation);
    using I = engine::AnimationClip::Interpolation;
    EXPECT_EQ(idleTracks, (decltype(idleTracks){{"Body", I::Linear}, {"", I::Step}}));
    EXPECT_EQ(waveTracks, (decltype(waveTracks){{"Arm", I::Step}, {"Arm", I::Linear}}));
}

TEST_F(AnimationTest, InstantiatedClipsMoveTheTreeLinearlyAndInStepsInTheEngineFrame) {
    engine_.StepSeconds(0.25f, 0.05f);
    // Idle at 0.25 s: a quarter of the body's LINEAR move and turn; the root's STEP scale holds.
    ExpectNear(body_->GetTransform().LocalPosition(), {0.25f, 0, 0.5f});
    EXPECT_LT(Quat::Angle(body_->GetTransform().LocalRotation(), Quat::Euler(0, 11.25f, 0)), 0.05f);
    ExpectNear(dancer_->GetTransform().LocalScale(), {1, 1, 1});
    // Wave at 0.25 s: the arm's STEP rotation holds its first key (LINEAR would be at 45 degrees).
    EXPECT_LT(Quat::Angle(arm_->GetTransform().LocalRotation(), Quat::Identity()), 0.05f);
    ExpectNear(arm_->GetTransform().LocalPosition(), {0, 1, 0.25f});

    engine_.StepSeconds(1.0f, 0.05f);
    // Idle at 1.25 s: the scale has jumped; Wave has looped to 0.25 s and its rotation is back.
    ExpectNear(body_->GetTransform().LocalPosition(), {1.25f, 0, 2.5f});
    ExpectNear(dancer_->GetTransform().LocalScale(), {2, 2, 2});
    EXPECT_LT(Quat::Angle(arm_->GetTransform().LocalRotation(), Quat::Identity()), 0.05f);

    engine_.StepSeconds(0.5f, 0.05f);
    // Wave at 0.75 s: the rotation has jumped to its second key.
    EXPECT_LT(Quat::Angle(arm_->GetTransform().LocalRotation(), Quat::Euler(0, 90, 0)), 0.05f);
    ExpectNear(arm_->GetTransform().LocalPosition(), {0, 1, 0.75f});
    EXPECT_LT(Quat::Angle(body_->GetTransform().LocalRotation(), Quat::Euler(0, 78.75f, 0)), 0.05f);
}

}  // namespace

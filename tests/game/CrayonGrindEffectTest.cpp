/*
 * Loads the shipped grind prefab and checks how Play, ManualUpdate and Stop drive its two real
 * particle systems. The fixture hangs a third system under the first as a probe: a test puts it in
 * a state its parent is not in, calls the effect, and sees from the probe whether the call was
 * passed down again. Colour reaches both systems through Play and ManualUpdate, while the pause
 * flag acts on the first system alone. State such as playing or paused is checked right after a
 * call, but particle counts need Frames to step the engine first.
 */
#include "game/CrayonGrindEffect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/RegisterAllTypes.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quat.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Shader.h"

namespace {

using engine::ColorF;
using engine::ParticleSystem;

/// The shipped grind effect, with an extra child system under the first system, so that what
/// reaches child systems shows.
class CrayonGrindEffectTest : public ::testing::Test {
protected:
    // The member engine_ is constructed before this body runs, so an engine already exists when
    // the prefab is instantiated without a parent.
    CrayonGrindEffectTest() {
        RegisterAllTypes();
        effect_ = engine::Instantiate(*engine::Resources::Default().LoadPrefab("Prefabs/CrayonGrindEffect"), nullptr)
                      ->GetComponent<CrayonGrindEffect>();
        first_ = effect_->myParticleSystem.Get();
        second_ = effect_->myParticleSystem2.Get();
        child_ = engine_.CreateGameObject("Sparks", &first_->GetGameObject())->AddComponent<ParticleSystem>();
        // Otherwise the probe could start by itself on the first step, and its playing state would
        // no longer tell what the effect did.
        child_->SetPlayOnAwake(false);
    }

    // Steps of a thirtieth of a second: Frames(10) covers about 0.33 s.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine_.Step(1.0f / 30.0f);
    }

    engine::Engine engine_;
    CrayonGrindEffect* effect_ = nullptr;
    ParticleSystem* first_ = nullptr;
    ParticleSystem* second_ = nullptr;
    ParticleSystem* child_ = nullptr;
};

const ColorF kRed{0.9f, 0.1f, 0.1f, 1};
const ColorF kBlue{0.1f, 0.2f, 0.9f, 1};

TEST_F(CrayonGrindEffectTest, ShippedEffectHasTwoSystemsThatWaitForPlay) {
    ASSERT_NE(first_, nullptr);
    ASSERT_NE(second_, nullptr);
    EXPECT_NE(first_, second_);
    Frames(10);
    // Counts are unsigned and cannot cancel out, so a zero sum means that both systems are empty.
    EXPECT_EQ(first_->ParticleCount() + second_->ParticleCount(), 0u);
    for (ParticleSystem* s : {first_, second_}) {
        EXPECT_LT(s->StartLifetime(), 1.0f);
        EXPECT_LT(s->StartSize(), 0.5f);
        EXPECT_GT(s->GravityModifier(), 0.0f);
        EXPECT_EQ(s->GetMaterial()->GetShader()->Name(), "Particles");
        EXPECT_EQ(s->GetMaterial()->GetBlendMode(), engine::BlendMode::AlphaBlend);
    }
}

TEST_F(CrayonGrindEffectTest, PlayColoursAndStartsBothSystemsAndTheirChildren) {
    effect_->Play(kRed);
    for (ParticleSystem* s : {first_, second_, child_}) EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(first_->StartColor(), kRed);
    EXPECT_EQ(second_->StartColor(), kRed);
    Frames(10);
    for (ParticleSystem* s : {first_, second_}) {
        ASSERT_GT(s->ParticleCount(), 0u);
        // Compares exactly, so a colour that changes over a particle's life would fail here after
        // ten frames.
        for (const auto& p : s->Particles()) EXPECT_EQ(p.color, kRed);
    }
}

TEST_F(CrayonGrindEffectTest, ManualUpdateMovesAndColoursBothSystems) {
    effect_->Play(kRed);
    const engine::Vec3 position{3, 0.5f, 7};
    const engine::Quat rotation = engine::Quat::Euler(0, 30, 0);
    effect_->ManualUpdate(0.02f, kBlue, position, rotation, false);
    EXPECT_EQ(effect_->GetTransform().Position(), position);
    // Equal rotations leave the identity, whose w is 1. The absolute value is needed because a
    // quaternion and its negation describe the same rotation, so w may come out as -1.
    EXPECT_NEAR(std::abs((effect_->GetTransform().Rotation().Inverse() * rotation).w), 1.0f, 1e-6f);
    EXPECT_EQ(first_->StartColor(), kBlue);
    EXPECT_EQ(second_->StartColor(), kBlue);
}

TEST_F(CrayonGrindEffectTest, PausedTwicePausesTheFirstSystemOnce) {
    effect_->Play(kRed);
    effect_->ManualUpdate(0, kRed, {}, {}, true);
    EXPECT_TRUE(first_->IsPaused());
    EXPECT_TRUE(child_->IsPaused());
    EXPECT_FALSE(second_->IsPaused()) << "only Play and Stop change the second system";
    // Restarts the probe alone while its parent stays paused. If the second paused update paused
    // the first system again, the probe would stop with it.
    child_->Play(false);
    effect_->ManualUpdate(0, kRed, {}, {}, true);
    EXPECT_TRUE(child_->IsPlaying()) << "an already paused system is not paused again";
    effect_->ManualUpdate(0, kRed, {}, {}, false);
    EXPECT_TRUE(first_->IsPlaying());
    EXPECT_TRUE(second_->IsPlaying());
}

TEST_F(CrayonGrindEffectTest, NotPausedOnARunningSystemOnlyMovesAndColours) {
    effect_->Play(kRed);
    // The reverse probe: the child is paused under a running parent, so a repeated Play on the
    // first system would wake it.
    child_->Pause(false);
    effect_->ManualUpdate(0, kBlue, {1, 2, 3}, {}, false);
    EXPECT_TRUE(first_->IsPlaying());
    EXPECT_TRUE(child_->IsPaused()) << "a running system is not started again";
    EXPECT_EQ(first_->StartColor(), kBlue);
}

TEST_F(CrayonGrindEffectTest, TheTransparentTrailColourPausesWithTransparentParticles) {
    effect_->Play(kRed);
    Frames(5);
    effect_->ManualUpdate(0, {0, 0, 0, 0}, {}, {}, true);
    EXPECT_EQ(first_->StartColor(), (ColorF{0, 0, 0, 0}));
    EXPECT_EQ(second_->StartColor(), (ColorF{0, 0, 0, 0}));
    // Has to be a snapshot, since a reference to the live list would be compared with itself
    // below.
    const auto frozen = first_->Particles();
    Frames(5);
    // Stops the test on a size mismatch, which keeps the indexing in the loop within range.
    ASSERT_EQ(first_->ParticleCount(), frozen.size());
    for (std::size_t i = 0; i < frozen.size(); ++i) EXPECT_EQ(first_->Particles()[i].position, frozen[i].position);
    // The second system was not paused and kept emitting during the five frames, so its last
    // particle carries the transparent colour.
    EXPECT_EQ(second_->Particles().back().color, (ColorF{0, 0, 0, 0}));
}

TEST_F(CrayonGrindEffectTest, StopClearsEverySystemUntilTheNextPlay) {
    effect_->Play(kRed);
    child_->Play(false);
    Frames(10);
    // Without particles in the probe beforehand, its zero count after Stop would prove nothing.
    ASSERT_GT(child_->ParticleCount(), 0u);
    effect_->Stop();
    for (ParticleSystem* s : {first_, second_, child_}) {
        EXPECT_FALSE(s->IsPlaying());
        EXPECT_EQ(s->ParticleCount(), 0u);
    }
    // Further frames show that Stop also ended the emission and did not just empty the lists once.
    Frames(5);
    EXPECT_EQ(first_->ParticleCount() + second_->ParticleCount() + child_->ParticleCount(), 0u);
    effect_->Play(kBlue);
    Frames(5);
    EXPECT_GT(first_->ParticleCount(), 0u);
    // Stop emptied the list, so even the front particle comes from the second Play and must be
    // blue, not red.
    EXPECT_EQ(second_->Particles().front().color, kBlue);
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>

#include "game/CrayonGrindEffect.h"
#include "game/RegisterAllTypes.h"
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
    CrayonGrindEffectTest() {
        RegisterAllTypes();
        effect = engine::Instantiate(*engine::Resources::Default().LoadPrefab("Prefabs/CrayonGrindEffect"), nullptr)
                     ->GetComponent<CrayonGrindEffect>();
        first = effect->myParticleSystem.Get();
        second = effect->myParticleSystem2.Get();
        child = engine.CreateGameObject("Sparks", &first->GetGameObject())->AddComponent<ParticleSystem>();
        child->SetPlayOnAwake(false);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Step(1.0f / 30.0f);
    }

    engine::Engine engine;
    CrayonGrindEffect* effect = nullptr;
    ParticleSystem* first = nullptr;
    ParticleSystem* second = nullptr;
    ParticleSystem* child = nullptr;
};

const ColorF kRed{0.9f, 0.1f, 0.1f, 1};
const ColorF kBlue{0.1f, 0.2f, 0.9f, 1};

TEST_F(CrayonGrindEffectTest, ShippedEffectHasTwoSystemsThatWaitForPlay) {
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    Frames(10);
    EXPECT_EQ(first->ParticleCount() + second->ParticleCount(), 0u);
    for (ParticleSystem* s : {first, second}) {
        EXPECT_LT(s->StartLifetime(), 1.0f);
        EXPECT_LT(s->StartSize(), 0.5f);
        EXPECT_GT(s->GravityModifier(), 0.0f);
        EXPECT_EQ(s->GetMaterial()->GetShader()->Name(), "Particles");
        EXPECT_EQ(s->GetMaterial()->GetBlendMode(), engine::BlendMode::AlphaBlend);
    }
}

TEST_F(CrayonGrindEffectTest, PlayColoursAndStartsBothSystemsAndTheirChildren) {
    effect->Play(kRed);
    for (ParticleSystem* s : {first, second, child}) EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(first->StartColor(), kRed);
    EXPECT_EQ(second->StartColor(), kRed);
    Frames(10);
    for (ParticleSystem* s : {first, second}) {
        ASSERT_GT(s->ParticleCount(), 0u);
        for (const auto& p : s->Particles()) EXPECT_EQ(p.color, kRed);
    }
}

TEST_F(CrayonGrindEffectTest, ManualUpdateMovesAndColoursBothSystems) {
    effect->Play(kRed);
    const engine::Vec3 position{3, 0.5f, 7};
    const engine::Quat rotation = engine::Quat::Euler(0, 30, 0);
    effect->ManualUpdate(0.02f, kBlue, position, rotation, false);
    EXPECT_EQ(effect->GetTransform().Position(), position);
    EXPECT_NEAR(std::abs((effect->GetTransform().Rotation().Inverse() * rotation).w), 1.0f, 1e-6f);
    EXPECT_EQ(first->StartColor(), kBlue);
    EXPECT_EQ(second->StartColor(), kBlue);
}

TEST_F(CrayonGrindEffectTest, PausedTwicePausesTheFirstSystemOnce) {
    effect->Play(kRed);
    effect->ManualUpdate(0, kRed, {}, {}, true);
    EXPECT_TRUE(first->IsPaused());
    EXPECT_TRUE(child->IsPaused());
    EXPECT_FALSE(second->IsPaused()) << "only Play and Stop change the second system";
    child->Play(false);
    effect->ManualUpdate(0, kRed, {}, {}, true);
    EXPECT_TRUE(child->IsPlaying()) << "an already paused system is not paused again";
    effect->ManualUpdate(0, kRed, {}, {}, false);
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_TRUE(second->IsPlaying());
}

TEST_F(CrayonGrindEffectTest, NotPausedOnARunningSystemOnlyMovesAndColours) {
    effect->Play(kRed);
    child->Pause(false);
    effect->ManualUpdate(0, kBlue, {1, 2, 3}, {}, false);
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_TRUE(child->IsPaused()) << "a running system is not started again";
    EXPECT_EQ(first->StartColor(), kBlue);
}

TEST_F(CrayonGrindEffectTest, TheTransparentTrailColourPausesWithTransparentParticles) {
    effect->Play(kRed);
    Frames(5);
    effect->ManualUpdate(0, {0, 0, 0, 0}, {}, {}, true);
    EXPECT_EQ(first->StartColor(), (ColorF{0, 0, 0, 0}));
    EXPECT_EQ(second->StartColor(), (ColorF{0, 0, 0, 0}));
    const auto frozen = first->Particles();
    Frames(5);
    ASSERT_EQ(first->ParticleCount(), frozen.size());
    for (std::size_t i = 0; i < frozen.size(); ++i) EXPECT_EQ(first->Particles()[i].position, frozen[i].position);
    EXPECT_EQ(second->Particles().back().color, (ColorF{0, 0, 0, 0}));
}

TEST_F(CrayonGrindEffectTest, StopClearsEverySystemUntilTheNextPlay) {
    effect->Play(kRed);
    child->Play(false);
    Frames(10);
    ASSERT_GT(child->ParticleCount(), 0u);
    effect->Stop();
    for (ParticleSystem* s : {first, second, child}) {
        EXPECT_FALSE(s->IsPlaying());
        EXPECT_EQ(s->ParticleCount(), 0u);
    }
    Frames(5);
    EXPECT_EQ(first->ParticleCount() + second->ParticleCount() + child->ParticleCount(), 0u);
    effect->Play(kBlue);
    Frames(5);
    EXPECT_GT(first->ParticleCount(), 0u);
    EXPECT_EQ(second->Particles().front().color, kBlue);
}

TEST_F(CrayonGrindEffectTest, MissingSystemsAreSkipped) {
    effect->myParticleSystem = nullptr;
    effect->myParticleSystem2 = nullptr;
    effect->Play(kRed);
    effect->ManualUpdate(0, kBlue, {1, 0, 0}, {}, true);
    effect->Stop();
    EXPECT_EQ(effect->GetTransform().Position(), (engine::Vec3{1, 0, 0}));
    EXPECT_FALSE(first->IsPlaying());
}

}  // namespace

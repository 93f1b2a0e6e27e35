/*
 * Checks particle emission, movement, expiry, playback control and drawing by stepping a scene in
 * fixed 0.02 s ticks and looking at the live particles. A system starts by itself once the engine
 * steps, unless its settings or an earlier control call say otherwise, so tests step before they
 * count. Fixed seeds, and a zero cone angle where paths are predicted, make the outcomes
 * repeatable.
 */
#include "platform/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/platform/render/RenderFixture.h"

namespace engine::test {
namespace {

class ParticleSystemTest : public RenderFixture {
protected:
    // Particles leave along +z at 2 units per second and live 0.5 s. The particle limit is not set
    // here, so it keeps its default, which the capacity test relies on.
    ParticleSystem* AddSystem(const std::string& name, GameObject* parent = nullptr, float rate = 10.0f) {
        ParticleSystemSettings s;
        s.emissionRate = rate;
        s.startLifetime = 0.5f;
        s.startSpeed = 2.0f;
        s.shapeAngle = 0.0f;
        s.randomSeed = 7;
        return engine_.CreateGameObject(name, parent)->AddComponent<ParticleSystem>(s);
    }
    void StepSeconds(float s) { engine_.StepSeconds(s, 0.02f); }
};

TEST_F(ParticleSystemTest, EmitsAtTheRateMovesAlongZAndExpires) {
    ParticleSystem* ps = AddSystem("Sparks");
    ps->GetTransform().SetPosition({1, 2, 3});
    StepSeconds(0.35f);
    EXPECT_TRUE(ps->IsPlaying());
    // 0.35 s at 10 per second is 3.5 particles, of which only the whole 3 have been emitted.
    EXPECT_EQ(ps->ParticleCount(), 3u);
    for (const auto& p : ps->Particles()) {
        EXPECT_FLOAT_EQ(p.position.x, 1.0f);
        EXPECT_NEAR(p.position.z, 3.0f + 2.0f * p.age, 1e-4f);
    }
    // Lifetime 0.5 s at 10 per second: about 5 alive at any time.
    StepSeconds(2.0f);
    EXPECT_GE(ps->ParticleCount(), 4u);
    EXPECT_LE(ps->ParticleCount(), 5u);
    for (const auto& p : ps->Particles()) EXPECT_LT(p.age, 0.5f);
}

// The 1000 is the default particle limit. Infinity and 1e30 must fill it without looping once per
// requested particle, while NaN and negative rates emit nothing. The 0.1 s run is shorter than the
// 0.5 s lifetime, so none has expired when counted.
TEST_F(ParticleSystemTest, HugeOrBadRatesFillTheSystemAtMostAndNeverSpin) {
    const float rates[] = {std::numeric_limits<float>::infinity(), 1e30f, std::nanf(""), -5.0f};
    const std::size_t expected[] = {1000, 1000, 0, 0};
    for (std::size_t i = 0; i < std::size(rates); ++i) {
        ParticleSystem* ps = AddSystem("Rate" + std::to_string(i), nullptr, rates[i]);
        StepSeconds(0.1f);
        EXPECT_EQ(ps->ParticleCount(), expected[i]) << rates[i];
    }
}

TEST_F(ParticleSystemTest, ControlCallsReachChildSystemsUnlessToldNot) {
    ParticleSystem* parent = AddSystem("Parent");
    ParticleSystem* child = AddSystem("Child", &parent->GetGameObject());
    StepSeconds(0.3f);
    ASSERT_GT(child->ParticleCount(), 0u);

    parent->Pause();
    EXPECT_TRUE(parent->IsPaused());
    EXPECT_TRUE(child->IsPaused());
    // Copied by value, so it keeps the old position while the system is stepped on.
    const Vec3 frozen = child->Particles().front().position;
    const std::size_t count = child->ParticleCount();
    StepSeconds(0.3f);
    EXPECT_EQ(child->Particles().front().position, frozen) << "paused particles must not move";
    EXPECT_EQ(child->ParticleCount(), count);

    parent->Play();
    EXPECT_TRUE(child->IsPlaying());
    parent->Stop(false);
    EXPECT_FALSE(parent->IsPlaying());
    EXPECT_TRUE(child->IsPlaying());

    // The parent is already stopped here, yet the call must still reach the child. The 0.6 s that
    // follow outlast the 0.5 s lifetime, so both run empty.
    parent->Stop();
    StepSeconds(0.6f);
    EXPECT_EQ(parent->ParticleCount(), 0u) << "stopped systems let their particles run out";
    EXPECT_EQ(child->ParticleCount(), 0u);

    parent->Play();
    StepSeconds(0.3f);
    parent->Clear();
    EXPECT_EQ(parent->ParticleCount(), 0u);
    EXPECT_EQ(child->ParticleCount(), 0u);
    EXPECT_TRUE(parent->IsPlaying()) << "Clear does not stop emission";
}

TEST_F(ParticleSystemTest, PlayOnAwakeOnlyWhenNothingControlledItFirst) {
    ParticleSystemSettings off;
    off.playOnAwake = false;
    auto* quiet = engine_.CreateGameObject("Quiet")->AddComponent<ParticleSystem>(off);
    auto* stopped = AddSystem("Stopped");
    // Called before the first step, so the automatic start must not override it.
    stopped->Stop();
    auto* automatic = AddSystem("Auto");
    StepSeconds(0.2f);
    EXPECT_FALSE(quiet->IsPlaying());
    EXPECT_FALSE(stopped->IsPlaying());
    EXPECT_TRUE(automatic->IsPlaying());
    EXPECT_EQ(quiet->ParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, SameSeedGivesTheSameParticles) {
    auto make = [&](const char* name) {
        ParticleSystemSettings s;
        s.randomSeed = 42;
        s.shapeAngle = 40;
        return engine_.CreateGameObject(name)->AddComponent<ParticleSystem>(s);
    };
    ParticleSystem* a = make("A");
    ParticleSystem* b = make("B");
    StepSeconds(0.5f);
    // Equal counts are required first, because the loop below indexes both lists with the count of
    // a.
    ASSERT_EQ(a->ParticleCount(), b->ParticleCount());
    ASSERT_GT(a->ParticleCount(), 3u);
    for (std::size_t i = 0; i < a->ParticleCount(); ++i)
        EXPECT_EQ(a->Particles()[i].velocity, b->Particles()[i].velocity);
    // Inside the 40 degree cone about +z.
    for (const auto& p : a->Particles())
        EXPECT_GE(p.velocity.Normalized().z, std::cos(40.0f * 3.14159265f / 180.0f) - 1e-5f);
}

TEST_F(ParticleSystemTest, DrawnAsCameraFacingQuadsInOneBatchInTheStartColour) {
    AddTopCamera(5, ColorF::Black());
    ParticleSystemSettings s;
    s.startColor = ColorF{1, 0, 0, 1};
    s.startSize = 3.0f;
    s.startSpeed = 0.0f;
    // Longer than the run, so none expire; with zero speed all of them, about 10 after 0.2 s,
    // overlap on one spot.
    s.startLifetime = 10.0f;
    s.emissionRate = 50.0f;
    engine_.CreateGameObject("Dots")->AddComponent<ParticleSystem>(s);
    StepSeconds(0.2f);
    EXPECT_EQ(driver_.Renderer().DrawCallCount(), 1);
    auto screen = Screen();
    // Size 3 of a 10 unit high view on 48 rows: a quad of 14.4 pixels whose soft disc is opaque out
    // to 0.8 of its half width (5.76 pixels) and clear past it.
    const int cx = kWidth / 2, cy = kHeight / 2;
    for (auto [dx, dy] : {std::pair{0, 0}, {5, 0}, {0, -5}, {-3, 3}})
        EXPECT_EQ(screen->GetPixel(cx + dx, cy + dy), Rgba8(255, 0, 0, 255)) << dx << "," << dy;
    // The centre of pixel (-6, -6) is inside the square quad but about 7.8 pixels from its middle,
    // past the 7.2 pixel half width, so it tells a disc from a square.
    for (auto [dx, dy] : {std::pair{8, 0}, {0, 8}, {-6, -6}})
        EXPECT_EQ(screen->GetPixel(cx + dx, cy + dy), Rgba8(0, 0, 0, 255)) << dx << "," << dy;
}

}  // namespace
}  // namespace engine::test

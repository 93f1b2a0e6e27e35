#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <span>
#include <string>

#include "drawing/PathRenderer.h"
#include "game/CrayonGrindEffect.h"
#include "game/CrayonItem.h"
#include "game/CrayonModel.h"
#include "game/FillingGame.h"
#include "game/Goal.h"
#include "game/LevelComplete.h"
#include "game/LossReason.h"
#include "game/MainUi.h"
#include "game/Surfer.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Mesh.h"
#include "platform/core/Rgba8.h"
#include "platform/core/Screen.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "tests/game/MainFixture.h"

namespace {

class MainTest : public MainFixture {
protected:
    PathRenderer& Trail() const { return *main_->drawingLine; }
    /// The colour of the trail's newest point, as its end vertices carry it.
    engine::Rgba8 LastTrailColor() const { return Trail().meshFilter->SharedMesh()->Colors().back(); }
    engine::ParticleSystem& GrindParticles() const { return *main_->crayonGrindEffect->myParticleSystem; }
};

TEST_F(MainTest, SceneStartLoadsTheFirstLevelBeforeTheFirstFrameTick) {
    StartScene();
    ASSERT_FALSE(main_->ContentError().has_value()) << *main_->ContentError();
    EXPECT_EQ(CurrentLevel().GetGameObject().Name(), "Level0");
    EXPECT_EQ(main_->LevelIndex(), 0);
    EXPECT_EQ(main_->CurrentState(), Main::State::Running);
    // Ticked in the very first frame: the level already existed when the frame tick ran.
    EXPECT_FLOAT_EQ(CurrentLevel().Time(), kFrame);
    EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
    EXPECT_TRUE(GrindParticles().IsPlaying() || GrindParticles().IsPaused());
    EXPECT_FALSE(StoredLevelIndex().has_value()) << "nothing is stored before a clear";
}

// One pointer, frame by frame: the press resets the previous position, the delta is per frame, and
// while the pointer is up the delta is zero but the previous position still follows the pointer.
TEST_F(MainTest, PointerDeltaIsPerFrameZeroOnThePressFrameAndWhileUp) {
    StartScene();
    // Pixels as fractions of the shorter screen side, the handler's unit.
    const float side = static_cast<float>(std::min(engine::Screen::Width(), engine::Screen::Height()));
    const auto at = [side](float x) { return engine::Vec2{x * side, 0.4f * side}; };
    const std::int64_t f = engine_.GetTime().frameCount + 1;
    engine::ScriptedPointerInput script;
    script.Press(f, 0, at(0.5f))
        .Move(f + 1, 0, at(0.55f))
        .Move(f + 2, 0, at(0.6f))
        .Release(f + 3, 0, at(0.65f))
        .Press(f + 5, 0, at(0.1f))
        .Move(f + 7, 0, at(0.15f));
    engine_.Module<engine::EventSystem>().SetScript(std::move(script));

    struct Expected {
        float delta;
        float prev;
    };
    const Expected frames[] = {
        {0.0f, 0.5f},                                  // press: no jump from wherever the pointer was before
        {0.05f, 0.55f}, {0.05f, 0.6f}, {0.0f, 0.65f},  // released after moving: no delta, but the position is taken
        {0.0f, 0.65f},  {0.0f, 0.1f},                  // pressed far away: the press resets, so no jump of -0.55
        {0.0f, 0.1f},                                  // held still
        {0.05f, 0.15f},
    };
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        Step();
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_NEAR(main_->InputDelta().x, frames[i].delta, 1e-5f);
        EXPECT_EQ(main_->InputDelta().y, 0.0f);
        EXPECT_NEAR(main_->PrevPointerPosition().x, frames[i].prev, 1e-5f);
        EXPECT_NEAR(main_->PrevPointerPosition().y, 0.4f, 1e-5f);
    }
}

TEST_F(MainTest, ARiderOnTheFloorLaysATipColouredPointAndShortensByDistance) {
    StartScene();
    Step(10);
    const engine::Rgba8 tip = engine::Rgba8::FromColor(Rider().CrayonModel().TipColor());
    const float shorteningSpeed = main_->meSettings.shorteningSpeed;
    ASSERT_GT(shorteningSpeed, 0.0f);

    // A frame of normal riding: one point at the rider, in the tip colour, particles running.
    int points = Trail().PointCount();
    engine::Vec3 before = Rider().Position();
    float length = Rider().CrayonLength();
    Step();
    ASSERT_EQ(Trail().PointCount(), points + 1);
    EXPECT_EQ(Trail().LastPoint(), Rider().Position());
    EXPECT_EQ(LastTrailColor(), tip);
    EXPECT_FALSE(GrindParticles().IsPaused());
    const float rideDistance = (Rider().Position() - before).Length();
    EXPECT_NEAR(length - Rider().CrayonLength(), shorteningSpeed * rideDistance, 1e-5f);

    // The same frame time covering 3 more units of floor wears 3 more units' worth: the wear
    // follows the distance, not the time.
    points = Trail().PointCount();
    before = Rider().Position();
    length = Rider().CrayonLength();
    // 3 units further along the road, at the same height above its centre line.
    const DynamicRoad::PointInfo& here = CurrentLevel().CurrentRoadPointInfo();
    DynamicRoad::PointInfo ahead;
    CurrentLevel().Road().GetRoadPointOffseted(here, ahead, 3.0f);
    Teleport(ahead.center + (before - here.center));
    Step();
    ASSERT_EQ(Trail().PointCount(), points + 1);
    EXPECT_EQ(LastTrailColor(), tip);
    const float jumpDistance = (Rider().Position() - before).Length();
    ASSERT_GT(jumpDistance, 3.0f);
    EXPECT_NEAR(length - Rider().CrayonLength(), shorteningSpeed * jumpDistance, 1e-5f);
}

TEST_F(MainTest, AStationaryRiderAddsNoPointAndPausesTheParticles) {
    StartScene();
    Step(10);
    ASSERT_FALSE(GrindParticles().IsPaused());
    Rider().myRigidbody->SetIsKinematic(true);  // holds the body where it is
    const int points = Trail().PointCount();
    const float length = Rider().CrayonLength();
    Step(3);
    EXPECT_EQ(Trail().PointCount(), points);
    EXPECT_EQ(Rider().CrayonLength(), length);
    EXPECT_TRUE(GrindParticles().IsPaused());

    Rider().myRigidbody->SetIsKinematic(false);
    Step(2);
    EXPECT_GT(Trail().PointCount(), points);
    EXPECT_FALSE(GrindParticles().IsPaused()) << "the particles resume with the next floor point";
}

// Off the road floor the rider lays a transparent point, keeps its length and the particles pause.
class MainOffTheFloorTest : public MainTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MainOffTheFloorTest, TheTrailPointIsTransparentAndTheCrayonKeepsItsLength) {
    const bool onPlank = GetParam();
    StartScene();
    Step(10);
    const engine::Vec3 lift{0, 5, 0};
    if (onPlank) {
        engine::GameObject* plank = engine_.CreateGameObject("Plank");
        plank->GetTransform().SetPosition(Rider().Position() + lift - engine::Vec3{0, 0.5f, 0});
        plank->AddComponent<engine::BoxCollider>()->SetSize({20, 1, 20});
    }
    Teleport(Rider().Position() + lift);
    const int points = Trail().PointCount();
    const float length = Rider().CrayonLength();
    Step();
    ASSERT_FALSE(Rider().Dead());
    ASSERT_EQ(Trail().PointCount(), points + 1);
    EXPECT_EQ(Trail().LastPoint(), Rider().Position());
    EXPECT_EQ(LastTrailColor().a, 0);
    EXPECT_EQ(Rider().CrayonLength(), length);
    EXPECT_TRUE(GrindParticles().IsPaused());
}

INSTANTIATE_TEST_SUITE_P(Places, MainOffTheFloorTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& caseInfo) {
                             return caseInfo.param ? "OnAPlank" : "InTheAir";
                         });

TEST_F(MainTest, ALossReloadsTheSameLevelAfterTwoSecondsAndStoresNothing) {
    StoreLevelIndex(5);
    StartScene();
    Step(10);
    Level* lost = &CurrentLevel();
    Teleport(Rider().Position() - engine::Vec3{0, 30, 0});
    Step();
    ASSERT_TRUE(Rider().Dead());
    EXPECT_EQ(main_->LastTick().died, LossReason::FellOff);
    EXPECT_TRUE(main_->LastTick().dead);
    EXPECT_FALSE(GrindParticles().IsPlaying());
    EXPECT_FALSE(main_->crayonGrindEffect->myParticleSystem2->IsPlaying());

    Step(99);  // 1.98 s after the loss
    EXPECT_EQ(main_->CurrentLevel(), lost);
    EXPECT_FALSE(main_->LastTick().died.has_value()) << "a death is reported in its own tick only";
    EXPECT_TRUE(main_->LastTick().dead);
    Step();
    ASSERT_NE(main_->CurrentLevel(), nullptr);
    EXPECT_NE(main_->CurrentLevel(), lost);
    EXPECT_EQ(CurrentLevel().GetGameObject().Name(), "Level0");
    EXPECT_EQ(CurrentLevel().Time(), 0.0f);
    EXPECT_FALSE(Rider().Dead());
    EXPECT_EQ(main_->LevelIndex(), 0);
    EXPECT_EQ(main_->CurrentState(), Main::State::Running);
    EXPECT_EQ(StoredLevelIndex(), 5) << "the wrapped index is not written back, nor is a loss";
    EXPECT_EQ(Trail().PointCount(), 0);
    EXPECT_FALSE(main_->LastTick().dead) << "the new level has not been ticked yet";
}

TEST_F(MainTest, TheFrameTickReportsItemsAndTheGoalLineInTheFrameTheirTriggersFire) {
    StartScene();
    Step(5);
    // Triggers fire in the physics step, before the frame tick of the same frame. Both of the
    // level's first items put on the rider: both collected in that frame.
    const std::span<const engine::Ref<CrayonItem>> items = CurrentLevel().Items();
    ASSERT_GE(items.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(items[i]->Collectable());
        items[i]->GetTransform().SetPosition(Rider().Position() + engine::Vec3{0, 0.5f, 0});
    }
    const float length = Rider().CrayonLength();
    Step();
    EXPECT_GT(Rider().CrayonLength(), length + 1.5f);
    EXPECT_EQ(main_->LastTick().collectedItems, 2);
    EXPECT_FALSE(items[0]->Collectable());
    EXPECT_FALSE(items[1]->Collectable());
    Step();
    EXPECT_EQ(main_->LastTick().collectedItems, 0);

    StepSeconds(2.0f);
    PutGoalOnRider();
    const float before = CurrentLevel().Time();
    Step();
    ASSERT_TRUE(Rider().BeyondGoalLine());
    EXPECT_TRUE(main_->LastTick().crossedGoal);
    EXPECT_TRUE(main_->LastTick().beyondGoalLine);
    EXPECT_FALSE(main_->LastTick().died.has_value());
    EXPECT_FLOAT_EQ(CurrentLevel().Time(), before + kFrame);
    Step();
    EXPECT_FALSE(main_->LastTick().crossedGoal) << "crossed once";
    EXPECT_TRUE(main_->LastTick().beyondGoalLine);
}

TEST_F(MainTest, DeadAndPastTheGoalInTheSameFrameLosesTheRun) {
    StartScene();
    StepSeconds(2.0f);
    PutGoalOnRider();
    Rider().CrayonModel().Shorten(Rider().CrayonLength());  // used up: dead at the next tick
    Level* lost = &CurrentLevel();
    Step();
    ASSERT_TRUE(Rider().Dead());
    ASSERT_TRUE(Rider().BeyondGoalLine());
    EXPECT_EQ(main_->LastTick().died, LossReason::CrayonUsedUp);
    EXPECT_TRUE(main_->LastTick().crossedGoal);
    EXPECT_EQ(main_->CurrentState(), Main::State::Running);
    EXPECT_TRUE(main_->surfer->GetGameObject().ActiveSelf());
    StepSeconds(2.0f);
    EXPECT_NE(main_->CurrentLevel(), lost);
    EXPECT_EQ(main_->LevelIndex(), 0);
    EXPECT_FALSE(StoredLevelIndex().has_value());
}

// The whole finish, on the real scene with rendering (the mask is read back from the GPU).
TEST_F(MainTest, ClearingStoredIndexFiveStoresOne) {
    StoreLevelIndex(5);
    UseRenderer();
    StartScene();
    ASSERT_EQ(CurrentLevel().GetGameObject().Name(), "Level0");
    ASSERT_EQ(main_->LevelIndex(), 0);
    Brisko::HyperCasual::LevelComplete& panel = *main_->mainUi->levelComplete;
    EXPECT_FALSE(panel.image->Enabled());

    StepSeconds(2.0f);
    PutGoalOnRider();
    Step();
    ASSERT_TRUE(Rider().BeyondGoalLine());
    ASSERT_FALSE(Rider().Dead());
    EXPECT_EQ(main_->CurrentState(), Main::State::WholeView);
    EXPECT_FALSE(main_->surfer->GetGameObject().ActiveSelf());

    FillingGame& filling = *main_->fillingGame;
    for (int i = 0; i < 120 && !filling.FillReady(); ++i) Step();
    ASSERT_TRUE(filling.FillReady());
    const int trailPoints = Trail().PointCount();
    const float length = Rider().CrayonLength();
    Step(5);
    EXPECT_EQ(Trail().PointCount(), trailPoints) << "no trail past the goal line";
    EXPECT_EQ(Rider().CrayonLength(), length);

    filling.crayonModel->Shorten(filling.crayonModel->Length());
    Step();
    EXPECT_TRUE(panel.image->Enabled());
    Step(99);  // 1.98 s of the panel
    EXPECT_EQ(StoredLevelIndex(), 5);
    Step();
    EXPECT_EQ(StoredLevelIndex(), 1);
    EXPECT_EQ(main_->LevelIndex(), 1);
    EXPECT_EQ(main_->CurrentState(), Main::State::Running);
    EXPECT_FALSE(panel.image->Enabled());
}

// Level templates from an asset folder of the test's own: every one is missing or broken, so the
// error names the path that the stored index led to.
struct ContentErrorCase {
    int stored;
    int wrapped;
    const char* reason;
};

class MainContentErrorTest : public MainFixture, public ::testing::WithParamInterface<ContentErrorCase> {
protected:
    void WriteLevel(const std::string& name, const std::string& text) {
        const std::filesystem::path dir = dataDir_.path / "assets" / "Test" / "Resources" / "Levels";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / (name + ".gltf")) << text;
    }
    static std::string OneNode(const std::string& name, const std::string& components) {
        return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"name": ")" + name +
               R"(", "extras": {"components": [)" + components + "]}}]}";
    }
};

TEST_P(MainContentErrorTest, ABrokenOrMissingTemplateStopsTheSequenceWithOneErrorLine) {
    const ContentErrorCase& c = GetParam();
    WriteLevel("Level1", "this is not glTF");
    WriteLevel("Level2", OneNode("Level2", R"({"type": "Level"})"));
    WriteLevel("Level3", OneNode("Level3", ""));
    engine::ResourcesSettings settings;
    settings.assetRoot = dataDir_.path / "assets";
    engine::Resources levels(settings);
    StoreLevelIndex(c.stored);
    engine::LogCapture log;

    StartScene(&levels);
    const std::string path = "Levels/Level" + std::to_string(c.wrapped);
    EXPECT_EQ(main_->LevelIndex(), c.wrapped);
    ASSERT_TRUE(main_->ContentError().has_value());
    const std::string& error = *main_->ContentError();
    EXPECT_EQ(error.rfind("level '" + path + "': ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(main_->CurrentLevel(), nullptr);

    engine::Transform& camera = main_->mainCamera->GetTransform();
    const engine::Vec3 cameraAt = camera.Position();
    Step(30);
    EXPECT_EQ(log.CountContaining("Main: "), 1u);
    EXPECT_EQ(log.CountContaining("Main: cannot play " + error), 1u);
    EXPECT_EQ(log.CountContaining("Exception"), 0u);
    EXPECT_EQ(camera.Position(), cameraAt) << "nothing is ticked after a content error";
    EXPECT_EQ(main_->levelRoot->ChildCount(), 0u) << "the partial instance is gone";
    EXPECT_EQ(StoredLevelIndex(), c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Templates, MainContentErrorTest,
    ::testing::Values(ContentErrorCase{1, 1, "Level1"}, ContentErrorCase{2, 2, "レベル:Level2 にMeが0個ある直せ。"},
                      ContentErrorCase{3, 3, "the template's root has no Level"},
                      ContentErrorCase{-1, 4, "Levels/Level4"}, ContentErrorCase{-5, 0, "Levels/Level0"},
                      ContentErrorCase{7, 2, "レベル:Level2"}),
    [](const ::testing::TestParamInfo<ContentErrorCase>& caseInfo) {
        const int stored = caseInfo.param.stored;
        return std::string(stored < 0 ? "StoredMinus" : "Stored") + std::to_string(std::abs(stored));
    });

}  // namespace

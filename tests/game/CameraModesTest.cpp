#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "game/Goal.h"
#include "game/Surfer.h"
#include "platform/core/Quat.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "road/DynamicRoad.h"
#include "tests/game/MainFixture.h"
#include "toolkit/CameraController.h"

namespace {

/// Where points fall on the screen, as fractions of its width and height (0 at the left and bottom).
struct Extent {
    float left = 1e30f, right = -1e30f, bottom = 1e30f, top = -1e30f;
};

class CameraModesTest : public MainFixture {
protected:
    /// Jumps the camera to the goals of the last frame tick and projects points with it.
    Extent ConvergeAndProject(const std::vector<engine::Vec3>& points) const {
        main_->Controller()->Converge();
        Extent e;
        for (const engine::Vec3& p : points) {
            const engine::Vec3 s = main_->mainCamera->WorldToScreenPoint(p);
            EXPECT_GT(s.z, 0.0f) << "a framed point behind the camera";
            const float x = s.x / static_cast<float>(engine::Screen::Width());
            const float y = s.y / static_cast<float>(engine::Screen::Height());
            e.left = std::min(e.left, x);
            e.right = std::max(e.right, x);
            e.bottom = std::min(e.bottom, y);
            e.top = std::max(e.top, y);
        }
        return e;
    }
    /// The running view's points for a living rider, from the rider, its road place and the figure.
    std::vector<engine::Vec3> RunningPoints() const {
        const CameraSettings& cs = main_->cameraSettings;
        const DynamicRoad::PointInfo& info = CurrentLevel().CurrentRoadPointInfo();
        const engine::Vec3 x = Rider().Position(), c = info.center;
        const engine::Vec3 right = info.rotation * engine::Vec3{1, 0, 0};
        const engine::Vec3 forward = info.rotation * engine::Vec3{0, 0, 1};
        const engine::Vec3 s = main_->surfer->GetMainPosition();
        return {x,
                x - right * cs.meWidth,
                x + right * cs.meWidth,
                c - right * cs.roadWidth,
                c + right * cs.roadWidth,
                c + forward * cs.backDistance,
                c - forward * cs.frontDistance,
                s + engine::Vec3{1, 0, 0},
                s + engine::Vec3{-1, 0, 0},
                s + engine::Vec3{0, 1.5f, 0},
                s + engine::Vec3{0, -0.5f, 0},
                s + engine::Vec3{0, 0, 1}};
    }
    /// The framing after a death: the road place and a box of ±2 around the ragdoll.
    std::vector<engine::Vec3> DeadPoints() const {
        const engine::Vec3 c = CurrentLevel().CurrentRoadPointInfo().center;
        const engine::Vec3 s = main_->surfer->GetMainPosition();
        return {c,
                s + engine::Vec3{2, 0, 0},
                s + engine::Vec3{-2, 0, 0},
                s + engine::Vec3{0, 2, 0},
                s + engine::Vec3{0, -2, 0},
                s + engine::Vec3{0, 0, -2},
                s + engine::Vec3{0, 0, 2}};
    }
    /// Every point inside the screen less the margins, and the extremes touching the bounds in the
    /// direction that binds.
    void ExpectFramed(const Extent& e, float side) const {
        const float top = 1.0f - main_->cameraSettings.topMargin, bottom = main_->cameraSettings.bottomMargin;
        const float eps = 1e-3f;
        EXPECT_GE(e.left, side - eps);
        EXPECT_LE(e.right, 1.0f - side + eps);
        EXPECT_GE(e.bottom, bottom - eps);
        EXPECT_LE(e.top, top + eps);
        const bool horizontal = std::abs(e.left - side) < eps && std::abs(e.right - (1.0f - side)) < eps;
        const bool vertical = std::abs(e.bottom - bottom) < eps && std::abs(e.top - top) < eps;
        EXPECT_TRUE(horizontal || vertical)
            << "left " << e.left << " right " << e.right << " bottom " << e.bottom << " top " << e.top;
    }
};

TEST_F(CameraModesTest, RunningViewKeepsNoSideMarginSoAWideRoadTouchesTheEdges) {
    StartScene();
    Step(30);
    ExpectFramed(ConvergeAndProject(RunningPoints()), 0.0f);
    EXPECT_EQ(main_->Controller()->Stiffness(), 16.0f);
    EXPECT_EQ(main_->Controller()->RotationStiffness(), 16.0f);

    // The scene's tuning frames the road ahead by height; a road framed wider binds by width.
    main_->cameraSettings.roadWidth = 12.0f;
    Step();
    const Extent e = ConvergeAndProject(RunningPoints());
    EXPECT_NEAR(e.left, 0.0f, 1e-3f);
    EXPECT_NEAR(e.right, 1.0f, 1e-3f);
    ExpectFramed(e, 0.0f);
}

// A phone turned to landscape and back (the window driver gives Screen the new drawable size): the
// running view fits again on the next frame, since the camera's aspect follows the screen.
TEST_F(CameraModesTest, TurningTheScreenKeepsTheRunningViewFramed) {
    StartScene();
    Step(30);
    for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{1080, 1920}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        engine::Screen::SetSize(w, h);
        Step();
        EXPECT_FLOAT_EQ(main_->mainCamera->Aspect(), static_cast<float>(w) / static_cast<float>(h));
        ExpectFramed(ConvergeAndProject(RunningPoints()), 0.0f);
    }
}

TEST_F(CameraModesTest, AfterDeathTheViewFramesTheRoadPlaceAndTheRagdollOnly) {
    StartScene();
    Step(30);
    Teleport(Rider().Position() - engine::Vec3{0, 30, 0});
    Step();
    ASSERT_TRUE(Rider().Dead());
    Step(10);
    const Extent e = ConvergeAndProject(DeadPoints());
    ExpectFramed(e, 0.0f);
    const engine::Vec3 body = main_->mainCamera->WorldToScreenPoint(Rider().Position());
    EXPECT_LT(body.y, 0.0f) << "the fallen body is left out of the view";
}

TEST_F(CameraModesTest, WholeViewKeepsFivePercentFreeAtEachSide) {
    UseRenderer();  // the finish reads its mask back from the GPU
    StartScene();
    StepSeconds(2.0f);
    Goal* goal = CurrentLevel().GetGameObject().GetComponentInChildren<Goal>();
    ASSERT_NE(goal, nullptr);
    goal->GetTransform().SetPosition(Rider().Position());
    Step(2);
    ASSERT_EQ(main_->CurrentState(), Main::State::WholeView);
    EXPECT_EQ(main_->Controller()->Stiffness(), 2.0f);
    EXPECT_EQ(main_->Controller()->RotationStiffness(), 16.0f);
    // The view frames the road's edges, so the whole road keeps the side margins.
    const Extent e = ConvergeAndProject(CurrentLevel().Road().GetRouteEdgePoints());
    EXPECT_NEAR(e.left, 0.05f, 1e-3f);
    EXPECT_NEAR(e.right, 0.95f, 1e-3f);
    ExpectFramed(e, 0.05f);
}

// The tuning's stiffness is only the controller's start value: each view sets its own before the
// first easing step, so two runs that differ only there move the camera alike.
TEST_F(CameraModesTest, TheTunedStiffnessChangesNothing) {
    const auto track = [](float stiffness) {
        engine::Engine run;
        engine::LoadScene(run, "Main", engine::Resources::Default());
        Main& m = *run.FindRoot("Main")->GetComponent<Main>();
        m.cameraSettings.stiffness = stiffness;
        std::vector<engine::Vec3> positions;
        for (int i = 0; i < 60; ++i) {
            run.Step(kFrame);
            positions.push_back(m.mainCamera->GetTransform().Position());
        }
        return positions;
    };
    const std::vector<engine::Vec3> soft = track(0.01f);
    const std::vector<engine::Vec3> stiff = track(100.0f);
    ASSERT_NE(soft.front(), soft.back()) << "the camera follows the rider";
    EXPECT_EQ(soft, stiff);
}

}  // namespace

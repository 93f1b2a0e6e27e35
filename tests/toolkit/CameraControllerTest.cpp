/*
 * Checks a CameraController, which keeps goals for position, look target, up vector and field of
 * view and brings a camera towards them. ManualUpdate takes one eased step, Converge jumps to the
 * goals, and FitByMove only computes position and target goals that frame a set of points. The
 * controller receives a camera and a separate transform to move, which may belong to different
 * objects. It takes its starting state from the camera when constructed, so the tests pose the
 * camera first, then construct the controller, set goals and step. Framing is judged through the
 * camera's own projection after the camera has been placed at the goals by hand.
 */
#include "toolkit/CameraController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quat.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace {

using Brisko::CameraController;
using engine::Quat;
using engine::Vec3;

// The label goes to each axis, so a failure names the quantity that was off. A tolerance of 0
// demands equal components, as the Converge test does for the position.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class CameraControllerTest : public ::testing::Test {
protected:
    CameraControllerTest() {
        cameraObject_ = engine_.CreateGameObject("Camera");
        engine::CameraSettings settings;
        settings.fieldOfView = 60.0f;
        camera_ = cameraObject_->AddComponent<engine::Camera>(settings);
        // A portrait view: with 60 degrees vertically the half-height tangent is about 0.577, and
        // the half-width tangent is 0.577 * 9 / 16, about 0.325. Width therefore runs out much
        // sooner than height, which decides the binding direction in the framing cases.
        camera_->SetAspect(9.0f / 16.0f);
    }

    engine::Transform& CameraTransform() { return cameraObject_->GetTransform(); }

    /// By hand, leaving the field of view alone.
    void PlaceAtGoals(const CameraController& controller) {
        // The position has to be set first, because LookAt turns the transform from where it
        // stands at that moment.
        CameraTransform().SetPosition(controller.PositionGoal());
        CameraTransform().LookAt(controller.TargetGoal(), Vec3::Up());
    }

    /// Where the camera shows a world point: x and y from -1 (left, bottom edge) to 1 (right, top
    /// edge), z the depth in front of it.
    Vec3 ScreenSpace(const Vec3& world) const {
        const Vec3 pixel = camera_->WorldToScreenPoint(world);
        return {pixel.x / static_cast<float>(camera_->PixelWidth()) * 2.0f - 1.0f,
                pixel.y / static_cast<float>(camera_->PixelHeight()) * 2.0f - 1.0f, pixel.z};
    }

    engine::Engine engine_;
    // Both pointers refer to objects made by engine_ in the constructor; the fixture itself never
    // deletes them.
    engine::GameObject* cameraObject_;
    engine::Camera* camera_;
};

TEST_F(CameraControllerTest, StartsAtThePoseOfTheCamerasOwnObject) {
    CameraTransform().SetPositionAndRotation({1, 2, 3}, Quat::Euler(20, 30, 10));
    camera_->SetFieldOfView(50);
    // The rig stands away from the camera, so the checks below can tell a start taken from the
    // camera's object from one taken from the transform to be moved.
    engine::GameObject* rig = engine_.CreateGameObject("Rig");
    rig->GetTransform().SetPosition({-7, 0, 0});
    CameraController controller(*camera_, rig->GetTransform());

    const Vec3 forward = CameraTransform().Forward();
    const Vec3 up = CameraTransform().Up();
    ExpectNear(controller.PositionGoal(), {1, 2, 3}, 1e-6f, "position goal");
    ExpectNear(controller.Position(), {1, 2, 3}, 1e-6f, "position");
    // A pose gives a direction but no look distance, so the starting target lies one unit ahead.
    ExpectNear(controller.TargetGoal(), Vec3{1, 2, 3} + forward, 1e-6f, "target goal");
    ExpectNear(controller.Target(), Vec3{1, 2, 3} + forward, 1e-6f, "target");
    ExpectNear(controller.UpVectorGoal(), up, 1e-6f, "up goal");
    ExpectNear(controller.UpVector(), up, 1e-6f, "up");
    EXPECT_EQ(controller.FieldOfViewGoal(), 50.0f);
    EXPECT_EQ(controller.Stiffness(), 1.0f);
    EXPECT_EQ(controller.RotationStiffness(), 1.0f);

    // With the goals untouched, a step puts the moved object exactly where the camera stood.
    controller.ManualUpdate(0.1f);
    ExpectNear(rig->GetTransform().Position(), {1, 2, 3}, 1e-5f, "rig position");
    EXPECT_LT(Quat::Angle(rig->GetTransform().Rotation(), CameraTransform().Rotation()), 0.05f);
    EXPECT_NEAR(camera_->FieldOfView(), 50.0f, 1e-5f);
}

// Start: at the origin looking along +x from one unit away, up +y, 60 degrees. Goals: another
// position, looking along +z from three units away, up (1, 1, 0), 40 degrees. The turn's own factor
// is clamped at 1, so the direction is reached at every factor.
TEST_F(CameraControllerTest, EachStepCoversStiffnessTimesDeltaOfTheRestAndOvershootsBeyondOne) {
    const Vec3 goalPosition{2, 1, -4};
    for (float factor : {0.5f, 1.0f, 2.0f}) {
        SCOPED_TRACE(factor);
        // The camera is shared by all passes and was moved by the previous step, so its pose and
        // field of view are reset before a new controller reads them. A turn of 90 degrees about
        // +y takes the view from +z to +x.
        CameraTransform().SetPositionAndRotation({0, 0, 0}, Quat::AngleAxis(90, Vec3::Up()));
        camera_->SetFieldOfView(60);
        CameraController controller(*camera_, CameraTransform());
        controller.SetPositionGoal(goalPosition);
        controller.SetTargetGoal(goalPosition + Vec3{0, 0, 3});
        controller.SetUpVectorGoal({1, 1, 0});
        controller.SetFieldOfViewGoal(40);
        const float deltaTime = 0.25f;
        // Dividing by the time step makes stiffness times delta equal the factor: 0.5 / 0.25 = 2,
        // and 2 * 0.25 = 0.5.
        controller.SetStiffness(factor / deltaTime);
        // 100 * 0.25 = 25 is far above the clamp, so the turn is completed in this one step.
        controller.SetRotationStiffness(100);

        controller.ManualUpdate(deltaTime);

        // From the origin, the covered part of the way is the goal times the factor. A factor of 2
        // ends at (4, 2, -8), as far beyond the goal as the start was before it.
        const Vec3 position = goalPosition * factor;
        ExpectNear(controller.Position(), position, 1e-5f, "position");
        ExpectNear(CameraTransform().Position(), position, 1e-5f, "transform position");
        const Vec3 look = controller.Target() - controller.Position();
        // The distance runs from 1 towards 3 and is not clamped either: 2, 3 and 5 for the three
        // factors.
        EXPECT_NEAR(look.Length(), 1.0f + 2.0f * factor, 1e-5f) << "look distance";
        ExpectNear(look.Normalized(), {0, 0, 1}, 1e-5f, "look direction");
        // Up goes from (0, 1, 0) towards (1, 1, 0), so only x changes, and the stored vector is
        // not normalized. It is perpendicular to the view along +z, so the transform's up is the
        // same vector at unit length.
        ExpectNear(controller.UpVector(), {factor, 1, 0}, 1e-6f, "up vector");
        ExpectNear(CameraTransform().Forward(), {0, 0, 1}, 1e-5f, "transform forward");
        ExpectNear(CameraTransform().Up(), Vec3{factor, 1, 0}.Normalized(), 1e-5f, "transform up");
        // 20 degrees lie between start and goal, giving 50, 40 and, past the goal, 20.
        EXPECT_NEAR(camera_->FieldOfView(), 60.0f - 20.0f * factor, 1e-4f) << "field of view";
    }
}

TEST_F(CameraControllerTest, TheViewTurnsByRotationStiffnessTimesDeltaOfTheAngleAtMostTheWholeTurn) {
    struct Case {
        float rotationFactor, degrees;
    };
    // The whole turn is 90 degrees: a quarter of it is 22.5, and a factor of 3 still stops at 90.
    for (const Case& c : {Case{0.25f, 22.5f}, Case{0.5f, 45.0f}, Case{1.0f, 90.0f}, Case{3.0f, 90.0f}}) {
        SCOPED_TRACE(c.rotationFactor);
        CameraTransform().SetPositionAndRotation({0, 0, 0}, Quat::AngleAxis(90, Vec3::Up()));  // facing +x
        CameraController controller(*camera_, CameraTransform());
        controller.SetTargetGoal({0, 0, 1});
        // With a stiffness of 0 the position stays put, which isolates the turn.
        controller.SetStiffness(0);
        // Multiplied by 10 here and by the 0.1 time step below, the rotation factor comes out
        // unchanged.
        controller.SetRotationStiffness(c.rotationFactor * 10.0f);

        controller.ManualUpdate(0.1f);

        const float radians = c.degrees * 0.017453292f;
        // The turn runs from +x to +z, so the cosine belongs on x and the sine on z.
        ExpectNear(CameraTransform().Forward(), {std::cos(radians), 0, std::sin(radians)}, 1e-5f, "forward");
        EXPECT_NEAR((controller.Target() - controller.Position()).Length(), 1.0f, 1e-5f);
    }
}

TEST_F(CameraControllerTest, ALookVectorThatOnlyChangesLengthMovesTheTargetAlongTheLineOfSight) {
    struct Case {
        Vec3 positionGoal, targetGoal, position, target;
    };
    // Start at (1, 2, 3) facing +z; half of the rest per step.
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 8}, {1, 2, 3}, {1, 2, 6}},         // longer: 1 + (5 - 1) / 2
        {{1, 2, 3}, {1, 2, 3.5f}, {1, 2, 3}, {1, 2, 3.75f}},  // shorter: 1 + (0.5 - 1) / 2
        {{1, 2, 5}, {1, 2, 9}, {1, 2, 4}, {1, 2, 6.5f}},      // moving along the line: 1 + (4 - 1) / 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetGoal.z);
        CameraTransform().SetPositionAndRotation({1, 2, 3}, Quat::Identity());
        CameraController controller(*camera_, CameraTransform());
        controller.SetPositionGoal(c.positionGoal);
        controller.SetTargetGoal(c.targetGoal);
        // 4 * 0.125 = 0.5 for both stiffnesses.
        controller.SetStiffness(4);
        controller.SetRotationStiffness(4);

        controller.ManualUpdate(0.125f);

        ExpectNear(controller.Position(), c.position, 1e-6f, "position");
        // The target is the new position plus the eased length along the view. In the last case z
        // moves from 3 to 4 and the length from 1 to 2.5, so the target lands at 6.5, not at 6.5's
        // counterpart from easing the two points separately.
        ExpectNear(controller.Target(), c.target, 1e-6f, "target");
        EXPECT_EQ(Quat::Angle(CameraTransform().Rotation(), Quat::Identity()), 0.0f);
    }
}

// Placed at the goals, the real camera shows the points with its current field of view (not the
// goal's): along the binding direction the outermost points sit exactly on the margin lines, along
// the other they stay inside theirs.
TEST_F(CameraControllerTest, FitByMoveFramesThePointsAsTheCameraProjectsThem) {
    enum class Binds { Vertical, Horizontal };
    struct Case {
        const char* name;
        Vec3 forward;
        float top, bottom, left, right;
        std::vector<Vec3> points;
        Binds binds;
    };
    // clang-format off
    const std::vector<Case> cases{
        {"tall, tilted down, no margins", {0, -0.4f, 1}, 0, 0, 0, 0,
         {{1, 0, 0}, {-1, 0, 0}, {0, 6, 0}, {0, -6, 0}, {0.5f, 2, 3}, {-0.5f, -3, -2}}, Binds::Vertical},
        {"wide, turned, no margins", {2, -1, 3}, 0, 0, 0, 0,
         {{6, 0, 0}, {-6, 0, 0}, {0, 1, 0}, {0, -1, 0}, {2, 0.5f, 4}, {-3, -0.5f, -3}}, Binds::Horizontal},
        {"tall with margins", {0, -0.4f, 1}, 0.1f, 0.2f, 0.05f, 0.05f,
         {{1, 0, 0}, {-1, 0, 0}, {0, 6, 0}, {0, -6, 0}, {0.5f, 2, 3}, {-0.5f, -3, -2}}, Binds::Vertical},
        {"wide with margins", {0, -1, 1}, 0.1f, 0.1f, 0.15f, 0.05f,
         {{6, 0, 0}, {-6, 0, 2}, {0, 1, 0}, {0, -1, 0}, {2, 0.5f, 4}}, Binds::Horizontal},
        {"straight down onto the ground", {0, -2, 0}, 0, 0, 0, 0,
         {{5, 0, 0}, {-5, 0, 0}, {0, 0, 3}, {0, 0, -3}, {1, 0, 1}}, Binds::Horizontal},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraController controller(*camera_, CameraTransform());
        // The goal of 90 differs from the camera's 60, so a fit computed from the goal would miss
        // the margin lines.
        controller.SetFieldOfViewGoal(90);
        controller.FitByMove(c.forward, c.top, c.bottom, c.left, c.right, c.points);
        // The given vector is kept with its length, not just its direction: {2, -1, 3} is the
        // exact offset from the position goal to the target goal.
        ExpectNear(controller.TargetGoal() - controller.PositionGoal(), c.forward, 1e-5f, "look vector");
        PlaceAtGoals(controller);

        // The extremes start far outside the screen's -1 to 1, so the first point replaces all
        // four.
        float top = -10, bottom = 10, left = 10, right = -10;
        for (const Vec3& p : c.points) {
            const Vec3 s = ScreenSpace(p);
            EXPECT_GT(s.z, 0.0f) << "a point behind the camera";
            top = std::max(top, s.y);
            bottom = std::min(bottom, s.y);
            left = std::min(left, s.x);
            right = std::max(right, s.x);
        }
        // Margins are fractions of the full view, which spans 2 units here. A top margin of 0.1
        // puts the line at 1 - 0.2 = 0.8, and a bottom margin of 0.2 puts it at -(1 - 0.4) = -0.6.
        const float topLine = 1 - 2 * c.top, bottomLine = -(1 - 2 * c.bottom);
        const float rightLine = 1 - 2 * c.right, leftLine = -(1 - 2 * c.left);
        if (c.binds == Binds::Vertical) {
            EXPECT_NEAR(top, topLine, 1e-4f);
            EXPECT_NEAR(bottom, bottomLine, 1e-4f);
            // The gap of 0.01 requires real slack across the binding direction, so a case cannot
            // pass with both directions touching their lines.
            EXPECT_LT(right, rightLine - 0.01f);
            EXPECT_GT(left, leftLine + 0.01f);
        } else {
            EXPECT_NEAR(right, rightLine, 1e-4f);
            EXPECT_NEAR(left, leftLine, 1e-4f);
            EXPECT_LT(top, topLine - 0.01f);
            EXPECT_GT(bottom, bottomLine + 0.01f);
        }
    }
}

// A and B lie on the same edge line of the unmargined view, B farther away. Their unmargined keys
// tie, so the first of them in the list goes on the top margin line. Judged with the margin, B
// would stick out more and win either way: first A, then B sits above the line.
TEST_F(CameraControllerTest, FitByMoveChoosesTheEdgePointsByTheUnmarginedViewFirstPointWinningTies) {
    // From the camera at run time, so that the tangent is the controller's to the last bit.
    const float tV = std::tan(camera_->FieldOfView() * 0.5f * 0.017453292f);
    // The tie is in y - tV * z: 0 for a, and 2 * tV - 2 * tV = 0 for b. The third point lies far
    // below them and settles the lower edge.
    const Vec3 a{0, 0, 0}, b{0, 2 * tV, 2}, bottom{0, -4, 1};
    struct Case {
        std::vector<Vec3> points;
        Vec3 onTheLine, other;
        bool otherAbove;
    };
    for (const Case& c : {Case{{a, b, bottom}, a, b, true}, Case{{b, a, bottom}, b, a, false}}) {
        SCOPED_TRACE(c.onTheLine.z);
        CameraController controller(*camera_, CameraTransform());
        controller.FitByMove({0, 0, 1}, 0.25f, 0, 0, 0, c.points);
        PlaceAtGoals(controller);
        // A top margin of 0.25 puts the line at 1 - 2 * 0.25 = 0.5. That line rises by tV / 2 per
        // unit of depth, while the step from a to b rises by tV. With a on the line b therefore
        // ends up above it, and with b on the line the nearer a falls below it.
        EXPECT_NEAR(ScreenSpace(c.onTheLine).y, 0.5f, 1e-5f);
        if (c.otherAbove)
            EXPECT_GT(ScreenSpace(c.other).y, 0.55f);
        else
            EXPECT_LT(ScreenSpace(c.other).y, 0.45f);
        EXPECT_NEAR(ScreenSpace(bottom).y, -1.0f, 1e-5f);
    }
}

TEST_F(CameraControllerTest, FitByMoveSetsOnlyThePositionAndTargetGoals) {
    CameraTransform().SetPositionAndRotation({1, 1, 1}, Quat::Euler(10, 20, 30));
    CameraController controller(*camera_, CameraTransform());
    // These values differ from the ones a new controller starts with, so a fit that reset them
    // would be noticed.
    controller.SetStiffness(3);
    controller.SetRotationStiffness(7);
    controller.SetUpVectorGoal({0, 0, 1});
    controller.SetFieldOfViewGoal(35);
    const Vec3 position = controller.Position(), target = controller.Target(), up = controller.UpVector();
    const Vec3 goalBefore = controller.PositionGoal();
    const Quat rotation = CameraTransform().Rotation();

    const std::vector<Vec3> points{{0, 0, 10}, {3, 4, 12}, {-2, -1, 8}};
    controller.FitByMove({0, -1, 2}, 0.1f, 0.1f, 0, 0, points);

    // Without this check the test would also pass if the fit did nothing at all.
    EXPECT_NE(controller.PositionGoal(), goalBefore);
    EXPECT_EQ(controller.Stiffness(), 3.0f);
    EXPECT_EQ(controller.RotationStiffness(), 7.0f);
    EXPECT_EQ(controller.UpVectorGoal(), (Vec3{0, 0, 1}));
    EXPECT_EQ(controller.FieldOfViewGoal(), 35.0f);
    EXPECT_EQ(camera_->FieldOfView(), 60.0f);
    // The current state and the transform wait for a ManualUpdate or Converge; new goals alone do
    // not move them.
    EXPECT_EQ(controller.Position(), position);
    EXPECT_EQ(controller.Target(), target);
    EXPECT_EQ(controller.UpVector(), up);
    EXPECT_EQ(CameraTransform().Position(), (Vec3{1, 1, 1}));
    EXPECT_EQ(CameraTransform().Rotation(), rotation);
}

TEST_F(CameraControllerTest, ConvergeJumpsToTheGoalsFacingWithTheWorldUpWhileStepsUseTheUpVector) {
    CameraController controller(*camera_, CameraTransform());
    controller.SetPositionGoal({3, 0, 0});
    controller.SetTargetGoal({3, 0, 4});
    // Perpendicular to both the view along +z and the world up, this vector makes it plain which
    // of the two an orientation was built from.
    controller.SetUpVectorGoal({1, 0, 0});
    controller.SetFieldOfViewGoal(45);

    controller.Converge();
    ExpectNear(CameraTransform().Position(), {3, 0, 0}, 0, "position");
    ExpectNear(CameraTransform().Forward(), {0, 0, 1}, 1e-6f, "forward");
    ExpectNear(CameraTransform().Up(), {0, 1, 0}, 1e-6f, "up");
    EXPECT_EQ(camera_->FieldOfView(), 45.0f);
    EXPECT_EQ(controller.Target(), (Vec3{3, 0, 4}));
    EXPECT_EQ(controller.UpVector(), (Vec3{1, 0, 0}));

    // The up vector was taken over all the same: the next step, even a still one, rolls to it.
    controller.ManualUpdate(0);
    // A time step of 0 makes stiffness times delta 0 as well, so this roll is not part of the
    // eased motion.
    ExpectNear(CameraTransform().Up(), {1, 0, 0}, 1e-6f, "up after a step");
}

TEST_F(CameraControllerTest, FitByMoveRefusesWhatItCannotSolveAndKeepsTheGoals) {
    struct Case {
        const char* name;
        Vec3 forward;
        float top, bottom, left, right;
        std::vector<Vec3> points;
    };
    const std::vector<Vec3> some{{0, 0, 5}, {1, 1, 6}};
    // Margins that sum to 1 leave nothing of the view to fit points into. The values 0.25, 0.75
    // and 0.5 are exact in float, so rounding cannot move the sums off 1.
    const std::vector<Case> cases{
        {"no points", {0, 0, 1}, 0, 0, 0, 0, {}},
        {"zero forward", {0, 0, 0}, 0, 0, 0, 0, some},
        {"top and bottom margins of 1", {0, 0, 1}, 0.25f, 0.75f, 0, 0, some},
        {"left and right margins of 1", {0, 0, 1}, 0, 0, 0.5f, 0.5f, some},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraController controller(*camera_, CameraTransform());
        // Recognizable goals reveal a call that writes one of them before it throws.
        controller.SetPositionGoal({1, 2, 3});
        controller.SetTargetGoal({4, 5, 6});
        EXPECT_THROW(controller.FitByMove(c.forward, c.top, c.bottom, c.left, c.right, c.points),
                     std::invalid_argument);
        EXPECT_EQ(controller.PositionGoal(), (Vec3{1, 2, 3}));
        EXPECT_EQ(controller.TargetGoal(), (Vec3{4, 5, 6}));
    }
}

TEST_F(CameraControllerTest, OnceTheCameraOrTheMovedObjectIsGoneTheOperationsDoNothing) {
    for (bool cameraGoes : {true, false}) {
        SCOPED_TRACE(cameraGoes ? "camera destroyed" : "moved object destroyed");
        // Each pass destroys one of its objects, so it makes its own pair and leaves the fixture's
        // camera alone.
        engine::GameObject* cameraHolder = engine_.CreateGameObject("Camera2");
        engine::Camera* viewCamera = cameraHolder->AddComponent<engine::Camera>();
        engine::GameObject* rig = engine_.CreateGameObject("Rig");
        CameraController controller(*viewCamera, rig->GetTransform());
        controller.SetPositionGoal({5, 5, 5});
        controller.SetTargetGoal({5, 5, 9});
        controller.SetFieldOfViewGoal(20);
        // The cast gives both branches a common type, since a Camera pointer and a GameObject
        // pointer do not convert to each other. Only the camera component goes in the first pass;
        // its holder object stays.
        engine_.Destroy(cameraGoes ? static_cast<engine::Object*>(viewCamera) : rig);
        engine_.Step(0.01f);

        controller.ManualUpdate(0.5f);
        controller.Converge();
        // A live controller throws on an empty point list, so returning quietly here means the
        // check for destroyed objects comes before the argument checks.
        controller.FitByMove({0, 0, 1}, 0, 0, 0, 0, {});
        EXPECT_EQ(controller.Position(), Vec3{});
        EXPECT_EQ(controller.PositionGoal(), (Vec3{5, 5, 5}));
        // The surviving object must stay untouched too: the rig does not go to (5, 5, 5), and the
        // camera keeps 60 degrees instead of taking the goal of 20.
        if (cameraGoes)
            EXPECT_EQ(rig->GetTransform().Position(), Vec3{});
        else
            EXPECT_EQ(viewCamera->FieldOfView(), 60.0f);
        controller.SetStiffness(2);
        EXPECT_EQ(controller.Stiffness(), 2.0f);
    }
}

}  // namespace

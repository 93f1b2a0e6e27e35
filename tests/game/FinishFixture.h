#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <optional>
#include <span>
#include <vector>

#include "app/RegisterAllTypes.h"
#include "drawing/MaskRenderer.h"
#include "drawing/PathRenderer.h"
#include "game/CrayonColorDefinition.h"
#include "game/CrayonModel.h"
#include "game/FillingGame.h"
#include "game/Me.h"
#include "game/Surfer.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mesh.h"
#include "platform/core/Quat.h"
#include "platform/core/Rgba8.h"
#include "platform/core/Script.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/HeadlessDriver.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ScriptedPointerInput.h"
#include "tests/game/TestColorTable.h"
#include "tests/road/RoadFixture.h"
#include "toolkit/CameraController.h"
#include "toolkit/FullScreenInputHandler.h"

/// Ticks the finish every frame and runs its show, the way the game driver does: the show is started
/// from inside a frame (here from Update), so the mask camera draws in that same frame.
class FinishDriver : public engine::Script {
public:
    engine::Ref<FillingGame> game;
    std::span<const std::shared_ptr<Brisko::QuadraticBSpline3>> curves;
    engine::Ref<Me> me;
    bool showRequested = false;
    /// Frame on which the show ended; none while it runs or before it.
    std::optional<std::int64_t> endFrame;

    void Update() override {
        game->ManualUpdate(engine::Engine::Current().GetTime().deltaTime);
        if (showRequested) {
            showRequested = false;
            endFrame.reset();
            StartCoroutine(Show());
        }
    }

private:
    engine::Co Show() {
        co_await game->CoShow(curves, me->CrayonModel());
        endFrame = engine::Engine::Current().GetTime().frameCount;
    }
};

/// The shipped finish rig on the real headless GL context: a looping road route seen from above by
/// the main camera (framed by the camera controller as the game's whole-route view is), a full-screen input
/// handler routing every pointer to the rig's root, scripted pointers, and a real rider (from
/// "Prefabs/Rider", started with a figure from "Prefabs/Surfer") whose crayon the finish takes over.
class FinishFixture : public RoadFixture {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;
    static constexpr int kMaskLayer = 8;

    FinishFixture() : driver_(engine_, engine::HeadlessDriverSettings{kWidth, kHeight, kFrame}) {
        RegisterAllTypes();
        BuildRoute();

        engine::CameraSettings view;
        view.fieldOfView = 60;
        view.cullingMask = ~(1u << kMaskLayer);
        view.backgroundColor = {0.55f, 0.75f, 0.95f, 1};
        engine::GameObject* cameraObject = engine_.CreateGameObject("MainCamera");
        mainCamera_ = cameraObject->AddComponent<engine::Camera>(view);
        Brisko::CameraController controller(*mainCamera_, cameraObject->GetTransform());
        std::vector<engine::Vec3> routePoints;
        for (const auto& curve : curves_) routePoints.push_back(curve->Evaluate(0));
        controller.FitByMove({0, -1, 0.35f}, 0.3f, 0.12f, 0.05f, 0.05f, routePoints);
        controller.Converge();

        engine::Resources& resources = engine::Resources::Default();
        rig_ = engine::Instantiate(*resources.LoadPrefab("Prefabs/FinishRig"), nullptr);
        game_ = rig_->GetComponent<FillingGame>();
        crayon_ = game_->crayonModel.Get();
        line_ = game_->line.Get();
        mask_ = game_->maskRenderer.Get();

        auto* input = engine_.CreateGameObject("Input")->AddComponent<Brisko::FullScreenInputHandler>();
        input->attachedCamera = mainCamera_;
        input->receiver = rig_;

        engine::GameObject* riderObject = engine::Instantiate(*resources.LoadPrefab("Prefabs/Rider"), nullptr);
        riderObject->GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
        riderObject->GetTransform().SetPositionAndRotation({20, 0, -2}, engine::Quat::Euler(0, 90, 0));
        auto* surfer = engine::Instantiate(*resources.LoadPrefab("Prefabs/Surfer"), nullptr)->GetComponent<Surfer>();
        me_ = riderObject->GetComponent<Me>();
        me_->ManualStart(Me::Settings{}, Table(), *surfer);
        // The finish hides the figure, as the driver does.
        surfer->GetGameObject().SetActive(false);
        me_->CrayonModel().Roll(30);

        finish_ = engine_.CreateGameObject("Driver")->AddComponent<FinishDriver>();
        finish_->game = game_;
        finish_->curves = curves_;
        finish_->me = me_;
        game_->ManualStart(Table(), *mainCamera_);
    }

    static CrayonColorDefinition Table() { return TestColorTable(); }

    /// x = 30 sin s, z = 24 sin s cos s: a figure eight whose two loops enclose areas around
    /// (+-18, 0); the route starts and ends at the crossing.
    void BuildRoute() {
        std::vector<Point> points;
        constexpr int kSteps = 32;
        for (int i = 0; i <= kSteps; ++i) {
            const float s = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kSteps;
            points.push_back({{30.0f * std::sin(s), 0, 24.0f * std::sin(s) * std::cos(s)}, 4.0f});
        }
        DynamicRoad& built = MakeRoad(points);
        engine::MaterialSettings asphalt;
        asphalt.baseColor = {0.45f, 0.45f, 0.5f, 1};
        built.floorMaterial = std::make_shared<engine::Material>(asphalt);
        asphalt.baseColor = {0.3f, 0.3f, 0.35f, 1};
        built.sideMaterial = std::make_shared<engine::Material>(asphalt);
        built.Generate(false);
        curves_ = built.GetCurves();
    }

    /// The ridden crayon becomes one of the given length (segments Red, Blue, Yellow, ... from the tip).
    void SetRiddenLength(int segments, float length) {
        CrayonModel& ridden = me_->CrayonModel();
        for (int i = 1; i < segments; ++i) ridden.AddSegment(static_cast<CrayonColor>(i % 4), true);
        ridden.Shorten(ridden.Length() - length);
    }

    /// Starts the show on the next frame.
    void RequestShow() { finish_->showRequested = true; }

    /// Starts the show and steps until drawing is accepted (at most two seconds).
    void ShowUntilReady() {
        RequestShow();
        for (int i = 0; i < 120 && !game_->FillReady(); ++i) driver_.Step();
        ASSERT_TRUE(game_->FillReady());
    }

    std::int64_t Frame() const { return engine_.GetTime().frameCount; }
    float CanvasHeight() const { return game_->canvasTransform->GetTransform().Position().y; }
    /// The point of the drawing plane at x, z.
    engine::Vec3 OnCanvas(float x, float z) const { return {x, CanvasHeight(), z}; }
    engine::Vec2 Pixel(const engine::Vec3& world) const {
        const engine::Vec3 p = mainCamera_->WorldToScreenPoint(world);
        return {p.x, p.y};
    }

    /// Presses at the first point on the next frame, moves through the rest one per frame and
    /// releases one frame after the last, where the last one is. Returns the frame of the press.
    std::int64_t PlanStroke(const std::vector<engine::Vec3>& worldPoints) {
        engine::ScriptedPointerInput script;
        const std::int64_t press = Frame() + 1;
        script.Press(press, 0, Pixel(worldPoints[0]));
        for (std::size_t i = 1; i < worldPoints.size(); ++i)
            script.Move(press + static_cast<std::int64_t>(i), 0, Pixel(worldPoints[i]));
        const std::int64_t release = press + static_cast<std::int64_t>(worldPoints.size());
        script.Release(release, 0, Pixel(worldPoints.back()));
        engine_.Module<engine::EventSystem>().SetScript(std::move(script));
        return press;
    }
    /// A whole stroke, its release frame included.
    void Stroke(const std::vector<engine::Vec3>& worldPoints) {
        PlanStroke(worldPoints);
        driver_.Run(static_cast<int>(worldPoints.size()) + 1);
    }

    /// Colour of line point k in the ribbon mesh (its vertex pair), after the frame's rebuild.
    engine::Rgba8 PointColor(int k) const {
        return line_->meshFilter->SharedMesh()->Colors().at(static_cast<std::size_t>(2 * k));
    }

    engine::HeadlessDriver driver_;
    std::vector<std::shared_ptr<Brisko::QuadraticBSpline3>> curves_;
    engine::Camera* mainCamera_ = nullptr;
    engine::GameObject* rig_ = nullptr;
    FillingGame* game_ = nullptr;
    CrayonModel* crayon_ = nullptr;
    PathRenderer* line_ = nullptr;
    MaskRenderer* mask_ = nullptr;
    Me* me_ = nullptr;
    FinishDriver* finish_ = nullptr;
};

inline void ExpectSameRotation(const engine::Quat& actual, const engine::Quat& expected) {
    EXPECT_GT(std::abs(engine::Quat::Dot(actual, expected)), 1.0f - 1e-6f)
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w << ") vs (" << expected.x << ", "
        << expected.y << ", " << expected.z << ", " << expected.w << ")";
}

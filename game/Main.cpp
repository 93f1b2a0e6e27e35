#include "game/Main.h"

#include <cmath>
#include <exception>
#include <vector>

#include "drawing/FillingGame.h"
#include "drawing/PathRenderer.h"
#include "game/CrayonGrindEffect.h"
#include "game/CrayonModel.h"
#include "game/Level.h"
#include "game/MainUi.h"
#include "game/Surfer.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Resources.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Quat.h"
#include "platform/core/Rgba8.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "toolkit/CameraController.h"
#include "toolkit/FullScreenInputHandler.h"

Main::Main() = default;
Main::~Main() = default;

void Main::Describe(engine::Describer<Main>& d) {
    d.Field("crayonColorDefinition", &Main::crayonColorDefinition)
        .Field("meSettings", &Main::meSettings)
        .Field("cameraSettings", &Main::cameraSettings)
        .Field("mainCamera", &Main::mainCamera)
        .Field("levelRoot", &Main::levelRoot)
        .Field("mainUi", &Main::mainUi)
        .Field("inputHandler", &Main::inputHandler)
        .Field("drawingLine", &Main::drawingLine)
        .Field("surfer", &Main::surfer)
        .Field("crayonGrindEffect", &Main::crayonGrindEffect)
        .Field("fillingGame", &Main::fillingGame);
}

Level* Main::CurrentLevel() const { return level_.Get(); }

void Main::Start() {
    engine::Engine& engine = engine::Engine::Current();
    levelIndex_ = engine.Prefs().GetInt(kLevelIndexKey, 0);
    engine::Application::SetTargetFrameRate(60);
    cameraController_ = std::make_unique<Brisko::CameraController>(*mainCamera, mainCamera->GetTransform());
    cameraController_->SetStiffness(cameraSettings.stiffness);
    cameraController_->SetUpVectorGoal({0, 1, 0});
    drawingLine->ManualStart();
    surfer->ManualStart();
    fillingGame->ManualStart(crayonColorDefinition, *mainCamera);
    StartCoroutine(CoSequence());
}

void Main::OnPointerDown(const engine::PointerEventData&) {
    pointerDown_ = true;
    prevPointerPosition_ = inputHandler->NormalizedScreenPosition();
}

void Main::OnPointerUp(const engine::PointerEventData&) { pointerDown_ = false; }

void Main::Update() {
    if (!level_) return;
    const float deltaTime = engine::Engine::Current().GetTime().deltaTime;
    const engine::Vec2 pointer = inputHandler->NormalizedScreenPosition();
    inputDelta_ = pointerDown_ ? pointer - prevPointerPosition_ : engine::Vec2{};

    level_->ManualUpdate(deltaTime, inputDelta_);
    fillingGame->ManualUpdate(deltaTime);
    mainUi->ManualUpdate(deltaTime);

    ::Me& me = level_->Me();
    if (me.Dead() || me.BeyondGoalLine()) crayonGrindEffect->Stop();

    const engine::Vec3 position = me.Position();
    engine::ColorF trailColor{0, 0, 0, 0};
    bool noTrailPoint = true;
    if (!me.BeyondGoalLine() && !me.Dead() && (position - prevMePosition_).SqrLength() >= 1e-10f) {
        engine::Physics::RaycastAll(position + engine::Vec3{0, 0.1f, 0}, {0, -1, 0}, 0.2f, floorHits_);
        for (const engine::RaycastHit& hit : floorHits_) {
            if (hit.collider && hit.collider->GetGameObject().Name().find("GeneratedFloor") != std::string::npos) {
                trailColor = me.CrayonModel().TipColor();
                me.ShortenCrayon((position - prevMePosition_).Length());
                break;
            }
        }
        drawingLine->Add(position, engine::Rgba8::FromColor(trailColor));
        prevMePosition_ = position;
        noTrailPoint = false;
    }

    crayonGrindEffect->ManualUpdate(deltaTime, trailColor, me.Position(), me.Rotation(),
                                    noTrailPoint || trailColor.a == 0.0f);
    drawingLine->ManualUpdate(deltaTime);
    surfer->ManualUpdate(deltaTime, me.CrayonModel().CalcTopPosition(), me.LocalRotation(),
                         me.CrayonModel().LocalRotation());
    UpdateCamera(deltaTime);
    prevPointerPosition_ = pointer;
}

engine::Co Main::CoSequence() {
    while (!contentError_) co_await CoLevel();
}

engine::Co Main::CoLevel() {
    state_ = State::Running;
    if (!LoadLevel()) co_return;
    for (;;) {
        if (!level_) co_return;
        if (level_->Me().Dead()) {
            co_await CoGameOver();
            co_return;
        }
        if (level_->Me().BeyondGoalLine()) {
            co_await CoClear();
            co_return;
        }
        co_await engine::NextFrame();
    }
}

engine::Co Main::CoGameOver() { co_await engine::Seconds(2.0f); }

engine::Co Main::CoClear() {
    routePoints_ = level_->GetRoutePoints();
    state_ = State::WholeView;
    surfer->GetGameObject().SetActive(false);
    co_await fillingGame->CoShow(level_->GetRouteCurves(), level_->Me());
    mainUi->levelComplete->Show();
    co_await engine::Seconds(2.0f);
    fillingGame->Hide();
    levelIndex_ += 1;
    engine::PlayerPrefs& prefs = engine::Engine::Current().Prefs();
    prefs.SetInt(kLevelIndexKey, levelIndex_);
    if (auto error = prefs.Save()) engine::Log::Error("Main: the level index was not saved: " + error->message);
}

bool Main::LoadLevel() {
    if (level_) engine::Destroy(&level_->GetGameObject());
    level_ = nullptr;
    mainUi->levelComplete->Hide();
    levelIndex_ = levelIndex_ % static_cast<int>(levelNames_.size());
    // A stored index the game never writes (negative) still names a level.
    if (levelIndex_ < 0) levelIndex_ += static_cast<int>(levelNames_.size());
    const std::string path = "Levels/" + levelNames_[static_cast<std::size_t>(levelIndex_)];

    engine::Resources& source = resources_ ? *resources_ : engine::Resources::Default();
    engine::GameObject* instance = nullptr;
    try {
        instance = engine::Instantiate(*source.LoadPrefab(path), levelRoot.Get(), true);
        Level* loaded = instance->GetComponent<Level>();
        if (!loaded) throw std::runtime_error("the template's root has no Level");
        loaded->ManualStart(meSettings, crayonColorDefinition, *surfer);
        level_ = loaded;
    } catch (const std::exception& e) {
        if (instance) engine::Destroy(instance);
        contentError_ = "level '" + path + "': " + e.what();
        engine::Log::Error("Main: cannot play " + *contentError_);
        return false;
    }

    ::Me& me = level_->Me();
    surfer->GetGameObject().SetActive(true);
    surfer->OnLevelStart(me.CrayonModel().CalcTopPosition());
    crayonGrindEffect->Play(me.CrayonModel().TipColor());
    prevMePosition_ = me.Position();
    drawingLine->Clear();
    UpdateCamera(0.0f);
    cameraController_->Converge();
    return true;
}

void Main::UpdateCamera(float deltaTime) {
    if (state_ == State::WholeView) {
        UpdateWholeViewCamera();
    } else {
        UpdateRunningCamera();
    }
    cameraController_->ManualUpdate(deltaTime);
}

void Main::UpdateRunningCamera() {
    cameraController_->SetStiffness(16);
    cameraController_->SetRotationStiffness(16);
    const ::Me& me = level_->Me();
    const engine::Vec3 x = me.Position();
    const DynamicRoad::PointInfo& info = level_->CurrentRoadPointInfo();
    const engine::Vec3 c = info.center;
    const engine::Vec3 right = info.rotation * engine::Vec3{1, 0, 0};
    const engine::Vec3 forward = info.rotation * engine::Vec3{0, 0, 1};
    const engine::Vec3 s = surfer->GetMainPosition();
    const engine::Quat view = info.rotation * engine::Quat::AngleAxis(cameraSettings.defaultXAngle, {1, 0, 0}) *
                              engine::Quat::AngleAxis(cameraSettings.defaultYAngle, {0, 1, 0});
    const auto fit = [&](std::span<const engine::Vec3> points) {
        cameraController_->FitByMove(view * engine::Vec3{0, 0, 1}, cameraSettings.topMargin,
                                     cameraSettings.bottomMargin, 0, 0, points);
    };
    if (me.Dead()) {
        fit(std::array{c, s + engine::Vec3{2, 0, 0}, s + engine::Vec3{-2, 0, 0}, s + engine::Vec3{0, 2, 0},
                       s + engine::Vec3{0, -2, 0}, s + engine::Vec3{0, 0, -2}, s + engine::Vec3{0, 0, 2}});
    } else {
        fit(std::array{x, x - right * cameraSettings.meWidth, x + right * cameraSettings.meWidth,
                       c - right * cameraSettings.roadWidth, c + right * cameraSettings.roadWidth,
                       c + forward * cameraSettings.backDistance, c - forward * cameraSettings.frontDistance,
                       s + engine::Vec3{1, 0, 0}, s + engine::Vec3{-1, 0, 0}, s + engine::Vec3{0, 1.5f, 0},
                       s + engine::Vec3{0, -0.5f, 0}, s + engine::Vec3{0, 0, 1}});
    }
}

void Main::UpdateWholeViewCamera() {
    cameraController_->SetStiffness(2);
    cameraController_->SetRotationStiffness(16);
    cameraController_->FitByMove(cameraSettings.wholeViewCameraVector, cameraSettings.topMargin,
                                 cameraSettings.bottomMargin, 0.05f, 0.05f, routePoints_);
}

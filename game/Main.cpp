/*
 * Drives the game on two tracks. A coroutine decides the phase: load a level, wait for the run to
 * end, play the loss or the finish, then load again. Update meanwhile ticks the level, the finish,
 * the UI, the trail and the camera in a fixed order. The tracks meet in level_, state_ and
 * lastTick_: the coroutine polls the rider that Update moves, and Update frames the view by the
 * state the coroutine sets. Update does nothing while level_ is empty.
 */
#include "game/Main.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <vector>

#include "drawing/PathRenderer.h"
#include "game/CrayonGrindEffect.h"
#include "game/CrayonItem.h"
#include "game/CrayonModel.h"
#include "game/FillingGame.h"
#include "game/Goal.h"
#include "game/Level.h"
#include "game/LevelCounter.h"
#include "game/LossReason.h"
#include "game/MainUi.h"
#include "game/SlabClearance.h"
#include "game/Surfer.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Resources.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Mesh.h"
#include "platform/core/Quat.h"
#include "platform/core/Rect.h"
#include "platform/core/Rgba8.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "toolkit/CameraController.h"
#include "toolkit/FullScreenInputHandler.h"

Main::Main() = default;
// Destroying the owned camera controller needs its full type, which is included here.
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
    // Collected before the first level is instantiated, so the list holds the scene's lights and
    // not a level's own; inactive ones are included.
    for (const auto& root : engine.Roots())
        for (engine::Light* light : root->GetComponentsInChildren<engine::Light>(true))
            sceneLights_.emplace_back(light);
    // Comes last, because loading a level uses the controller, the trail and the surfer started
    // above.
    StartCoroutine(CoSequence());
}

void Main::OnPointerDown(const engine::PointerEventData&) {
    pointerDown_ = true;
    // The press becomes the base of the next delta, so a touch far from the last one does not
    // steer with a jump.
    prevPointerPosition_ = inputHandler->NormalizedScreenPosition();
}

void Main::OnPointerUp(const engine::PointerEventData&) { pointerDown_ = false; }

void Main::Update() {
    if (!level_) return;
    const float deltaTime = engine::Engine::Current().GetTime().deltaTime;
    const engine::Vec2 pointer = ReadPointer();
    // Ticked first: the steps below read its outcome and the rider's new position.
    lastTick_ = level_->ManualUpdate(deltaTime, inputDelta_);
    TickFinishAndUi(deltaTime);
    StopGrindWhenRunIsOver();
    const std::optional<engine::ColorF> trailPoint = CheckFloor();
    UpdateGrindEffect(deltaTime, trailPoint);
    drawingLine->ManualUpdate(deltaTime);
    level_->Me().UpdateFigure(deltaTime);
    // After the rider and the figure have moved, so the camera frames where they are in this
    // frame.
    UpdateView(deltaTime);
    prevPointerPosition_ = pointer;
}

engine::Vec2 Main::ReadPointer() {
    const engine::Vec2 pointer = inputHandler->NormalizedScreenPosition();
    inputDelta_ = pointerDown_ ? pointer - prevPointerPosition_ : engine::Vec2{};
    return pointer;
}

void Main::TickFinishAndUi(float deltaTime) {
    fillingGame->ManualUpdate(deltaTime);
    mainUi->ManualUpdate(deltaTime);
}

void Main::StopGrindWhenRunIsOver() {
    if (lastTick_.dead || lastTick_.beyondGoalLine) crayonGrindEffect->Stop();
}

// Returns no value when no trail point was added, a transparent colour for a point off the floor,
// and the crayon's tip colour for a point on it.
std::optional<engine::ColorF> Main::CheckFloor() {
    ::Me& me = level_->Me();
    const engine::Vec3 position = me.Position();
    // The limit is on the squared length, so it means a move of 0.00001 units. prevMePosition_
    // stays as it was on this return, so smaller moves add up until they pass it.
    if (lastTick_.beyondGoalLine || lastTick_.dead || (position - prevMePosition_).SqrLength() < 1e-10f)
        return std::nullopt;
    engine::ColorF trailColor{0, 0, 0, 0};
    // Starts 0.1 above the rider and reaches 0.2 down, so it finds floor down to 0.1 below.
    engine::Physics::RaycastAll(position + engine::Vec3{0, 0.1f, 0}, {0, -1, 0}, 0.2f, floorHits_);
    for (const engine::RaycastHit& hit : floorHits_) {
        // The floor is told by its object's name; renaming those objects would end both the
        // colouring and the crayon's wear.
        if (hit.collider && hit.collider->GetGameObject().Name().find("GeneratedFloor") != std::string::npos) {
            trailColor = me.CrayonModel().TipColor();
            me.ShortenCrayon((position - prevMePosition_).Length());
            // Stops at the first floor hit, so overlapping floor pieces do not shorten the crayon
            // twice for one move.
            break;
        }
    }
    drawingLine->Add(position, engine::Rgba8::FromColor(trailColor));
    prevMePosition_ = position;
    return trailColor;
}

void Main::UpdateGrindEffect(float deltaTime, const std::optional<engine::ColorF>& trailPoint) {
    const ::Me& me = level_->Me();
    // The last argument is true both when no point was added and when the point was off the floor.
    crayonGrindEffect->ManualUpdate(deltaTime, trailPoint.value_or(engine::ColorF{0, 0, 0, 0}), me.Position(),
                                    me.Rotation(), !trailPoint || trailPoint->a == 0.0f);
}

void Main::UpdateView(float deltaTime) {
    UpdateCamera(deltaTime);
    if (state_ == State::Running) {
        engine::Transform& eye = mainCamera->GetTransform();
        // Works on the position the controller has just written, so it follows UpdateCamera;
        // FadeOccluders then sees the final eye.
        eye.SetPosition(SlabClearance::Place(eye.Position(), surfer->GetMainPosition() + engine::Vec3{0, 0.9f, 0}));
    }
    FadeOccluders(deltaTime);
}

engine::Co Main::CoSequence() {
    while (!contentError_) co_await CoLevel();
}

// Plays one level from loading to its end; returning lets CoSequence start the next. Which level
// that is depends on levelIndex_, which a clear raises and a loss leaves alone.
engine::Co Main::CoLevel() {
    state_ = State::Running;
    if (!LoadLevel()) co_return;
    for (;;) {
        if (!level_) co_return;
        // Tested before the goal line, so a rider found both dead and beyond it has lost.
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

engine::Co Main::CoGameOver() {
    mainUi->OnLevelLost(LossReasonOf(level_->Me().CrayonLength()));
    // Update keeps running during the wait, so the fall goes on until the level is reloaded.
    co_await engine::Seconds(2.0f);
}

engine::Co Main::CoClear() {
    // Taken before the state changes, because the whole-view camera and HideSceneryAbovePaper both
    // work from these points.
    routePoints_ = level_->Road().GetRouteEdgePoints();
    state_ = State::WholeView;
    HideSceneryAbovePaper();
    surfer->GetGameObject().SetActive(false);
    // The curves and the ridden crayon belong to the level, which therefore has to stay alive
    // through the show; it is destroyed in the next LoadLevel.
    co_await fillingGame->CoShow(level_->GetRouteCurves(), level_->Me().CrayonModel());
    mainUi->levelComplete->Show();
    co_await engine::Seconds(2.0f);
    fillingGame->Hide();
    // Counted after the finish has played, so an app closed during it starts on the same level
    // again.
    levelIndex_ += 1;
    engine::PlayerPrefs& prefs = engine::Engine::Current().Prefs();
    prefs.SetInt(kLevelIndexKey, levelIndex_);
    LevelCounter::CountClear(prefs);
    // One save covers both the index and the count of clears; a failure is logged and play goes
    // on.
    if (auto error = prefs.Save()) engine::Log::Error("Main: the level index was not saved: " + error->message);
}

// Replaces the current level with the one levelIndex_ names, and returns false with contentError_
// set when it cannot be played, which ends CoSequence's loop.
bool Main::LoadLevel() {
    if (level_) engine::Destroy(&level_->GetGameObject());
    // Stays empty until the new level has started completely, so Update never ticks a half-built
    // one.
    level_ = nullptr;
    // Otherwise the last level's death or goal crossing could still be read in the new run.
    lastTick_ = {};
    mainUi->OnLevelStart();
    // With 5 levels, 12 becomes 2. The remainder keeps the sign in C++, so -1 stays -1 here and
    // becomes 4 below.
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
        // Throws when the template fails its checks; the catch then destroys the instance, so no
        // broken level is left under the root.
        loaded->ManualStart(meSettings, crayonColorDefinition, *surfer);
        level_ = loaded;
    } catch (const std::exception& e) {
        if (instance) engine::Destroy(instance);
        contentError_ = "level '" + path + "': " + e.what();
        engine::Log::Error("Main: cannot play " + *contentError_);
        return false;
    }

    occluderFader_.Attach(level_->GetGameObject());
    LightLevel();
    ::Me& me = level_->Me();
    surfer->GetGameObject().SetActive(true);
    me.StartFigure();
    crayonGrindEffect->Play(me.CrayonModel().TipColor());
    // Set to the new start, so the first move is not measured from where the last run ended.
    prevMePosition_ = me.Position();
    drawingLine->Clear();
    // The new framing is worked out before Converge, so the camera settles on this level and not
    // on the previous one.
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

// Frames the run by a set of points that must fit in view, looking along the road's own direction
// tilted by the two default angles. The view thus turns with the road, not with the rider's
// steering.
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
    // For a dead rider the road's edges and the rider's width are dropped; a box of 2 units each
    // way around the surfer keeps the fall in view, with the road's centre.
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
    // The level-complete picture gets a band of its own: the route is framed beside it, never under it.
    float top = cameraSettings.topMargin, bottom = cameraSettings.bottomMargin;
    const float height = static_cast<float>(engine::Screen::Height());
    // Without a screen height there is nothing to divide by, and the plain margins apply.
    if (height > 0.0f) {
        constexpr float kGap = 0.02f;
        const engine::Rect r = mainUi->levelComplete->image->DrawRect();
        // The picture's middle decides which margin grows. At height 1000, a picture from 700 to
        // 900 lies in the upper half and gives a top margin of 1 - 0.7 + 0.02 = 0.32; one from 100
        // to 300 gives a bottom margin of 0.32.
        if (r.y + r.height * 0.5f > height * 0.5f)
            top = std::max(top, 1.0f - r.y / height + kGap);
        else
            bottom = std::max(bottom, (r.y + r.height) / height + kGap);
    }
    cameraController_->FitByMove(cameraSettings.wholeViewCameraVector, top, bottom, 0.05f, 0.05f, routePoints_);
}

// Switches off level meshes that rise above the drawing plane and could cover the picture. Nothing
// switches them back on: the next level is a new instance.
void Main::HideSceneryAbovePaper() {
    float lowest = std::numeric_limits<float>::max();
    for (const engine::Vec3& p : routePoints_) lowest = std::min(lowest, p.y);
    // A lowest route point at 3 and a canvas 0.5 below it put the paper at 2.5.
    const float paper = lowest - fillingGame->canvasBelowRoute;
    const engine::Vec3 eye = mainCamera->GetTransform().Position();
    engine::GameObject& road = level_->Road().GetGameObject();
    for (engine::MeshRenderer* renderer : level_->GetGameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
        bool scenery = true;
        // Climbs through all parents, so a mesh nested anywhere under the road, the rider, an item
        // or the goal is spared.
        for (const engine::Transform* t = &renderer->GetTransform(); t && scenery; t = t->Parent()) {
            const engine::GameObject& object = t->GetGameObject();
            scenery = &object != &road && !object.GetComponent<::Me>() && !object.GetComponent<CrayonItem>() &&
                      !object.GetComponent<Goal>();
        }
        const engine::MeshFilter* filter = renderer->GetComponent<engine::MeshFilter>();
        if (!scenery || !filter || !filter->SharedMesh()) continue;
        const engine::Bounds b = filter->SharedMesh()->GetBounds();
        const engine::Matrix4x4 model = renderer->GetTransform().LocalToWorldMatrix();
        float top = std::numeric_limits<float>::lowest();
        engine::Vec3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                        std::numeric_limits<float>::max()};
        // The box starts inside out, so the first corner replaces both limits.
        engine::Vec3 hi = -lo;
        // All eight corners are transformed, since under rotation any of them may be the highest.
        // The bits of corner pick the signs: 5 is binary 101, so +x, -y, +z.
        for (int corner = 0; corner < 8; ++corner) {
            const engine::Vec3 c =
                model.MultiplyPoint3x4(b.center + engine::Vec3(corner & 1 ? b.extents.x : -b.extents.x,
                                                               corner & 2 ? b.extents.y : -b.extents.y,
                                                               corner & 4 ? b.extents.z : -b.extents.z));
            top = std::max(top, c.y);
            lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
            hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
        }
        // What holds the camera is the sky around the level, behind the paper.
        const bool aroundCamera =
            eye.x > lo.x && eye.x < hi.x && eye.y > lo.y && eye.y < hi.y && eye.z > lo.z && eye.z < hi.z;
        if (top > paper && !aroundCamera) renderer->SetEnabled(false);
    }
}

void Main::FadeOccluders(float deltaTime) {
    const engine::Vec3 eye = mainCamera->GetTransform().Position();
    if (state_ == State::WholeView) {
        // No points need a clear view in the finish, yet the fader is still ticked with the empty
        // list.
        occluderFader_.Update(eye, {}, deltaTime);
        return;
    }
    // The crayon under the figure, the figure's middle and its head.
    const engine::Vec3 s = surfer->GetMainPosition();
    occluderFader_.Update(eye,
                          std::array{level_->Me().Position() + engine::Vec3{0, 0.5f, 0}, s + engine::Vec3{0, 0.9f, 0},
                                     s + engine::Vec3{0, 1.6f, 0}},
                          deltaTime);
}

void Main::LightLevel() {
    // A level that brings its own sun is lit by it alone; the others by the scene's light.
    const bool own = level_->GetGameObject().GetComponentInChildren<engine::Light>() != nullptr;
    // Set both ways on each load, so a level without a light gets back the scene lights an earlier
    // one switched off.
    for (const auto& light : sceneLights_)
        if (light) light->SetEnabled(!own);
}

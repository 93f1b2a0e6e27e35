#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/CameraSettings.h"
#include "game/CrayonColorDefinition.h"
#include "game/Me.h"
#include "game/OccluderFader.h"
#include "game/TickOutcome.h"
#include "platform/core/Co.h"
#include "platform/core/ColorF.h"
#include "platform/core/Describer.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/physics/RaycastHit.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"

namespace engine {
class Camera;
class Light;
class GameObject;
class Resources;
}  // namespace engine
namespace Brisko {
class CameraController;
class FullScreenInputHandler;
}  // namespace Brisko
class CrayonGrindEffect;
class FillingGame;
class Level;
class MainUi;
class PathRenderer;
class Surfer;

/// The game driver: owns the frame tick (every other game component is ticked from here, in a
/// fixed order), the endless level sequence, level loading, the stored level index and the camera.
class Main : public engine::Script, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    /// Camera mode.
    enum class State : int { Running = 0, WholeView = 1 };

    /// The stored setting that holds the index of the next level to play.
    static constexpr const char* kLevelIndexKey = "Quillo_LevelIndex";

    Main();
    ~Main() override;
    static void Describe(engine::Describer<Main>& d);

    void Start() override;
    void Update() override;
    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;

    const ::CrayonColorDefinition& CrayonColorDefinition() const { return crayonColorDefinition; }
    /// The level being played; null before the first load and after a content error.
    const Level* CurrentLevel() const { return level_.Get(); }
    Level* CurrentLevel() { return level_.Get(); }
    int LevelIndex() const { return levelIndex_; }
    /// What the level's tick brought about in the last frame tick; empty from each level load until
    /// that level's first tick.
    const TickOutcome& LastTick() const { return lastTick_; }
    /// The pointer movement handed to the level in the last frame tick (normalised screen units).
    engine::Vec2 InputDelta() const { return inputDelta_; }
    engine::Vec2 PrevPointerPosition() const { return prevPointerPosition_; }
    /// Between a pointer-down and the next pointer-up event.
    bool PointerDown() const { return pointerDown_; }
    /// The level templates' names, "Level0" to "Level4"; LevelIndex() picks one once a level is loaded.
    const std::array<std::string, 5>& LevelNames() const { return levelNames_; }
    State CurrentState() const { return state_; }
    const Me::Settings& MeSettings() const { return meSettings; }
    const engine::Camera& MainCamera() const { return *mainCamera; }
    const MainUi& Ui() const { return *mainUi; }
    const CrayonGrindEffect& GrindEffect() const { return *crayonGrindEffect; }
    const FillingGame& Finish() const { return *fillingGame; }
    Brisko::CameraController* Controller() const { return cameraController_.get(); }
    /// What fades the level's renderers standing between the camera and the rider.
    const OccluderFader& Fader() const { return occluderFader_; }
    /// Set when a level template could not be loaded or failed its checks: the resource path and the
    /// reason. The sequence stops there; nothing is ticked any more.
    const std::optional<std::string>& ContentError() const { return contentError_; }
    /// Where the level templates are loaded from: Resources::Default() unless set before Start.
    /// Must outlive this component.
    void SetResources(engine::Resources& value) { resources_ = &value; }

    // Editor-set fields, for the asset loader; the run reads them through the queries above.
    ::CrayonColorDefinition crayonColorDefinition;
    Me::Settings meSettings;
    CameraSettings cameraSettings;
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::GameObject> levelRoot;
    engine::Ref<MainUi> mainUi;
    engine::Ref<Brisko::FullScreenInputHandler> inputHandler;
    engine::Ref<PathRenderer> drawingLine;
    engine::Ref<Surfer> surfer;
    engine::Ref<CrayonGrindEffect> crayonGrindEffect;
    engine::Ref<FillingGame> fillingGame;

private:
    engine::Co CoSequence();
    engine::Co CoLevel();
    engine::Co CoGameOver();
    engine::Co CoClear();
    /// Replaces the current level by a fresh instance of the level at levelIndex. False, with
    /// contentError set, when the template cannot be loaded or fails its checks.
    bool LoadLevel();

    // The frame tick's steps, in order.
    /// Steps 1 and 2: the pointer now, and this frame's delta (zero while no pointer is down).
    engine::Vec2 ReadPointer();
    /// Step 4: the finish, then the UI root.
    void TickFinishAndUi(float deltaTime);
    /// Step 5: no grinding once the rider is dead or past the goal line.
    void StopGrindWhenRunIsOver();
    /// Steps 6 and 7: the colour of the trail point laid at the rider (the tip's on the floor, where
    /// the crayon wears by the distance moved; transparent off it), or none when the rider is dead,
    /// past the goal line or has not moved.
    std::optional<engine::ColorF> CheckFloor();
    /// Step 8: the particles follow the rider, paused unless a point was laid on the floor.
    void UpdateGrindEffect(float deltaTime, const std::optional<engine::ColorF>& trailPoint);
    /// Step 11: the camera mode's goals and the easing, then what keeps the rider in view.
    void UpdateView(float deltaTime);

    void UpdateCamera(float deltaTime);
    void UpdateRunningCamera();
    void UpdateWholeViewCamera();
    /// Fades what hides the rider from the camera; in the whole view nothing is faded.
    void FadeOccluders(float deltaTime);
    /// Gives the level the scene's light, or switches that off for a level with a light of its own.
    void LightLevel();
    /// Switches off the drawing of the level's scenery that would stand above the finish's paper.
    void HideSceneryAbovePaper();

    engine::Ref<Level> level_;
    TickOutcome lastTick_;
    std::unique_ptr<Brisko::CameraController> cameraController_;
    OccluderFader occluderFader_;
    bool pointerDown_ = false;
    engine::Vec2 prevPointerPosition_{};
    engine::Vec2 inputDelta_{};
    engine::Vec3 prevMePosition_{};
    int levelIndex_ = 0;
    State state_ = State::Running;
    const std::array<std::string, 5> levelNames_{"Level0", "Level1", "Level2", "Level3", "Level4"};
    std::optional<std::string> contentError_;
    engine::Resources* resources_ = nullptr;
    /// The finished level's route, taken once when the finish starts: the whole view frames it
    /// every frame and the road does not change.
    std::vector<engine::Vec3> routePoints_;
    /// The lights of the scene outside any level, found at scene start.
    std::vector<engine::Ref<engine::Light>> sceneLights_;
    /// The floor check's hits, kept so that the check allocates nothing per frame.
    std::vector<engine::RaycastHit> floorHits_;
};

#pragma once

#include "platform/core/Describer.h"
#include "platform/core/Ref.h"
#include "road/RouteLengths.h"
#include "toolkit/ManualUpdatableBehaviour.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine
class Level;
class Main;

/// The running view's head-up display, ticked by the UI root: the level number (LevelCounter) and a
/// bar of the rider's way along the route to the goal line. Shown while a level runs, the lost
/// run's fall included; hidden in the finish. Its rects are anchored to the screen, so it lays out
/// from the screen size every frame.
class Hud : public ManualUpdatableBehaviour {
public:
    static void Describe(engine::Describer<Hud>& d);

    using ManualUpdatableBehaviour::ManualUpdate;
    void ManualUpdate(float deltaTime) override;

    /// The share of the way from the route's start to the goal line, 0..1, as last shown.
    float Progress() const { return progress_; }

    // Editor-set fields.
    engine::Ref<Main> main;
    /// Shown and hidden as a whole.
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> levelText;
    /// Its anchorMax.x is the progress (its anchorMin.x 0).
    engine::Ref<engine::RectTransform> progressFill;

private:
    /// The new level's number and the goal line's place on its route.
    void OnLevel(const Level& level);

    engine::Ref<const Level> level_;
    RouteLengths route_;
    float goalAlong_ = 0.0f;
    float progress_ = 0.0f;
};

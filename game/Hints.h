#pragma once

#include "platform/core/Describer.h"
#include "platform/core/Ref.h"
#include "toolkit/ManualUpdatableBehaviour.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine
class Main;

/// First-time hints, ticked by the UI root, each shown once per install: on the first level, until
/// the first pointer down, a sliding hand and "Hold and slide to steer"; in the first finish, once
/// the crayon can colour, "Drag to colour" until the first stroke. A hint is stored as shown when
/// the player has done what it says, so one left unanswered (the app closed) shows again.
class Hints : public ManualUpdatableBehaviour {
public:
    static constexpr const char* kSteerHintKey = "Quillo_SteerHintShown";
    static constexpr const char* kColourHintKey = "Quillo_ColourHintShown";

    static void Describe(engine::Describer<Hints>& d);

    using ManualUpdatableBehaviour::ManualUpdate;
    void ManualUpdate(float deltaTime) override;

    // Editor-set fields.
    engine::Ref<Main> main;
    engine::Ref<engine::GameObject> steerHint;
    /// Slides from side to side while the steering hint shows.
    engine::Ref<engine::RectTransform> hand;
    engine::Ref<engine::GameObject> colourHint;

private:
    /// Whether the hint under key is wanted now: wanted while it is not stored, stored (and so no
    /// longer wanted) at the first pointer down while it is.
    bool Wanted(const char* key, bool moment);

    float time_ = 0.0f;
};

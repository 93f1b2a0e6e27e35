#pragma once

#include "game/LossReason.h"
#include "platform/core/Describer.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

/// The lost run's message, for the wait before the level reloads: "Try again" and the reason.
/// Hidden from scene start until Show.
class LossFeedback : public engine::Script {
public:
    static void Describe(engine::Describer<LossFeedback>& d);

    /// The reason line's text.
    static const char* ReasonText(LossReason reason);

    void Awake() override;
    void Show(LossReason reason);
    void Hide();
    bool Shown() const;

    // Editor-set fields.
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> reasonText;
};

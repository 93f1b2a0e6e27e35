/*
 * Fills in the reason for a lost run and switches the message panel on; Awake switches it off, so
 * the scene may keep the panel active.
 */
#include "game/LossFeedback.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

void LossFeedback::Describe(engine::Describer<LossFeedback>& d) {
    d.Field("panel", &LossFeedback::panel).Field("reasonText", &LossFeedback::reasonText);
}

const char* LossFeedback::ReasonText(LossReason reason) {
    return reason == LossReason::FellOff ? "You fell off" : "Crayon used up";
}

void LossFeedback::Awake() { Hide(); }

void LossFeedback::Show(LossReason reason) {
    // Set before the panel is activated, so no earlier reason appears.
    reasonText->SetText(ReasonText(reason));
    panel->SetActive(true);
}

void LossFeedback::Hide() { panel->SetActive(false); }

bool LossFeedback::Shown() const { return panel->ActiveSelf(); }

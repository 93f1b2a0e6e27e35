/*
 * Searches every root's component tree for ad wirings and disables those with an empty key,
 * logging once however many there were.
 */
#include "app/SwitchAdsByKey.h"

#include "ads/ScalabilityAdWrapper.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

void SwitchAdsByKey(engine::Engine& engine) {
    bool switchedOff = false;
    for (const auto& root : engine.Roots()) {
        for (Brisko::ScalabilityAdWrapper* wiring : root->GetComponentsInChildren<Brisko::ScalabilityAdWrapper>()) {
            // Decided per wiring: one with a key stays enabled.
            if (!wiring->maxSdkKey.empty()) continue;
            wiring->SetEnabled(false);
            switchedOff = true;
        }
    }
    if (switchedOff) engine::Log::Info("ads are off");
}

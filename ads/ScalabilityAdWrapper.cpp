/*
 * Copies the keys and the tap code from the settings into public fields on waking, then at scene
 * start binds the tap command, creates the ad wrapper and, given a key, connects attribution. The
 * tap action looks the wrapper up only when it runs, so it can be bound before the wrapper exists.
 */
#include "ads/ScalabilityAdWrapper.h"

#include <stdexcept>

#include "platform/core/Describer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/sdk/AttributionSdk.h"

namespace Brisko {

void ScalabilityAdWrapper::Awake() {
    const engine::Settings settings = engine::Settings::Load();
    maxSdkKey = settings.adSdkKey;
    attributionApiKey = settings.attributionApiKey;
    hiddenCode = settings.hiddenCode;
}

void ScalabilityAdWrapper::Start() {
    BindHiddenCommand();
    // With no callbacks and no unit ids, only the SDK start-up in the constructor and the debugger
    // screen are used.
    maxSdk_ = std::make_unique<MaxSdkWrapper>(MaxSdkWrapper::Callbacks{}, maxSdkKey, "", "", "");
    if (!attributionApiKey.empty()) {
        auto& attribution = GetEngine().Module<engine::AttributionSdk>().GetInstance(attributionApiKey);
        attribution.RegisterAppForAdNetworkAttribution();
        attribution.Connect();
    }
}

void ScalabilityAdWrapper::BindHiddenCommand() {
    if (!hiddenCommand) {
        engine::Log::Warning(
            "ScalabilityAdWrapper: hiddenCommand is not set, so no tap code opens the mediation debugger");
        return;
    }
    if (!hiddenCode.empty()) {
        // The message names the rule, never the code.
        try {
            hiddenCommand->SetPassword(hiddenCode);
        } catch (const std::invalid_argument& e) {
            // A rejected code costs only this error line: the action is still bound below, and
            // Start goes on.
            engine::Log::Error(std::string("ScalabilityAdWrapper: the hidden code from the settings is not used: ") +
                               e.what());
        }
    }
    // Read when the action runs; a destroyed component leaves an action that does nothing.
    hiddenCommand->SetOnMatch([self = engine::Ref<ScalabilityAdWrapper>(this)] {
        if (self && self->maxSdk_) self->maxSdk_->ShowMediationDebugger();
    });
}

void ScalabilityAdWrapper::Describe(engine::Describer<ScalabilityAdWrapper>& d) {
    d.Field("hiddenCommand", &ScalabilityAdWrapper::hiddenCommand).Optional();
}

}  // namespace Brisko

#pragma once

#include <memory>
#include <string>

#include "ads/MaxSdkWrapper.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "toolkit/HiddenCommand.h"

namespace engine {
template <class C>
class Describer;
}

namespace Brisko {

/// Brings up the ad and attribution services at scene start: creates the ad wrapper with the SDK
/// key and no ad units (so no ads are ever shown; the SDK runs for its mediation debugger), starts
/// install attribution when an attribution key is set, and binds the hidden tap command to the
/// debugger screen. The keys and the tap code are secrets: they come from engine::Settings, never
/// from scene files, and are never logged.
class ScalabilityAdWrapper final : public engine::Script {
public:
    /// Filled from engine::Settings when the component wakes; may be replaced before the scene starts.
    std::string maxSdkKey;
    /// Empty: no attribution.
    std::string attributionApiKey;
    /// Given to hiddenCommand at scene start unless empty.
    std::string hiddenCode;
    /// Editor-set.
    engine::Ref<HiddenCommand> hiddenCommand;

    void Awake() override;
    void Start() override;

    static void Describe(engine::Describer<ScalabilityAdWrapper>& d);

private:
    void BindHiddenCommand();

    std::unique_ptr<MaxSdkWrapper> maxSdk_;
};

}  // namespace Brisko

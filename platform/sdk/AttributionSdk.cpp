/*
 * Simulates install attribution with one lazily created instance per API key. Instances share the
 * module's call list, settings and scheduler, and a connection completes only when ProcessEvents
 * runs the work that Connect queued.
 */
#include "platform/sdk/AttributionSdk.h"

#include "platform/core/Engine.h"

namespace engine {

AttributionSdk::AttributionSdk(Engine& engine) : engine_(engine) {}

AttributionSdk::Instance& AttributionSdk::GetInstance(const std::string& apiKey) {
    calls_.emplace_back("GetInstance");
    auto& slot = instances_[apiKey];
    // Held by pointer and not removed again, so returned references and the callback's captured
    // this stay valid as the map grows.
    if (!slot) slot = std::make_unique<Instance>(*this);
    return *slot;
}

const AttributionSdk::Instance* AttributionSdk::FindInstance(std::string_view apiKey) const {
    auto it = instances_.find(apiKey);
    return it == instances_.end() ? nullptr : it->second.get();
}

void AttributionSdk::ProcessEvents() { scheduler_.RunDue(engine_.GetTime().unscaledTime); }

void AttributionSdk::Instance::RegisterAppForAdNetworkAttribution() {
    sdk_.calls_.emplace_back("RegisterAppForAdNetworkAttribution");
    registered_ = true;
}

void AttributionSdk::Instance::Connect() {
    sdk_.calls_.emplace_back("Connect");
    // A repeated call is recorded but does not queue a second completion.
    if (connecting_ || connected_) return;
    connecting_ = true;
    sdk_.scheduler_.After(sdk_.engine_.GetTime().unscaledTime, sdk_.settings_.connectDelay, [this] {
        connecting_ = false;
        connected_ = true;
    });
}

}  // namespace engine

#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/sdk/SdkScheduler.h"

namespace engine {

class Engine;

/// Stand-in for the phone's install-attribution SDK: an instance per API key, registration of
/// the app for ad-network attribution, and a connection to the service that is up connectDelay
/// seconds of real time after Connect. Records every call (never the key) for tests.
/// Reached through engine.Module<AttributionSdk>().
class AttributionSdk final : public EngineModule {
public:
    struct ServiceSettings {
        float connectDelay = 0.5f;
    };

    /// The SDK as seen through one API key.
    class Instance {
    public:
        explicit Instance(AttributionSdk& sdk) : sdk_(sdk) {}
        void RegisterAppForAdNetworkAttribution();
        void Connect();
        bool IsRegisteredForAdNetworkAttribution() const { return registered_; }
        bool IsConnected() const { return connected_; }

    private:
        AttributionSdk& sdk_;
        bool registered_ = false;
        bool connecting_ = false;
        bool connected_ = false;
    };

    explicit AttributionSdk(Engine& engine);

    void Configure(const ServiceSettings& settings) { settings_ = settings; }
    /// The instance for apiKey, created on the first request for it.
    Instance& GetInstance(const std::string& apiKey);
    /// The instance for apiKey if one was requested, else nullptr (for checks; the key is not kept elsewhere).
    const Instance* FindInstance(std::string_view apiKey) const;

    /// Every call in order: "GetInstance", "RegisterAppForAdNetworkAttribution", "Connect".
    const std::vector<std::string>& Calls() const { return calls_; }

    void ProcessEvents() override;

private:
    Engine& engine_;
    ServiceSettings settings_;
    SdkScheduler scheduler_;
    std::vector<std::string> calls_;
    std::map<std::string, std::unique_ptr<Instance>, std::less<>> instances_;
};

}  // namespace engine

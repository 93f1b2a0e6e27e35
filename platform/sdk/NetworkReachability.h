#pragma once

#include "platform/core/EngineModule.h"

namespace engine {

class Engine;

/// Whether the device can reach the network, and how. This machine has no radio to ask, so the
/// value is set by whoever knows better (tests, the app); it starts as reachable over a local network.
/// Reached through engine.Module<NetworkReachability>().
class NetworkReachability final : public EngineModule {
public:
    enum class Status { None, CarrierData, LocalArea };

    explicit NetworkReachability(Engine& engine) { (void)engine; }

    Status Current() const { return status_; }
    void Set(Status status) { status_ = status; }

private:
    Status status_ = Status::LocalArea;
};

}  // namespace engine

#pragma once

#include <optional>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/IPointerClickHandler.h"

namespace engine {

class Engine;

/// The ad SDK stand-in's mediation debugger: a full-screen overlay above every other canvas with
/// one bar per item of the SDK's state, top to bottom (green: yes, red: no, grey: not known).
/// A tap anywhere on it closes it.
class MediationDebuggerScreen final : public Behaviour, public IPointerClickHandler {
public:
    /// Builds the overlay as a new scene root named "MediationDebugger".
    static MediationDebuggerScreen& Open(Engine& engine, const std::vector<std::optional<bool>>& rows);

    /// Destroys the overlay (at the end of the frame).
    void OnPointerClick(const PointerEventData& eventData) override;
};

}  // namespace engine

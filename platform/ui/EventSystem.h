#pragma once

#include <map>
#include <optional>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/core/Ref.h"
#include "platform/ui/BaseRaycaster.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/RaycastResult.h"
#include "platform/ui/ScriptedPointerInput.h"

namespace engine {

class Engine;

/// The UI event system, step 4 of the frame (engine.Module<EventSystem>(); the first enabled
/// raycaster adds it). For each pointer that is down or came up this frame, in id order: update its
/// PointerEventData, ask every active raycaster for hits, rank them, and send the pointer's events.
/// Each event goes to the nearest object, from the hit one up its parents, that has an active and
/// enabled handler for it; every such handler on that object gets it. Down goes from the object
/// under the press; up and click from the pressed object (click only when the release is over the
/// same click handler and no drag began); begin-drag, drag and end-drag to the nearest object with
/// any drag handler, chosen at the press. Handlers may change the scene tree: the handlers of an
/// event are gathered before the first is called, and each is skipped when it is no longer active
/// and enabled, so changes take effect from the next event. A throwing handler or raycaster is
/// logged and the rest go on.
class EventSystem final : public EngineModule {
public:
    /// Pixels a pressed pointer moves from its press position before a drag begins.
    static constexpr float kDragThreshold = 10.0f;

    explicit EventSystem(Engine& engine) : engine_(engine) {}

    void ProcessEvents() override;
    /// Every pointer held lets go: the next frame sends its up and end-drag events.
    void OnPause() override { input_.ReleaseAll(); }

    /// Where input sources (SDL, tests, the bot) report presses, moves and releases.
    PointerInput& Input() { return input_; }
    /// Replaces the planned pointer steps; they are fed at the start of each frame's events.
    void SetScript(ScriptedPointerInput script) { script_ = std::move(script); }

    /// Every active raycaster's hits for the pointer, best first (the ranking of RaycastResult).
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& resultsOut);

    /// BaseRaycaster use, from OnEnable and OnDisable.
    void AddRaycaster(BaseRaycaster& raycaster);
    void RemoveRaycaster(BaseRaycaster& raycaster);

private:
    void ProcessPointer(const PointerInput::Sample& sample);

    Engine& engine_;
    PointerInput input_;
    std::optional<ScriptedPointerInput> script_;
    std::map<int, PointerEventData> pointers_;
    std::vector<Ref<BaseRaycaster>> raycasters_;
    std::vector<RaycastResult> results_;
};

}  // namespace engine

/*
 * Enters a raycaster in the event system's list on enable and takes it out on disable.
 */
#include "platform/ui/BaseRaycaster.h"

#include "platform/core/Engine.h"
#include "platform/ui/EventSystem.h"

namespace engine {

void BaseRaycaster::OnEnable() { GetEngine().Module<EventSystem>().AddRaycaster(*this); }

void BaseRaycaster::OnDisable() {
    // Without an event system there is no list to leave.
    if (auto* events = GetEngine().FindModule<EventSystem>()) events->RemoveRaycaster(*this);
}

}  // namespace engine

/*
 * Stores the enabled flag and passes real changes on to the owner.
 */
#include "platform/core/Behaviour.h"

namespace engine {

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    RefreshEnabledState();
}

}  // namespace engine

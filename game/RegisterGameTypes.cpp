#include "game/RegisterGameTypes.h"

#include "platform/core/ComponentRegistry.h"

void RegisterGameTypes() {
    [[maybe_unused]] engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
}

#include "drawing/RegisterDrawingTypes.h"

#include "platform/core/ComponentRegistry.h"

void RegisterDrawingTypes() {
    [[maybe_unused]] engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
}

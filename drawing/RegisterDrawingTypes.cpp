#include "drawing/RegisterDrawingTypes.h"

#include "drawing/PathRenderer.h"
#include "platform/core/ComponentRegistry.h"

void RegisterDrawingTypes() {
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
    registry.Register<PathRenderer>("PathRenderer");
}

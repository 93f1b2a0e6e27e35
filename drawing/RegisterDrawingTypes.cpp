#include "drawing/RegisterDrawingTypes.h"

#include "drawing/MaskRenderer.h"
#include "platform/core/ComponentRegistry.h"

void RegisterDrawingTypes() {
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
    registry.Register<MaskRenderer>("MaskRenderer");
}

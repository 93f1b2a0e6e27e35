/*
 * Enters PathRenderer and MaskRenderer in the global component registry, each under the string
 * that asset files use for it.
 */
#include "drawing/RegisterDrawingTypes.h"

#include "drawing/MaskRenderer.h"
#include "drawing/PathRenderer.h"
#include "platform/core/ComponentRegistry.h"

void RegisterDrawingTypes() {
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
    registry.Register<PathRenderer>("PathRenderer");
    registry.Register<MaskRenderer>("MaskRenderer");
}

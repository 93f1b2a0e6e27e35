/*
 * Binds five UI component types to string names in the global ComponentRegistry; a name changed
 * here also has to change in each asset that refers to the type by it.
 */
#include "platform/ui/RegisterUiTypes.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine {

void RegisterUiTypes() {
    ComponentRegistry& registry = ComponentRegistry::Global();
    registry.Register<Canvas>("Canvas");
    registry.Register<RectTransform>("RectTransform");
    registry.Register<Image>("Image");
    registry.Register<GraphicRaycaster>("GraphicRaycaster");
    registry.Register<Text>("Text");
}

}  // namespace engine

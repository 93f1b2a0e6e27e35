#pragma once

namespace engine {

/// Makes Canvas, RectTransform, Image and GraphicRaycaster known to asset files by those names.
void RegisterUiTypes();

}  // namespace engine

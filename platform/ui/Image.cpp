#include "platform/ui/Image.h"

#include "platform/core/Describer.h"
#include "platform/ui/RectTransform.h"

namespace engine {

Rect Image::ScreenRect() const { return RectTransform::ScreenRectOf(GetGameObject()); }

void Image::Describe(Describer<Image>& d) {
    d.Setter("color", &Image::SetColor).Setter("raycastTarget", &Image::SetRaycastTarget);
}

}  // namespace engine

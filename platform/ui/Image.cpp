/*
 * Places an image and queues it as one rectangle; layout is read on each call, and the aspect
 * setting narrows what is drawn but not the hit rect.
 */
#include "platform/ui/Image.h"

#include "platform/core/Describer.h"
#include "platform/core/FieldReader.h"
#include "platform/render/OverlayBatch.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/RectTransform.h"

namespace engine {

Rect Image::ScreenRect() const { return RectTransform::ScreenRectOf(GetGameObject()); }

Rect Image::DrawRect() const {
    const Rect rect = ScreenRect();
    // Returning early for an empty rect also keeps the division by its height below from dividing
    // by zero.
    if (!preserveAspect_ || !texture_ || rect.width <= 0.0f || rect.height <= 0.0f) return rect;
    const float aspect = static_cast<float>(texture_->Width()) / static_cast<float>(texture_->Height());
    // Rect wider than the texture: 200x100 with a square texture draws 100 wide, shifted right by
    // 50.
    if (rect.width / rect.height > aspect) {
        const float width = rect.height * aspect;
        return {rect.x + (rect.width - width) * 0.5f, rect.y, width, rect.height};
    }
    const float height = rect.width / aspect;
    return {rect.x, rect.y + (rect.height - height) * 0.5f, rect.width, height};
}

void Image::Draw(OverlayBatch& batch) { batch.AddRect(DrawRect(), color_, texture_); }

void Image::Describe(Describer<Image>& d) {
    d.Setter("color", &Image::SetColor)
        .Setter("texture", &Image::SetTexture)
        .Setter("preserveAspect", &Image::SetPreserveAspect)
        .Setter("raycastTarget", &Image::SetRaycastTarget);
}

}  // namespace engine

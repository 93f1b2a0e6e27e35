/*
 * Gathers the images a canvas owns and passes their rectangles to the overlay batch, in the order
 * that also ranks hits on them.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Describer.h"
#include "platform/render/OverlayBatch.h"
#include "platform/ui/Image.h"

namespace engine {

std::vector<Image*> Canvas::Images() const {
    std::vector<Image*> images = GetComponentsInChildren<Image>();
    // An image below a nested canvas is found here too, but belongs to that canvas.
    std::erase_if(images, [this](const Image* image) {
        return !image->IsActiveAndEnabled() || image->GetGameObject().GetComponentInParent<Canvas>() != this;
    });
    return images;
}

void Canvas::DrawOverlay(OverlayBatch& batch) {
    for (const Image* image : Images()) batch.AddRect(image->DrawRect(), image->Color(), image->Texture());
}

void Canvas::Describe(Describer<Canvas>& d) { d.Setter("sortingOrder", &Canvas::SetSortingOrder); }

}  // namespace engine

/*
 * Gathers the graphics that belong to a canvas and hands them to the overlay batch, searching the
 * scene tree afresh on each call.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Describer.h"
#include "platform/render/OverlayBatch.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"

namespace engine {

namespace {

template <class T>
std::vector<T*> DrawnBy(const Canvas& canvas) {
    std::vector<T*> graphics = canvas.GetComponentsInChildren<T>();
    // The child search also finds graphics under nested canvases; dropping those whose nearest
    // canvas is another keeps them from being drawn twice.
    std::erase_if(graphics, [&canvas](const T* graphic) {
        return !graphic->IsActiveAndEnabled() ||
               graphic->GetGameObject().template GetComponentInParent<Canvas>() != &canvas;
    });
    return graphics;
}

}  // namespace

std::vector<Graphic*> Canvas::Graphics() const { return DrawnBy<Graphic>(*this); }

std::vector<Image*> Canvas::Images() const { return DrawnBy<Image>(*this); }

void Canvas::DrawOverlay(OverlayBatch& batch) {
    for (Graphic* graphic : Graphics()) graphic->Draw(batch);
}

void Canvas::Describe(Describer<Canvas>& d) { d.Setter("sortingOrder", &Canvas::SetSortingOrder); }

}  // namespace engine

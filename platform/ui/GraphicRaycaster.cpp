/*
 * Tests one pointer position against the images its canvas draws and appends a hit for each match.
 * Hits go out in draw order, bottom image first; the event system's ranking brings the topmost to
 * the front.
 */
#include "platform/ui/GraphicRaycaster.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RaycastResult.h"

namespace engine {

namespace {
// Lower edges in, upper edges out, so that rects that share an edge never both hold a point.
bool Contains(const Rect& rect, Vec2 p) {
    return p.x >= rect.XMin() && p.x < rect.XMax() && p.y >= rect.YMin() && p.y < rect.YMax();
}
}  // namespace

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) {
    const Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->IsActiveAndEnabled()) return;
    const std::vector<Image*> images = canvas->Images();
    for (std::size_t i = 0; i < images.size(); ++i) {
        const Image& image = *images[i];
        // Tests the full rect, not the drawn part, so the empty margins beside an aspect-fitted
        // texture block the pointer too.
        if (!image.RaycastTarget() || !Contains(image.ScreenRect(), eventData.position)) continue;
        RaycastResult hit;
        hit.gameObject = &image.GetGameObject();
        hit.raycaster = this;
        hit.index = static_cast<float>(resultAppendList.size());
        // With images 0 and 2 under the pointer, 2 was drawn later and outranks 0.
        hit.depth = static_cast<int>(i);
        hit.sortingOrder = canvas->SortingOrder();
        hit.screenPosition = eventData.position;
        resultAppendList.push_back(hit);
    }
}

}  // namespace engine

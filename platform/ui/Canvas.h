#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/render/OverlayDrawer.h"

namespace engine {

template <class C>
class Describer;
class Graphic;
class Image;

/// A screen-space overlay: draws the Graphics below it (Images and Texts whose nearest Canvas it is) over the
/// 3D view after every camera, in scene order, later ones on top. Canvases draw in increasing
/// sorting order; a GraphicRaycaster on the same object makes its images clickable.
class Canvas final : public Behaviour, public OverlayDrawer {
public:
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    /// The active and enabled graphics this canvas draws, in draw order.
    std::vector<Graphic*> Graphics() const;
    /// Its active and enabled images, in draw order (what its raycaster can hit).
    std::vector<Image*> Images() const;

    int OverlaySortingOrder() const override { return sortingOrder_; }
    void DrawOverlay(OverlayBatch& batch) override;

    static void Describe(Describer<Canvas>& d);

private:
    int sortingOrder_ = 0;
};

}  // namespace engine

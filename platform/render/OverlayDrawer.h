#pragma once

namespace engine {

class OverlayBatch;

/// A component that also derives from OverlayDrawer is asked every frame, while active and enabled,
/// to add screen-space rectangles after all cameras have drawn. Drawers run in increasing
/// OverlaySortingOrder (ties in scene order); later rectangles cover earlier ones.
class OverlayDrawer {
public:
    virtual ~OverlayDrawer() = default;
    virtual int OverlaySortingOrder() const { return 0; }
    /// Adds this frame's rectangles. Must not change the scene tree.
    virtual void DrawOverlay(OverlayBatch& batch) = 0;
};

}  // namespace engine

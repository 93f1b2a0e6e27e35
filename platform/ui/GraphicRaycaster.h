#pragma once

#include "platform/ui/BaseRaycaster.h"

namespace engine {

/// Hits the images of the Canvas on its own object (none without one) under the pointer: every
/// drawn image that is a raycast target and whose rect holds the pointer (lower edges in, upper out).
/// A hit carries the canvas's sorting order, its draw order as depth and distance 0.
class GraphicRaycaster final : public BaseRaycaster {
public:
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) override;
    /// Overlays have no camera.
    Camera* EventCamera() const override { return nullptr; }
};

}  // namespace engine

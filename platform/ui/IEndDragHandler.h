#pragma once

namespace engine {

struct PointerEventData;

/// A component that gets the release of a dragging pointer.
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& eventData) = 0;
};

}  // namespace engine

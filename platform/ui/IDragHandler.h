#pragma once

namespace engine {

struct PointerEventData;

/// A component that gets every move of a dragging pointer (only frames in which it moved).
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};

}  // namespace engine

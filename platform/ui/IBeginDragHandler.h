#pragma once

namespace engine {

struct PointerEventData;

/// A component that gets the start of a drag: the first move of a pressed pointer that reaches the drag threshold.
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
};

}  // namespace engine

#pragma once

namespace engine {

struct PointerEventData;

/// A component that gets the press of a pointer that hit its object or a child without a handler of its own.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

}  // namespace engine

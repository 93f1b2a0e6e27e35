#pragma once

namespace engine {

struct PointerEventData;

/// A component that gets a click: a press and release over the same click handler, with no drag between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

}  // namespace engine

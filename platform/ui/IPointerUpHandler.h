#pragma once

namespace engine {

struct PointerEventData;

/// A component that gets the release of a pointer whose press hit its object (or a child without a
/// handler of its own), wherever the release is.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

}  // namespace engine

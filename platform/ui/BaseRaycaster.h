#pragma once

#include <vector>

#include "platform/core/Behaviour.h"

namespace engine {

class Camera;
struct PointerEventData;
struct RaycastResult;

/// Something the event system asks, for every pointer it processes, to append the hits under that
/// pointer. Asked while active and enabled, in the order raycasters were enabled; the event system
/// ranks the hits of all raycasters together.
class BaseRaycaster : public Behaviour {
public:
    /// Appends this raycaster's hits for the pointer; the list may already hold other raycasters' hits.
    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) = 0;
    /// The camera the hits belong to; nullptr for screen-space overlays.
    virtual Camera* EventCamera() const = 0;

    void OnEnable() final;
    void OnDisable() final;
};

}  // namespace engine

#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Vec2.h"
#include "platform/render/Camera.h"
#include "platform/ui/BaseRaycaster.h"

namespace engine {
template <class C>
class Describer;
}

namespace Brisko {

/// A raycaster that hits everywhere on the screen, so that `receiver` gets every pointer's events
/// (unless another raycaster's hit ranks first), and that keeps the last pointer position in
/// screen-size-independent units for polling.
class FullScreenInputHandler final : public engine::BaseRaycaster {
public:
    /// The event camera; its position and facing place the reported hit.
    engine::Ref<engine::Camera> attachedCamera;
    /// The object the hit points at. Unset: no hit, the position is still kept.
    engine::Ref<engine::GameObject> receiver;
    /// World units in front of the camera at which the hit is reported.
    float distanceFromCamera = 0.0f;

    /// Appends one hit on `receiver` at `distanceFromCamera` in front of the camera (at the origin,
    /// facing +z, when the camera is unset) and stores the pointer position divided by the shorter
    /// screen side.
    void Raycast(const engine::PointerEventData& eventData,
                 std::vector<engine::RaycastResult>& resultAppendList) override;
    engine::Camera* EventCamera() const override { return attachedCamera.Get(); }

    /// The last raycast pointer position over min(screen width, screen height); (0, 0) before the
    /// first. On a portrait screen x runs 0..1 and y 0..height / width.
    engine::Vec2 NormalizedScreenPosition() const { return normalizedScreenPosition_; }

    static void Describe(engine::Describer<FullScreenInputHandler>& d);

private:
    engine::Vec2 normalizedScreenPosition_{};
};

}  // namespace Brisko

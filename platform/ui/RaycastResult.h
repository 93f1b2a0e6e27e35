#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"

namespace engine {

class BaseRaycaster;

/// One hit a raycaster appends for a pointer. The event system ranks hits by sortingLayer, then
/// sortingOrder, then depth (higher first for all three), then distance, then index (lower first).
struct RaycastResult {
    /// The object that receives the pointer's events (bubbling up to its parents).
    Ref<GameObject> gameObject;
    Ref<BaseRaycaster> raycaster;
    /// World units from the event camera; 0 for screen-space overlays.
    float distance = 0.0f;
    /// Entries in the result list before this one.
    float index = 0.0f;
    /// Draw order within a canvas: later drawn, higher.
    int depth = 0;
    int sortingLayer = 0;
    /// The canvas's sorting order.
    int sortingOrder = 0;
    /// The display the hit is on; there is one display, 0.
    int displayIndex = 0;
    Vec3 worldPosition{};
    Vec3 worldNormal{};
    /// Pixels, origin bottom-left.
    Vec2 screenPosition{};

    bool IsValid() const { return static_cast<bool>(gameObject); }
};

}  // namespace engine

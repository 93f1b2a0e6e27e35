#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Vec2.h"
#include "platform/ui/RaycastResult.h"

namespace engine {

/// What the event system knows about one pointer while it is down, handed to raycasters and
/// handlers. Positions are in pixels, origin bottom-left, y up.
struct PointerEventData {
    /// -1 the mouse; touches and scripted pointers their own ids (0, 1, ...).
    int pointerId = 0;
    Vec2 position{};
    /// Movement since the previous frame; zero on the press frame.
    Vec2 delta{};
    Vec2 pressPosition{};
    /// Set from the press until the release or until a drag begins: the press may still be a click.
    bool eligibleForClick = false;
    /// A drag began (the pointer moved the drag threshold from its press position).
    bool dragging = false;
    /// The first-ranked hit of this frame; empty when nothing was hit.
    RaycastResult pointerCurrentRaycast;
    /// The first-ranked hit of the press frame.
    RaycastResult pointerPressRaycast;
    /// The object hit by the press: up and click bubble from it.
    Ref<GameObject> pointerPress;
    /// The object that gets begin-drag, drag and end-drag; chosen at the press.
    Ref<GameObject> pointerDrag;
};

}  // namespace engine

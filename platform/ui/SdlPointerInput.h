#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "platform/core/Vec2.h"

union SDL_Event;

namespace engine {

class Engine;
class PointerInput;
class SdlEvents;

/// Turns SDL mouse and touch events into the event system's pointer presses, moves and releases.
/// The left mouse button is pointer -1; each finger gets the lowest free id from 0 while it is down.
/// Mouse events that SDL makes up from touches (which == SDL_TOUCH_MOUSEID) and touches made up
/// from the mouse are ignored, so one tap is one press. Mouse positions (window points) are taken
/// at the centre of their point and, like finger positions (0..1), converted to drawable pixels
/// with y up by SdlEvents. When the window loses focus every pointer still down is released.
class SdlPointerInput {
public:
    SdlPointerInput(SdlEvents& events, PointerInput& input) : events_(events), input_(input) {}

    /// Sets SDL_HINT_TOUCH_MOUSE_EVENTS to "0" and feeds the engine's event system from its
    /// SdlEvents module for as long as the engine lives.
    static void Attach(Engine& engine);

    void HandleEvent(const SDL_Event& event);

private:
    using FingerKey = std::pair<std::int64_t, std::int64_t>;  // touch device, finger

    void Press(int pointerId, Vec2 position);
    void Move(int pointerId, Vec2 position);
    void Release(int pointerId, Vec2 position);
    int FingerPointer(const FingerKey& finger);

    SdlEvents& events_;
    PointerInput& input_;
    std::map<FingerKey, int> fingers_;
    /// Pointers this source pressed, at their last position.
    std::map<int, Vec2> down_;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "platform/core/Vec2.h"

namespace engine {

class PointerInput;

/// Presses, moves and releases planned for chosen frames (the autoplay bot, tests). Hand it to
/// EventSystem::SetScript; each frame the event system feeds it the frame's number
/// (Time::frameCount) before it reads the pointers. Positions are in pixels, origin bottom-left.
class ScriptedPointerInput {
public:
    ScriptedPointerInput& Press(std::int64_t frame, int pointerId, Vec2 position);
    ScriptedPointerInput& Move(std::int64_t frame, int pointerId, Vec2 position);
    ScriptedPointerInput& Release(std::int64_t frame, int pointerId, Vec2 position);

    /// Hands every step planned for frame or earlier to input, in frame order, then in the order
    /// they were planned.
    void Feed(PointerInput& input, std::int64_t frame);

private:
    std::multimap<std::int64_t, std::function<void(PointerInput&)>> steps_;
};

}  // namespace engine

#pragma once

#include <cstdint>

namespace engine {

/// Frame timing, updated by the engine at the start of each frame.
struct Time {
    /// Seconds of game time this frame: the real delta clamped to maximumDeltaTime.
    float deltaTime = 0.0f;
    /// Real seconds since the previous frame, unclamped.
    float unscaledDeltaTime = 0.0f;
    /// Game time since the engine started, in seconds.
    double time = 0.0;
    /// Real time since the engine started, in seconds.
    double unscaledTime = 0.0;
    /// Frames begun so far; 1 during the first frame.
    std::int64_t frameCount = 0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
};

}  // namespace engine

#pragma once

#include <map>
#include <vector>

#include "platform/core/Vec2.h"

namespace engine {

/// The pointer presses, moves and releases that input sources report (SDL, scripted pointers,
/// tests), gathered into one state per frame. A pointer changes between up and down at most once
/// per frame, at the place it changed: what arrives after its press or release waits for the next
/// frame, so a quick tap is still seen pressed for one frame. Moves of a pointer that is up are
/// ignored (no hover). Positions are in pixels, origin bottom-left.
class PointerInput {
public:
    struct Sample {
        int pointerId = 0;
        Vec2 position{};
        /// False in the frame the pointer came up, the last frame it is reported.
        bool down = false;
        bool operator==(const Sample&) const = default;
    };

    /// A press of an already pressed pointer counts as a move.
    void Press(int pointerId, Vec2 position);
    void Move(int pointerId, Vec2 position);
    /// A release of a pointer that is not down is ignored.
    void Release(int pointerId, Vec2 position);
    /// Releases every pointer that is down, or will be once what arrived is applied, at its last
    /// position (the engine pausing: no press outlasts it).
    void ReleaseAll();

    /// Event system use, once per frame: applies what arrived since the last call and returns every
    /// pointer that is down or came up, by id.
    std::vector<Sample> TakeFrame();

private:
    enum class Kind { Press, Move, Release };
    struct Pending {
        Kind kind;
        int pointerId;
        Vec2 position;
    };

    std::vector<Pending> pending_;
    /// Pointers held down, at their last position.
    std::map<int, Vec2> down_;
};

}  // namespace engine

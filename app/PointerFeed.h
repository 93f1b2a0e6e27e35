#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/core/Vec2.h"

namespace engine {
class Engine;
}  // namespace engine
class InputRecording;

/// Hands one pointer source's presses, moves and releases to the event system in step 4 of each
/// frame, just before the event system reads them, and records what it handed over. Must be added
/// to the engine before the EventSystem (Attach does both), so its hook runs first.
class PointerFeed final : public engine::EngineModule {
public:
    struct Event {
        enum class Kind { Press, Move, Release };
        Kind kind = Kind::Move;
        int pointerId = 0;
        /// Pixels, origin bottom-left.
        engine::Vec2 position{};
        bool operator==(const Event&) const = default;
    };

    /// Where a frame's pointer events come from: the autoplay bot, a replay, the window's mouse and touch.
    class Source {
    public:
        virtual ~Source() = default;
        /// Appends the events of frame (Time::frameCount), in order.
        virtual void Frame(std::int64_t frame, std::vector<Event>& eventsOut) = 0;
    };

    explicit PointerFeed(engine::Engine& engine) : engine_(engine) {}

    /// The engine's feed, added ahead of its event system. Throws std::logic_error when the event
    /// system exists already.
    static PointerFeed& Attach(engine::Engine& engine);

    void SetSource(std::unique_ptr<Source> source) { source_ = std::move(source); }
    /// Every frame's events and real frame time go into recording (not owned; null: none).
    void SetRecording(InputRecording* recording) { recording_ = recording; }

    void ProcessEvents() override;
    /// The pointers handed on as down are released with the next frame (and recorded so), as the
    /// event system lets go of them. One the source still holds after the pause is pressed again
    /// at its next move; its release is dropped, the feed gave it already.
    void OnPause() override;

private:
    engine::Engine& engine_;
    std::unique_ptr<Source> source_;
    InputRecording* recording_ = nullptr;
    std::vector<Event> events_;
    std::vector<Event> fromSource_;
    /// Pointers handed on as down, at their last position.
    std::map<int, engine::Vec2> down_;
    /// Released by a pause while the source still held them.
    std::set<int> letGo_;
    std::vector<Event> pauseReleases_;
};

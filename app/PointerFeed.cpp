/*
 * Passes a source's pointer events to the event system once a frame, tracking which pointers are
 * down. ProcessEvents starts with the releases OnPause queued, adds the source's events, then
 * records the finished list and delivers it, so recording and event system get the same events in
 * the same order.
 */
#include "app/PointerFeed.h"

#include <stdexcept>

#include "app/InputRecording.h"
#include "platform/core/Engine.h"
#include "platform/ui/EventSystem.h"

PointerFeed& PointerFeed::Attach(engine::Engine& engine) {
    // With a feed already present the check passes, and a repeated call returns that feed.
    if (!engine.FindModule<PointerFeed>() && engine.FindModule<engine::EventSystem>())
        throw std::logic_error("PointerFeed::Attach: the event system exists already; attach the feed first");
    PointerFeed& feed = engine.Module<PointerFeed>();
    engine.Module<engine::EventSystem>();
    return feed;
}

void PointerFeed::OnPause() {
    for (const auto& [id, position] : down_) {
        pauseReleases_.push_back({Event::Kind::Release, id, position});
        letGo_.insert(id);
    }
    down_.clear();
}

void PointerFeed::ProcessEvents() {
    events_.clear();
    // events_ was just emptied, so the swap also clears the queue and each pause release goes out
    // once.
    events_.swap(pauseReleases_);
    const engine::Time& time = engine_.GetTime();
    fromSource_.clear();
    if (source_) source_->Frame(time.frameCount, fromSource_);
    for (Event e : fromSource_) {
        // If pointer 0 was held at a pause, its next move goes out as a press, while a release is
        // dropped.
        if (letGo_.erase(e.pointerId) > 0) {
            if (e.kind == Event::Kind::Release) continue;
            e.kind = Event::Kind::Press;
        }
        switch (e.kind) {
            case Event::Kind::Press: down_[e.pointerId] = e.position; break;
            case Event::Kind::Move:
                if (auto held = down_.find(e.pointerId); held != down_.end()) held->second = e.position;
                break;
            case Event::Kind::Release: down_.erase(e.pointerId); break;
        }
        events_.push_back(e);
    }
    if (recording_) recording_->AddFrame(time.frameCount, time.unscaledDeltaTime, events_);
    engine::PointerInput& input = engine_.Module<engine::EventSystem>().Input();
    for (const Event& e : events_) {
        switch (e.kind) {
            case Event::Kind::Press: input.Press(e.pointerId, e.position); break;
            case Event::Kind::Move: input.Move(e.pointerId, e.position); break;
            case Event::Kind::Release: input.Release(e.pointerId, e.position); break;
        }
    }
}

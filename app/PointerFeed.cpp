/*
 * Passes each frame's pointer events from the source through one buffer, first to the recording if
 * one is set, then to the event system's input.
 */
#include "app/PointerFeed.h"

#include <stdexcept>

#include "app/InputRecording.h"
#include "platform/core/Engine.h"
#include "platform/ui/EventSystem.h"

PointerFeed& PointerFeed::Attach(engine::Engine& engine) {
    // A repeated call gets through because the feed is found, and it returns that same feed.
    if (!engine.FindModule<PointerFeed>() && engine.FindModule<engine::EventSystem>())
        throw std::logic_error("PointerFeed::Attach: the event system exists already; attach the feed first");
    PointerFeed& feed = engine.Module<PointerFeed>();
    engine.Module<engine::EventSystem>();
    return feed;
}

void PointerFeed::ProcessEvents() {
    // Sources append, so last frame's events would be delivered again without this.
    events_.clear();
    const engine::Time& time = engine_.GetTime();
    if (source_) source_->Frame(time.frameCount, events_);
    // Also runs for a frame without events, whose real frame time may still need keeping.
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

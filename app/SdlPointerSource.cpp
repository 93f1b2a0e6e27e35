/*
 * Turns the per-frame pointer samples gathered from SDL events into presses, moves and releases.
 * The listener fills gathered_ as events arrive; Frame drains it and compares each sample with
 * down_, the last position of every pointer held.
 */
#include "app/SdlPointerSource.h"

#include "platform/core/Engine.h"
#include "platform/render/SdlEvents.h"
#include "platform/ui/SdlPointerInput.h"

SdlPointerSource::SdlPointerSource(engine::Engine& engine) : gathered_(std::make_shared<engine::PointerInput>()) {
    engine::SdlEvents& events = engine.Module<engine::SdlEvents>();
    sdl_ = std::make_shared<engine::SdlPointerInput>(events, *gathered_);
    // The listener keeps both: SdlPointerInput refers to the gathered input.
    events.AddListener([sdl = sdl_, gathered = gathered_](const SDL_Event& event) { sdl->HandleEvent(event); });
}

SdlPointerSource::~SdlPointerSource() = default;

void SdlPointerSource::Frame(std::int64_t, std::vector<PointerFeed::Event>& eventsOut) {
    using Kind = PointerFeed::Event::Kind;
    for (const engine::PointerInput::Sample& sample : gathered_->TakeFrame()) {
        auto held = down_.find(sample.pointerId);
        if (!sample.down) {
            // The release is handed on even when the pointer was not held.
            if (held != down_.end()) down_.erase(held);
            eventsOut.push_back({Kind::Release, sample.pointerId, sample.position});
        } else if (held == down_.end()) {
            down_[sample.pointerId] = sample.position;
            eventsOut.push_back({Kind::Press, sample.pointerId, sample.position});
        } else if (held->second != sample.position) {
            held->second = sample.position;
            eventsOut.push_back({Kind::Move, sample.pointerId, sample.position});
        }
    }
}

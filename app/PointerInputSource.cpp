/*
 * Compares each gathered sample with the pointers known to be down and reports the difference as a
 * press, move or release.
 */
#include "app/PointerInputSource.h"

void PointerInputSource::Frame(std::int64_t, std::vector<PointerFeed::Event>& eventsOut) {
    using Kind = PointerFeed::Event::Kind;
    for (const engine::PointerInput::Sample& sample : gathered_->TakeFrame()) {
        auto held = down_.find(sample.pointerId);
        if (!sample.down) {
            if (held != down_.end()) down_.erase(held);
            eventsOut.push_back({Kind::Release, sample.pointerId, sample.position});
        } else if (held == down_.end()) {
            down_[sample.pointerId] = sample.position;
            eventsOut.push_back({Kind::Press, sample.pointerId, sample.position});
        } else if (held->second != sample.position) {
            // Updating the stored position means a pointer held still gives no event: a second
            // sample at (270, 288) matches and is skipped.
            held->second = sample.position;
            eventsOut.push_back({Kind::Move, sample.pointerId, sample.position});
        }
    }
}

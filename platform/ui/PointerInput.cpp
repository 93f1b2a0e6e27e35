/*
 * Queues pointer reports and turns them into one sample per pointer each frame. Press, Move and
 * Release only append to pending_; TakeFrame alone applies them to down_. Events it holds back
 * keep their arrival order, ahead of later reports.
 */
#include "platform/ui/PointerInput.h"

#include <set>

namespace engine {

void PointerInput::Press(int pointerId, Vec2 position) { pending_.push_back({Kind::Press, pointerId, position}); }

void PointerInput::Move(int pointerId, Vec2 position) { pending_.push_back({Kind::Move, pointerId, position}); }

void PointerInput::Release(int pointerId, Vec2 position) { pending_.push_back({Kind::Release, pointerId, position}); }

void PointerInput::ReleaseAll() {
    // Replays the queue on a copy, so a press still waiting there gets its release too, while
    // down_ stays as it is until TakeFrame.
    std::map<int, Vec2> held = down_;
    for (const Pending& p : pending_) {
        if (p.kind == Kind::Release)
            held.erase(p.pointerId);
        else if (p.kind == Kind::Press || held.contains(p.pointerId))
            held[p.pointerId] = p.position;
    }
    for (const auto& [id, position] : held) Release(id, position);
}

std::vector<PointerInput::Sample> PointerInput::TakeFrame() {
    // After a pointer goes down or up, its later events wait for the next frame, so the frame
    // reports the press (or release) where it happened.
    std::set<int> waiting;
    std::map<int, Vec2> released;
    std::vector<Pending> later;
    // With press, move and release queued together, this call applies the press and the next one
    // the move and release.
    for (const Pending& p : pending_) {
        if (waiting.contains(p.pointerId)) {
            later.push_back(p);
            continue;
        }
        auto held = down_.find(p.pointerId);
        if (p.kind == Kind::Move || (p.kind == Kind::Press && held != down_.end())) {
            if (held != down_.end()) held->second = p.position;
            continue;
        }
        // Skipped before the pointer is marked as waiting, so a stray release does not delay a
        // press queued behind it.
        if (p.kind == Kind::Release && held == down_.end()) continue;
        waiting.insert(p.pointerId);
        if (p.kind == Kind::Press) {
            down_[p.pointerId] = p.position;
        } else {
            released[p.pointerId] = p.position;
            down_.erase(held);
        }
    }
    pending_ = std::move(later);

    std::map<int, Sample> frame;
    for (const auto& [id, position] : down_) frame[id] = {id, position, true};
    for (const auto& [id, position] : released) frame.try_emplace(id, Sample{id, position, false});
    std::vector<Sample> out;
    out.reserve(frame.size());
    for (const auto& entry : frame) out.push_back(entry.second);
    return out;
}

}  // namespace engine

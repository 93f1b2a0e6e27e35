/*
 * Plans pointer actions as closures keyed by frame number and replays them into a PointerInput;
 * each step runs once, because Feed removes what it has played.
 */
#include "platform/ui/ScriptedPointerInput.h"

#include "platform/ui/PointerInput.h"

namespace engine {

ScriptedPointerInput& ScriptedPointerInput::Press(std::int64_t frame, int pointerId, Vec2 position) {
    steps_.emplace(frame, [=](PointerInput& input) { input.Press(pointerId, position); });
    return *this;
}

ScriptedPointerInput& ScriptedPointerInput::Move(std::int64_t frame, int pointerId, Vec2 position) {
    steps_.emplace(frame, [=](PointerInput& input) { input.Move(pointerId, position); });
    return *this;
}

ScriptedPointerInput& ScriptedPointerInput::Release(std::int64_t frame, int pointerId, Vec2 position) {
    steps_.emplace(frame, [=](PointerInput& input) { input.Release(pointerId, position); });
    return *this;
}

void ScriptedPointerInput::Feed(PointerInput& input, std::int64_t frame) {
    // Steps of skipped frames are included: with steps at 3, 5 and 8, feeding frame 6 plays 3 and
    // 5 and keeps 8.
    auto end = steps_.upper_bound(frame);
    for (auto it = steps_.begin(); it != end; ++it) it->second(input);
    steps_.erase(steps_.begin(), end);
}

}  // namespace engine

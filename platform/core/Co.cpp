/*
 * Records when a timed wait began, in frames and game time, for judging its end.
 */
#include "platform/core/Co.h"

#include "platform/core/Engine.h"

namespace engine {

void Co::promise_type::TimedAwaiter::await_suspend(Handle) noexcept {
    const Time& t = Engine::Current().GetTime();
    p.wait = wait;
    p.waitFrame = t.frameCount;
    p.waitStart = t.time;
    p.waitSeconds = seconds;
}

}  // namespace engine

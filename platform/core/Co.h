#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

/// Wait until the next frame's coroutine step.
struct NextFrame {};

/// Wait until the first coroutine step at which this many seconds of game time have passed
/// (at least one frame).
struct Seconds {
    float seconds = 0.0f;
    explicit Seconds(float s) : seconds(s) {}
};

/// A frame-stepped sequence: a C++20 coroutine that waits with co_await NextFrame(),
/// co_await Seconds(s), or co_await on another Co (a nested sequence, started at once).
/// Started by Script::StartCoroutine; stepped by the engine after the scripts' Update.
class [[nodiscard]] Co {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class Wait { None, Frame, Time, Child };

    struct promise_type {
        Wait wait = Wait::None;
        std::int64_t waitFrame = 0;  // frame in which the wait began
        double waitStart = 0.0;      // game time at which the wait began
        float waitSeconds = 0.0f;
        Handle child{};
        std::coroutine_handle<> continuation{};
        std::exception_ptr exception{};

        Co get_return_object() { return Co(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct FinalAwaiter {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(Handle h) noexcept {
                    auto next = h.promise().continuation;
                    return next ? next : std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return FinalAwaiter{};
        }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }

        struct TimedAwaiter {
            promise_type& p;
            Wait wait;
            float seconds;
            bool await_ready() const noexcept { return false; }
            void await_suspend(Handle) noexcept;
            void await_resume() noexcept { p.wait = Wait::None; }
        };
        TimedAwaiter await_transform(NextFrame) { return {*this, Wait::Frame, 0.0f}; }
        TimedAwaiter await_transform(Seconds s) { return {*this, Wait::Time, s.seconds}; }

        struct ChildAwaiter {
            promise_type& p;
            Handle child;
            bool await_ready() const noexcept { return !child || child.done(); }
            std::coroutine_handle<> await_suspend(Handle self) noexcept {
                child.promise().continuation = self;
                p.child = child;
                p.wait = Wait::Child;
                return child;
            }
            void await_resume() {
                p.wait = Wait::None;
                p.child = {};
                if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
            }
        };
        ChildAwaiter await_transform(Co& co) { return {*this, co.handle_}; }
        ChildAwaiter await_transform(Co&& co) { return {*this, co.handle_}; }
    };

    Co() = default;
    Co(Co&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Co& operator=(Co&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Co() { Reset(); }

    bool Done() const { return !handle_ || handle_.done(); }
    Handle GetHandle() const { return handle_; }
    /// Gives up ownership of the coroutine frame.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Co(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_{};
};

}  // namespace engine

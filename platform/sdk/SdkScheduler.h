#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

/// Work that an SDK stand-in runs after a delay of real time, modelling its service's latency.
/// The owner calls RunDue once per frame on the main thread with the real time since start.
class SdkScheduler {
public:
    /// Runs work at the first RunDue at which seconds have passed since now (never within the
    /// RunDue that is running, so work scheduled by work waits at least one frame).
    void After(double now, float seconds, std::function<void()> work);
    /// Runs the due work, earliest first and in scheduling order among equals.
    void RunDue(double now);
    bool Empty() const { return items_.empty(); }

private:
    struct Item {
        double due;
        std::uint64_t order;
        std::function<void()> work;
    };
    std::vector<Item> items_;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace engine

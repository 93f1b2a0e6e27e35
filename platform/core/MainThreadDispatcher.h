#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

/// Work posted from any thread, run on the main thread by the frame loop (step 3).
class MainThreadDispatcher {
public:
    void Post(std::function<void()> work);
    /// Runs what was posted before the call; work posted meanwhile waits for the next drain.
    /// A throwing item is logged and the rest still run.
    void Drain();
    bool Empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace engine

#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

/// One thread running blocking jobs (file I/O) in the order they were queued.
class BackgroundWorker {
public:
    BackgroundWorker();
    /// Finishes the queued jobs, then joins.
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    /// Jobs must not throw; an escaping exception is logged.
    void Run(std::function<void()> job);
    /// Blocks until every job queued so far has finished (tests, shutdown).
    void WaitIdle();

private:
    void Loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace engine

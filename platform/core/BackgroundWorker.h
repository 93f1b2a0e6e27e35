#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

/// One thread running blocking jobs (file I/O) in the order they were queued. In the browser, which
/// has no threads without cross-origin isolation, each job runs inline in Run (the file system
/// there is in memory, so the jobs do not block for long).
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
    /// Runs the first queued job outside the lock (called and returning with it held); a throw is logged.
    void RunNext(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
#ifndef __EMSCRIPTEN__
    bool stopping_ = false;
    std::thread thread_;
#endif
};

}  // namespace engine

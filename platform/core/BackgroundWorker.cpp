/*
 * Runs queued jobs one at a time, first in, first out. Under Emscripten the outermost Run call
 * works the queue off itself; elsewhere a thread sleeps in Loop until woken. Both go through
 * RunNext, and mutex_ guards the queue and the flags.
 */
#include "platform/core/BackgroundWorker.h"

#include <exception>
#include <string>

#include "platform/core/Log.h"

namespace engine {

#ifdef __EMSCRIPTEN__

BackgroundWorker::BackgroundWorker() = default;

BackgroundWorker::~BackgroundWorker() = default;

void BackgroundWorker::Run(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    Loop();
}

void BackgroundWorker::WaitIdle() {}

void BackgroundWorker::Loop() {
    std::unique_lock lock(mutex_);
    // A job that queues another runs it after itself, in order, as the thread would.
    if (busy_) return;
    while (!jobs_.empty()) RunNext(lock);
}

#else

// The thread may enter Loop at once, so thread_ is declared last in the class: the mutex,
// conditions, queue and flags it uses are constructed before it.
BackgroundWorker::BackgroundWorker() : thread_([this] { Loop(); }) {}

BackgroundWorker::~BackgroundWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void BackgroundWorker::Run(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void BackgroundWorker::WaitIdle() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough, because RunNext takes a job out before running it; busy_
    // covers that job.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void BackgroundWorker::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Stopping ends the wait but not the loop, which returns once the queue is empty, so the
        // destructor's join waits for the queued jobs.
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, nothing left
        RunNext(lock);
        if (jobs_.empty()) idle_.notify_all();
    }
}

#endif

void BackgroundWorker::RunNext(std::unique_lock<std::mutex>& lock) {
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    // Unlocked during the job, so that other threads, and the job itself, can queue more work.
    lock.unlock();
    try {
        job();
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in a background job: ") + e.what());
    } catch (...) {
        Log::Error("Exception in a background job: unknown exception");
    }
    lock.lock();
    busy_ = false;
}

}  // namespace engine

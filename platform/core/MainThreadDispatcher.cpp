/*
 * Collects callables under one mutex and runs them in posting order on whichever thread calls
 * Drain.
 */
#include "platform/core/MainThreadDispatcher.h"

#include <exception>
#include <string>

#include "platform/core/Log.h"

namespace engine {

void MainThreadDispatcher::Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
}

void MainThreadDispatcher::Drain() {
    std::vector<std::function<void()>> items;
    {
        std::lock_guard lock(mutex_);
        items.swap(queue_);
    }
    // The lock is already released here, so an item may itself call Post or Empty; the mutex is
    // not recursive, and holding it would lock it twice on one thread.
    for (auto& item : items) {
        try {
            item();
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in a main-thread callback: ") + e.what());
        } catch (...) {
            Log::Error("Exception in a main-thread callback: unknown exception");
        }
    }
}

bool MainThreadDispatcher::Empty() const {
    std::lock_guard lock(mutex_);
    return queue_.empty();
}

}  // namespace engine

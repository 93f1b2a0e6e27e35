/*
 * Passes whole-file writes through a shared queue served by two threads. SaveAsync appends an
 * item, Process hands the head to the file worker, and the worker posts the outcome to the
 * dispatcher, where the callback runs, the head is dropped and the next item starts.
 * LoadBinaryAsync takes the same route from worker to dispatcher but bypasses the queue.
 */
#include "toolkit/FileWriter.h"

#include <span>
#include <utility>

#include "platform/core/AtomicFile.h"
#include "platform/core/Engine.h"
#include "toolkit/detail/ReadWholeFile.h"

namespace Brisko {

FileWriter::FileWriter() : queue_(std::make_shared<Queue>()) {}

void FileWriter::SaveAsync(std::string path, std::string_view text, Callback onComplete) {
    auto bytes = std::as_bytes(std::span(text));
    SaveAsync(std::move(path), std::vector<std::byte>(bytes.begin(), bytes.end()), std::move(onComplete));
}

void FileWriter::SaveAsync(std::string path, std::vector<std::byte> bytes, Callback onComplete) {
    queue_->push_back(Item{std::move(path), std::move(bytes), std::move(onComplete)});
    // A size of 1 means no write was in flight, because a head leaves the queue only after its
    // callback. A callback that saves again therefore just appends, and the step that called it
    // starts the new item.
    if (queue_->size() == 1) Process(queue_);
}

void FileWriter::Process(std::shared_ptr<Queue> queue) {
    engine::Engine& engine = engine::Engine::Current();
    // The head stays queued until its callback has run; pushing to a deque keeps its elements in place,
    // so the worker may read the head's bytes while the main thread queues more.
    const Item& head = queue->front();
    std::span<const std::byte> bytes(head.bytes);
    engine.FileWorker().Run([&engine, queue = std::move(queue), path = head.path, bytes]() mutable {
        std::optional<engine::Error> error = engine::AtomicFile::Write(path, bytes);
        engine.Dispatcher().Post([&engine, queue = std::move(queue), error = std::move(error)] {
            Item& done = queue->front();
            if (done.onComplete)
                engine.Guarded("the FileWriter callback for '" + done.path + "'", nullptr,
                               [&] { done.onComplete(error); });
            // Popped only now because done refers to the head, and the worker's span pointed into
            // its bytes until the write returned.
            queue->pop_front();
            if (!queue->empty()) Process(queue);
        });
    });
}

void FileWriter::LoadBinaryAsync(std::string path, LoadCallback onComplete) {
    engine::Engine& engine = engine::Engine::Current();
    engine.FileWorker().Run([&engine, path = std::move(path), onComplete = std::move(onComplete)]() mutable {
        std::vector<std::byte> bytes;
        std::optional<engine::Error> error = detail::ReadWholeFile(path, bytes);
        std::optional<std::vector<std::byte>> content;
        if (!error) content = std::move(bytes);
        engine.Dispatcher().Post(
            [onComplete = std::move(onComplete), content = std::move(content), error = std::move(error)]() mutable {
                if (onComplete) onComplete(std::move(content), std::move(error));
            });
    });
}

}  // namespace Brisko

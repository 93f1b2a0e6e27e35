#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Error.h"

namespace Brisko {

/// Writes whole files on the engine's file worker, one at a time, in the order of the SaveAsync
/// calls. Each write replaces its file atomically (engine::AtomicFile), so a crash leaves the old
/// or the new content, never a half file. Completions run on the main thread during Engine::Step
/// (dispatcher), and each callback returns before the next write starts. I/O failures go to the
/// callback; nothing is thrown. Main thread only; needs a current engine::Engine.
class FileWriter {
public:
    /// Told the outcome of one write: none on success.
    using Callback = std::function<void(std::optional<engine::Error>)>;
    /// Told the content (none on any failure) and the failure of one read.
    using LoadCallback = std::function<void(std::optional<std::vector<std::byte>>, std::optional<engine::Error>)>;

    class Item {
    public:
        std::string path;
        std::vector<std::byte> bytes;
        Callback onComplete;
    };

    FileWriter();

    /// The UTF-8 bytes of text; see the byte form.
    void SaveAsync(std::string path, std::string_view text, Callback onComplete);
    /// Queues one write and returns at once. Writes already queued still happen, and their callbacks
    /// run, after this FileWriter is destroyed. A throwing callback is logged and the queue moves on.
    void SaveAsync(std::string path, std::vector<std::byte> bytes, Callback onComplete);
    /// Reads the whole file on the file worker; onComplete runs on the main thread. Does not wait for
    /// queued writes. The file must exist.
    static void LoadBinaryAsync(std::string path, LoadCallback onComplete);

private:
    using Queue = std::deque<Item>;

    /// Writes the head item; shares the queue so that a write in flight outlives the FileWriter.
    static void Process(std::shared_ptr<Queue> queue);

    std::shared_ptr<Queue> queue_;
};

}  // namespace Brisko

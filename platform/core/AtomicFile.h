#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>

#include "platform/core/Error.h"

namespace engine {

/// Whole-file replacement that a crash cannot tear: the bytes go to a uniquely named temporary
/// file in the same folder, which is flushed and fsync'd, renamed over the target, and then the
/// folder is fsync'd. On failure the target is untouched and the temporary file removed.
class AtomicFile {
public:
    static std::optional<Error> Write(const std::filesystem::path& target, std::span<const std::byte> bytes,
                                      const std::function<void(const std::filesystem::path&)>& beforeRename = {});
    /// True for the temporary files Write leaves behind after a crash.
    static bool IsTemporaryOf(const std::filesystem::path& candidate, const std::filesystem::path& target);
};

}  // namespace engine

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Error.h"

namespace Brisko::detail {

/// Reads the whole file at path into bytesOut (cleared first). On failure bytesOut is empty and the
/// error carries the errno code, so a missing file compares equal to std::errc::no_such_file_or_directory.
std::optional<engine::Error> ReadWholeFile(const std::string& path, std::vector<std::byte>& bytesOut);

}  // namespace Brisko::detail

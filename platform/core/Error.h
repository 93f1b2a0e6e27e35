#pragma once

#include <string>
#include <system_error>

namespace engine {

/// A failure reported as a value: a code and a message a person can act on.
struct Error {
    std::error_code code;
    std::string message;
};

}  // namespace engine

#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string>

namespace engine {

/// The start of a JSON value's text, for messages that show a bad value.
class JsonPreview {
public:
    /// At most maxChars characters of value's compact text, then "..." when there is more. Only the
    /// part shown is visited: a huge or 100 000-deep value costs no more than a short one (dump()
    /// would recurse to the bottom and overflow the stack).
    static std::string Format(const nlohmann::json& value, std::size_t maxChars = 40);
};

}  // namespace engine

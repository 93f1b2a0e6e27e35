#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/reflection/OwnedObject.h"

namespace engine {

/// A value on its way into or out of a reflected property: null (std::monostate), one of the
/// readable scalars, a list of scalars held inline, or an owned instance (objects and object lists).
using AnyValue =
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, DateTime, std::string, std::vector<std::int32_t>,
                 std::vector<std::int64_t>, std::vector<bool>, std::vector<std::string>, OwnedObject>;

}  // namespace engine

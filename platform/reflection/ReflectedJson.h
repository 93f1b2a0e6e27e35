#pragma once

#include <nlohmann/json.hpp>

#include "platform/reflection/TypeBuilder.h"
#include "platform/reflection/TypeOf.h"

namespace engine {

/// A registered instance as JSON for the general library, keys in declaration order.
template <Reflected T>
nlohmann::ordered_json ToJson(const T& value) {
    nlohmann::ordered_json out;
    WriteReflectedJson(TypeOf<T>(), &value, out);
    return out;
}

/// A new T read by the general library; throws its errors (nlohmann::json::exception) or
/// std::invalid_argument on a value of the wrong shape.
template <Reflected T>
T FromJson(const nlohmann::json& in) {
    T value{};
    ReadReflectedJson(TypeOf<T>(), &value, in);
    return value;
}

}  // namespace engine

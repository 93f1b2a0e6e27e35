#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/reflection/AnyValue.h"

namespace engine {

class JsonConverter;
class Type;

/// One property a type declares itself, as registered by its Reflect function.
struct PropertyInfo {
    /// The property's own name (FirstName).
    std::string name;
    /// The declared value type; a function, so that self-referencing types can be described.
    /// An optional or unique_ptr property declares the type it holds.
    const Type& (*propertyType)() = nullptr;
    /// The JSON-name annotation, shared by the deserializer and the general library; none: not read.
    std::optional<std::string> jsonName;
    bool canWrite = false;
    /// Stores value into the property of target, an instance of the declaring type. Throws
    /// std::invalid_argument when the property's type cannot take the value.
    std::function<void(void* target, AnyValue&& value)> set;
    /// The same store without the AnyValue, for a property held as a plain or optional string,
    /// integer (setInteger narrows to the property's width) or bool; empty for every other property.
    std::function<void(void* target, std::string_view value)> setString;
    std::function<void(void* target, std::int64_t value)> setInteger;
    std::function<void(void* target, bool value)> setBoolean;
    /// The same store for a property holding an instance (an object or an object list) by
    /// pointer or by value; empty for every other property. Throws as set does.
    std::function<void(void* target, OwnedObject&& value)> setObject;
    /// The store of null: the property's empty or value-initialised state.
    std::function<void(void* target)> setNull;
    /// The general library's view of the property (a converter, when attached, is already applied).
    std::function<void(const void* target, nlohmann::ordered_json& out)> writeJson;
    std::function<void(void* target, const nlohmann::json& in)> readJson;
    std::shared_ptr<const JsonConverter> converter;
};

}  // namespace engine

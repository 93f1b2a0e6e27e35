#pragma once

#include <nlohmann/json.hpp>

#include "platform/reflection/AnyValue.h"

namespace engine {

class Type;

/// A plug-in for the general JSON library (nlohmann/json) that writes and reads the values of one
/// property in its own way. Attached to a property through PropertyBuilder::JsonConverter.
class JsonConverter {
public:
    virtual ~JsonConverter() = default;
    /// Writes value (of the property's type) into writer.
    virtual void WriteJson(nlohmann::ordered_json& writer, const AnyValue& value) const = 0;
    /// Reads the value held by reader; existingValue is the property's value before the read.
    virtual AnyValue ReadJson(const nlohmann::json& reader, const Type& objectType,
                              const AnyValue& existingValue) const = 0;
    virtual bool CanConvert(const Type& objectType) const = 0;
};

}  // namespace engine

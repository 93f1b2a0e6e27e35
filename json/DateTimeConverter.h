#pragma once

#include <nlohmann/json.hpp>

#include "platform/core/DateTime.h"
#include "platform/reflection/JsonConverter.h"

namespace Brisko::Json {

/// Writes and reads date-times as Unix seconds for the general JSON library.
class DateTimeConverter final : public engine::JsonConverter {
public:
    /// 1970-01-01 00:00:00, marked UTC.
    static const engine::DateTime UnixEpoch;

    /// Whole seconds from UnixEpoch to the value's instant (a local value is converted to UTC
    /// first), truncated toward zero. std::invalid_argument unless value holds a date-time.
    void WriteJson(nlohmann::ordered_json& writer, const engine::AnyValue& value) const override;
    /// UnixEpoch plus the reader's number of seconds, marked UTC; UnixEpoch for null. The number
    /// may be an integer, a float (rounded half to even), a boolean or a decimal string;
    /// anything else is std::invalid_argument, out of the 64-bit range std::out_of_range.
    engine::AnyValue ReadJson(const nlohmann::json& reader, const engine::Type& objectType,
                              const engine::AnyValue& existingValue) const override;
    /// True exactly for engine::DateTime.
    bool CanConvert(const engine::Type& objectType) const override;
};

}  // namespace Brisko::Json

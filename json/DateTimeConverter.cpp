#include "json/DateTimeConverter.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <variant>

#include "platform/reflection/TypeOf.h"

namespace Brisko::Json {
namespace {

constexpr std::int64_t kShownZoneOffsetSeconds = 9 * 3600;

// Convert.ToInt64-like reading of a JSON scalar.
std::int64_t ToInt64(const nlohmann::json& reader) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    if (reader.is_number_unsigned()) {
        const auto value = reader.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(kMax))
            throw std::out_of_range("DateTimeConverter: seconds out of range");
        return static_cast<std::int64_t>(value);
    }
    if (reader.is_number_integer()) return reader.get<std::int64_t>();
    if (reader.is_number_float()) {
        const double rounded = std::nearbyint(reader.get<double>());
        // 2^63 is exact in a double; anything at or beyond it (or NaN) has no int64.
        if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
            throw std::out_of_range("DateTimeConverter: seconds out of range");
        return static_cast<std::int64_t>(rounded);
    }
    if (reader.is_boolean()) return reader.get<bool>() ? 1 : 0;
    if (reader.is_string()) {
        const auto& text = reader.get_ref<const std::string&>();
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc::result_out_of_range) throw std::out_of_range("DateTimeConverter: seconds out of range");
        if (error != std::errc() || end != text.data() + text.size())
            throw std::invalid_argument("DateTimeConverter: \"" + text + "\" is not a number of seconds");
        return value;
    }
    throw std::invalid_argument("DateTimeConverter: expected a number of seconds, got " +
                                std::string(reader.type_name()));
}

}  // namespace

const engine::DateTime DateTimeConverter::UnixEpoch(1970, 1, 1, 0, 0, 0, engine::DateTimeKind::Utc);

void DateTimeConverter::WriteJson(nlohmann::ordered_json& writer, const engine::AnyValue& value) const {
    const auto* dateTime = std::get_if<engine::DateTime>(&value);
    if (!dateTime) throw std::invalid_argument("DateTimeConverter: the value is not a date-time");
    // The wall-clock reading counts, whatever the marking: a local time is taken as if it were UTC.
    writer = std::chrono::duration_cast<std::chrono::seconds>(dateTime->WithKind(engine::DateTimeKind::Utc) - UnixEpoch)
                 .count();
}

engine::AnyValue DateTimeConverter::ReadJson(const nlohmann::json& reader, const engine::Type&,
                                             const engine::AnyValue&) const {
    if (reader.is_null()) return UnixEpoch;
    // Shown in a zone 9 hours ahead of UTC but marked UTC, so a write then a read moves a value 9 hours on.
    return UnixEpoch.AddSeconds(ToInt64(reader)).AddSeconds(kShownZoneOffsetSeconds);
}

bool DateTimeConverter::CanConvert(const engine::Type& objectType) const {
    return &objectType == &engine::TypeOf<engine::DateTime>();
}

}  // namespace Brisko::Json

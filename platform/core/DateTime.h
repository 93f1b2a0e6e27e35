#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace engine {

/// How a DateTime's wall-clock reading is to be understood.
enum class DateTimeKind { Unspecified, Utc, Local };

/// A calendar date and time of day (proleptic Gregorian, 0001-01-01 to 9999-12-31, microseconds)
/// with a marking of the zone its reading is in. Arithmetic works on the reading alone, whatever
/// the marking; equality compares the reading and the marking.
class DateTime {
public:
    /// 0001-01-01 00:00:00, unspecified.
    DateTime() = default;
    /// Throws std::out_of_range for a field outside its calendar range.
    DateTime(int year, int month, int day, int hour, int minute, int second,
             DateTimeKind kind = DateTimeKind::Unspecified);

    /// The current local wall-clock time, marked local.
    static DateTime Now();

    DateTimeKind Kind() const { return kind_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    /// Microseconds within the second.
    int Microsecond() const;

    /// Throws std::out_of_range when the result leaves the calendar range.
    DateTime AddSeconds(std::int64_t seconds) const;
    DateTime AddMicroseconds(std::int64_t microseconds) const;
    /// Reads this value as UTC (unless already local) and converts it to the device's zone.
    DateTime ToLocalTime() const;
    /// Reads a local value in the device's zone and converts it to UTC; other values are only
    /// marked UTC.
    DateTime ToUniversalTime() const;
    /// The same reading with another marking.
    DateTime WithKind(DateTimeKind kind) const;

    /// Difference of the readings, markings ignored.
    std::chrono::microseconds operator-(const DateTime& other) const {
        return std::chrono::microseconds(micros_ - other.micros_);
    }
    bool operator==(const DateTime&) const = default;

    /// "YYYY-MM-DDTHH:MM:SS[.ffffff]" followed by "Z" when marked UTC.
    std::string ToString() const;

private:
    DateTime(std::int64_t micros, DateTimeKind kind) : micros_(micros), kind_(kind) {}
    static DateTime Checked(std::int64_t micros, DateTimeKind kind);

    std::int64_t micros_ = kMinMicros;  // reading, in microseconds since 1970-01-01 00:00:00
    DateTimeKind kind_ = DateTimeKind::Unspecified;

    static constexpr std::int64_t kMinMicros = -62135596800LL * 1000000;      // 0001-01-01
    static constexpr std::int64_t kMaxMicros = 253402300800LL * 1000000 - 1;  // 9999-12-31 end
};

}  // namespace engine

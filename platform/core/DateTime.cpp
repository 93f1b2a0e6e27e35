/*
 * Calendar arithmetic on a single count of microseconds from 1970-01-01T00:00:00. The count holds
 * the reading as shown on the clock, and the kind says whether that is local time or UTC, so
 * converting between them shifts the count by the zone's offset. The fields are worked out from
 * the count on each call. Results of arithmetic and conversion go through Checked, which keeps
 * them within years 1 to 9999.
 */
#include "platform/core/DateTime.h"

#include <cstdio>
#include <ctime>
#include <limits>
#include <stdexcept>

namespace engine {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1000000;
constexpr std::int64_t kSecondsPerDay = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant, "chrono-compatible low-level date
// algorithms", days_from_civil).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March so that the leap day comes last: February 2024 belongs to year
    // 2023 here.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: 1 March gives 0 and 1 January gives (153 * 10 + 2) / 5 = 306.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 moves the origin from 0000-03-01. For 1970-01-01, era
    // 4 and doe 135080 give 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// The inverse, civil_from_days, from the same source.
Civil CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. The last term matters on the final day of an
    // era: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // Month 0 is March, so 10 and 11 become January and February, which the next line moves to the
    // following year.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

// Rounds down where C++ division rounds towards zero. FloorDiv(-1, 86400) is -1, so the second
// before 1970 falls on the previous day.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Offset of the device's zone from UTC at the instant utcSeconds, in seconds.
std::int64_t LocalOffsetSeconds(std::int64_t utcSeconds) {
    const auto t = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) throw std::out_of_range("DateTime: no local time for this instant");
    // Positive east of UTC, with daylight saving included when it applies at that instant.
    return local.tm_gmtoff;
}

}  // namespace

DateTime DateTime::Checked(std::int64_t micros, DateTimeKind kind) {
    if (micros < kMinMicros || micros > kMaxMicros)
        throw std::out_of_range("DateTime: outside 0001-01-01 to 9999-12-31");
    return DateTime(micros, kind);
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind) : kind_(kind) {
    // The day's upper limit depends on the month and is checked below.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        throw std::out_of_range("DateTime: field out of range");
    const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // A day past the end of the month rolls over: 2023-02-30 comes back as 2 March, and 2 differs
    // from 30.
    if (CivilFromDays(days).day != static_cast<unsigned>(day))
        throw std::out_of_range("DateTime: no such day in month");
    micros_ = ((days * kSecondsPerDay) + hour * 3600 + minute * 60 + second) * kMicrosPerSecond;
}

DateTime DateTime::Now() {
    const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
    const std::int64_t utc = now.time_since_epoch().count();
    // The offset is looked up from the UTC second, then added to get the local reading.
    return Checked(utc + LocalOffsetSeconds(FloorDiv(utc, kMicrosPerSecond)) * kMicrosPerSecond, DateTimeKind::Local);
}

int DateTime::Year() const {
    return static_cast<int>(CivilFromDays(FloorDiv(micros_, kSecondsPerDay * kMicrosPerSecond)).year);
}
int DateTime::Month() const {
    return static_cast<int>(CivilFromDays(FloorDiv(micros_, kSecondsPerDay * kMicrosPerSecond)).month);
}
int DateTime::Day() const {
    return static_cast<int>(CivilFromDays(FloorDiv(micros_, kSecondsPerDay * kMicrosPerSecond)).day);
}
int DateTime::Hour() const {
    // Whole hours since 1970 less those of whole days. One hour before 1970 gives -1 - (-1 * 24) =
    // 23; Minute and Second work the same way.
    return static_cast<int>(FloorDiv(micros_, kMicrosPerSecond * 3600) -
                            FloorDiv(micros_, kSecondsPerDay * kMicrosPerSecond) * 24);
}
int DateTime::Minute() const {
    return static_cast<int>(FloorDiv(micros_, kMicrosPerSecond * 60) - FloorDiv(micros_, kMicrosPerSecond * 3600) * 60);
}
int DateTime::Second() const {
    return static_cast<int>(FloorDiv(micros_, kMicrosPerSecond) - FloorDiv(micros_, kMicrosPerSecond * 60) * 60);
}
int DateTime::Microsecond() const {
    return static_cast<int>(micros_ - FloorDiv(micros_, kMicrosPerSecond) * kMicrosPerSecond);
}

DateTime DateTime::AddSeconds(std::int64_t seconds) const {
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / kMicrosPerSecond;
    // Checked before multiplying, because the product could overflow 64 bits.
    if (seconds > kLimit || seconds < -kLimit) throw std::out_of_range("DateTime: outside 0001-01-01 to 9999-12-31");
    return AddMicroseconds(seconds * kMicrosPerSecond);
}

DateTime DateTime::AddMicroseconds(std::int64_t microseconds) const {
    // Both operands are far inside the 64-bit range once the first is checked against the span.
    constexpr std::int64_t kSpan = kMaxMicros - kMinMicros;
    if (microseconds > kSpan || microseconds < -kSpan)
        throw std::out_of_range("DateTime: outside 0001-01-01 to 9999-12-31");
    return Checked(micros_ + microseconds, kind_);
}

DateTime DateTime::ToLocalTime() const {
    // A reading of any kind but Local is taken as UTC.
    if (kind_ == DateTimeKind::Local) return *this;
    return Checked(micros_ + LocalOffsetSeconds(FloorDiv(micros_, kMicrosPerSecond)) * kMicrosPerSecond,
                   DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
    // Such a reading is only relabelled; its clock fields stay the same.
    if (kind_ != DateTimeKind::Local) return WithKind(DateTimeKind::Utc);
    // The zone's offset at the instant the reading names: guess with the offset at the reading taken
    // as UTC, then correct with the offset at the guess (exact except inside a clock change).
    const std::int64_t seconds = FloorDiv(micros_, kMicrosPerSecond);
    const std::int64_t guess = seconds - LocalOffsetSeconds(seconds);
    // At a constant two hours ahead of UTC, a reading of 12:00 gives the guess 10:00, whose offset
    // of two hours yields 10:00 UTC.
    return Checked(micros_ - LocalOffsetSeconds(guess) * kMicrosPerSecond, DateTimeKind::Utc);
}

// Changes the label without converting, so the count stays in range and needs no check.
DateTime DateTime::WithKind(DateTimeKind kind) const { return DateTime(micros_, kind); }

std::string DateTime::ToString() const {
    char text[40];
    const int micro = Microsecond();
    int n = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", Year(), Month(), Day(), Hour(), Minute(),
                          Second());
    // The fraction appears only when it is not zero, always with six digits: 500 microseconds
    // print as .000500. The longest text is 26 characters, well within the buffer.
    if (micro != 0) n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ".%06d", micro);
    std::string out(text, static_cast<std::size_t>(n));
    if (kind_ == DateTimeKind::Utc) out += 'Z';
    return out;
}

}  // namespace engine

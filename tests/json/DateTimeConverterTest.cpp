/*
 * Fixes the numbers DateTimeConverter exchanges for dates: whole Unix seconds going out, and
 * seconds plus nine hours coming in. Read and Write build a new converter for each call, so no
 * case depends on an earlier one. The two directions are checked against explicit dates first,
 * then chained to show that they are not inverses. Unusable input is told apart by exception:
 * invalid_argument for the wrong kind, out_of_range for a number too large.
 */
#include "json/DateTimeConverter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/reflection/TypeOf.h"

namespace Brisko::Json {
namespace {

using engine::DateTime;
using engine::DateTimeKind;

const engine::Type& DateType() { return engine::TypeOf<DateTime>(); }

DateTime Read(const nlohmann::json& j) {
    return std::get<DateTime>(DateTimeConverter().ReadJson(j, DateType(), engine::AnyValue()));
}

nlohmann::ordered_json Write(const engine::AnyValue& value) {
    nlohmann::ordered_json j;
    DateTimeConverter().WriteJson(j, value);
    return j;
}

TEST(DateTimeConverterTest, WritesWholeSecondsSinceTheEpoch) {
    EXPECT_EQ(DateTimeConverter::UnixEpoch, DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind::Utc));
    EXPECT_EQ(Write(DateTime(1970, 1, 1, 0, 1, 40, DateTimeKind::Utc)), 100);
    EXPECT_EQ(Write(DateTime(1970, 1, 1, 0, 1, 40, DateTimeKind::Utc).AddMicroseconds(999999)), 100);
    // This moment is 0.999999 seconds before the epoch; rounding down would give -1.
    EXPECT_EQ(Write(DateTime(1969, 12, 31, 23, 59, 59, DateTimeKind::Utc).AddMicroseconds(1)), 0);  // toward zero
    EXPECT_EQ(Write(DateTime(1, 1, 1, 0, 0, 0)), -62135596800LL);
    EXPECT_THROW(Write(std::int32_t{1}), std::invalid_argument);
}

TEST(DateTimeConverterTest, ReadsSecondsNineHoursOnMarkedUtcAndNullAsTheEpoch) {
    // 100 seconds is 00:01:40, and the nine hours make it 09:01:40, still marked Utc. Null on the
    // next line gets no such shift.
    EXPECT_EQ(Read(100), DateTime(1970, 1, 1, 9, 1, 40, DateTimeKind::Utc));
    EXPECT_EQ(Read(nullptr), DateTimeConverter::UnixEpoch);
    EXPECT_EQ(Read("100"), Read(100));
    EXPECT_EQ(Read(100.5), Read(100));  // half to even
    EXPECT_EQ(Read(101.5), Read(102));
    EXPECT_EQ(Read(true), Read(1));
    EXPECT_THROW(Read("1e2"), std::invalid_argument);
    EXPECT_THROW(Read(nlohmann::json::array()), std::invalid_argument);
    // One below 2^64, so it does not fit a signed 64-bit count.
    EXPECT_THROW(Read(18446744073709551615u), std::out_of_range);
    EXPECT_THROW(Read(1e300), std::out_of_range);
    EXPECT_THROW(Read(300000000000), std::out_of_range);  // past year 9999
}

TEST(DateTimeConverterTest, WritesTheWallClockWhateverTheMarking) {
    EXPECT_EQ(Write(DateTime(1970, 1, 1, 0, 1, 40, DateTimeKind::Local)), 100);
    // So a value written and read back is 9 hours later.
    const DateTime start(1970, 1, 1, 0, 1, 40, DateTimeKind::Utc);
    EXPECT_EQ(Read(Write(start)), start.AddSeconds(9 * 3600));
}

TEST(DateTimeConverterTest, ConvertsOnlyDateTimes) {
    DateTimeConverter c;
    EXPECT_TRUE(c.CanConvert(DateType()));
    EXPECT_FALSE(c.CanConvert(engine::TypeOf<std::int64_t>()));
    EXPECT_FALSE(c.CanConvert(engine::TypeOf<std::string>()));
}

}  // namespace
}  // namespace Brisko::Json

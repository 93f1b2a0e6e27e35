/*
 * Pins down the calendar arithmetic of DateTime by building values from fields, reading them back
 * and formatting them. Dates outside years 1 to 9999 must throw std::out_of_range, whether built
 * directly or reached by adding seconds. The zone test changes the process-wide TZ variable, so it
 * sets and clears it around its checks.
 */
#include "platform/core/DateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <stdexcept>

namespace {

using engine::DateTime;
using engine::DateTimeKind;

TEST(DateTimeTest, CalendarFieldsRoundTrip) {
    struct Case {
        int y, mo, d, h, mi, s;
        const char* text;
    };
    const Case cases[] = {
        {1970, 1, 1, 0, 0, 0, "1970-01-01T00:00:00"},      {1969, 12, 31, 23, 59, 59, "1969-12-31T23:59:59"},
        {2000, 2, 29, 12, 30, 1, "2000-02-29T12:30:01"},   {1, 1, 1, 0, 0, 0, "0001-01-01T00:00:00"},
        {9999, 12, 31, 23, 59, 59, "9999-12-31T23:59:59"}, {2024, 3, 1, 6, 7, 8, "2024-03-01T06:07:08"}};
    for (const Case& c : cases) {
        const DateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(t.ToString(), c.text);
        EXPECT_EQ(t.Year(), c.y);
        EXPECT_EQ(t.Month(), c.mo);
        EXPECT_EQ(t.Day(), c.d);
        EXPECT_EQ(t.Hour(), c.h);
        EXPECT_EQ(t.Minute(), c.mi);
        EXPECT_EQ(t.Second(), c.s);
    }
    EXPECT_EQ(DateTime(), DateTime(1, 1, 1, 0, 0, 0));
    // Crosses the epoch backwards, then adds a fraction: the text gains six fractional digits
    // here, while the whole-second cases above print none.
    EXPECT_EQ(DateTime(1970, 1, 1, 0, 0, 0).AddSeconds(-1).AddMicroseconds(250).ToString(),
              "1969-12-31T23:59:59.000250");
}

TEST(DateTimeTest, OutOfCalendarIsOutOfRange) {
    // The unary plus turns each lambda into a plain function pointer, giving the braced list one
    // element type. The last entry adds the largest 64-bit count, which must throw rather than
    // wrap round.
    for (auto make : {+[] { DateTime(2001, 2, 29, 0, 0, 0); }, +[] { DateTime(0, 1, 1, 0, 0, 0); },
                      +[] { DateTime(10000, 1, 1, 0, 0, 0); }, +[] { DateTime(2000, 13, 1, 0, 0, 0); },
                      +[] { DateTime(2000, 1, 1, 24, 0, 0); }, +[] { DateTime().AddSeconds(-1); },
                      +[] { DateTime(9999, 12, 31, 23, 59, 59).AddSeconds(1); },
                      +[] { DateTime().AddSeconds(9223372036854775807LL); }})
        EXPECT_THROW(make(), std::out_of_range);
}

TEST(DateTimeTest, ZoneConversionsAndMarkings) {
    // POSIX offsets count westwards, so JST-9 means nine hours ahead of UTC: 00:01:40 becomes
    // 09:01:40.
    setenv("TZ", "JST-9", 1);
    tzset();
    const DateTime utc(1970, 1, 1, 0, 1, 40, DateTimeKind::Utc);
    EXPECT_EQ(utc.ToLocalTime(), DateTime(1970, 1, 1, 9, 1, 40, DateTimeKind::Local));
    EXPECT_EQ(utc.ToLocalTime().ToUniversalTime(), utc);
    EXPECT_EQ(utc.ToUniversalTime(), utc);
    EXPECT_NE(utc, utc.WithKind(DateTimeKind::Local));
    EXPECT_EQ((utc.WithKind(DateTimeKind::Local) - utc).count(), 0);  // arithmetic ignores the marking
    EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
    unsetenv("TZ");
    tzset();
}

}  // namespace

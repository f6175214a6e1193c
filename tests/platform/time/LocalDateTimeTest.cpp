// Local calendar readings: the round-trip text in several zones, reading it back, calendar arithmetic across a
// daylight-saving change, and the fixed calendar clock.
#include <gtest/gtest.h>

#include <string>

#include "platform/time/LocalDateTime.h"
#include "platform/time/WallClock.h"
#include "support/ZoneScope.h"

namespace qb {
namespace {

using test::ZoneScope;

// 2024-05-01 10:00:00 UTC.
constexpr std::int64_t kMay1At10Utc = 1714557600000;

// The last field is the fraction of a second in units of 100 ns; half a second is 5'000'000, as in
// a case below.
LocalDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return {y, mo, d, h, mi, s, 0}; }

TEST(LocalDateTimeTest, TheRoundTripTextCarriesTheZonesOffset) {
    struct Case {
        // In this POSIX notation the sign counts hours west of Greenwich, the reverse of the
        // printed offset: ICT-7 is written as +07:00. The EST5EDT rule has daylight time in force
        // on 1 May, hence -04:00 and not -05:00.
        const char* zone;
        const char* text;  // the reading of kMay1At10Utc
    } cases[] = {
        {"UTC0", "2024-05-01T10:00:00.0000000+00:00"},
        {"ICT-7", "2024-05-01T17:00:00.0000000+07:00"},
        {"EST5EDT,M3.2.0,M11.1.0", "2024-05-01T06:00:00.0000000-04:00"},
        {"IST-5:30", "2024-05-01T15:30:00.0000000+05:30"},
    };
    for (const Case& c : cases) {
        // Must be in place before any conversion, since the readings below depend on the current
        // zone.
        ZoneScope zone(c.zone);
        const LocalDateTime local = LocalDateTime::FromUnixMilliseconds(kMay1At10Utc);
        EXPECT_EQ(local.ToRoundTripString(), c.text) << c.zone;
        EXPECT_EQ(local.ToUnixMilliseconds(), kMay1At10Utc) << c.zone;
        auto back = LocalDateTime::ParseRoundTrip(c.text);
        ASSERT_TRUE(back) << c.zone;
        EXPECT_EQ(*back, local) << c.zone;
    }
}

// A text with an offset names an instant and is converted: 06:00 at -04:00 is 10:00 UTC, which is
// 17:00 at +07:00. A text without one is taken as it stands.
TEST(LocalDateTimeTest, ATextFromAnotherZoneReadsAsThisZonesTime) {
    ZoneScope zone("ICT-7");
    struct Case {
        const char* text;
        LocalDateTime local;
    } cases[] = {
        {"2024-05-01T10:00:00.0000000+00:00", At(2024, 5, 1, 17)},
        {"2024-05-01T10:00:00Z", At(2024, 5, 1, 17)},
        {"2024-05-01T06:00:00.0000000-04:00", At(2024, 5, 1, 17)},
        {"2024-05-01T23:30:00.5+07:00", {2024, 5, 1, 23, 30, 0, 5'000'000}},
        {"2024-05-01T08:15:00", At(2024, 5, 1, 8, 15)},  // no zone: already local
    };
    for (const Case& c : cases) {
        auto read = LocalDateTime::ParseRoundTrip(c.text);
        ASSERT_TRUE(read) << c.text;
        EXPECT_EQ(*read, c.local) << c.text;
    }
    // Fields must be real calendar values, so 30 February and hour 24 fail. The form is strict as
    // well: at most seven fraction digits and at least one after a dot, two digits for the
    // offset's hour, a T before the time and nothing after the zone.
    for (const char* bad : {"", "2024-05-01", "2024-13-01T10:00:00Z", "2024-02-30T10:00:00Z", "2024-05-01T24:00:00Z",
                            "2024-05-01T10:00:00.12345678Z", "2024-05-01T10:00:00+7:00", "2024-05-01T10:00:00Zjunk",
                            "2024-05-01 10:00:00Z", "2024-05-01T10:00:00.Z"})
        EXPECT_FALSE(LocalDateTime::ParseRoundTrip(bad)) << bad;
}

TEST(LocalDateTimeTest, AdditionsMoveTheCalendarAcrossADaylightSavingChange) {
    // Central Europe: the clocks go from 02:00 to 03:00 on 2024-03-31.
    ZoneScope zone("CET-1CEST,M3.5.0,M10.5.0/3");
    const LocalDateTime midnight = At(2024, 3, 30);
    // The additions work on calendar fields, not on elapsed time, so the skipped hour does not
    // push the result to 21:00.
    const LocalDateTime fire = midnight.AddDays(1).AddHours(20);
    EXPECT_EQ(fire, At(2024, 3, 31, 20));
    EXPECT_EQ(midnight.ToRoundTripString(), "2024-03-30T00:00:00.0000000+01:00");
    EXPECT_EQ(fire.ToRoundTripString(), "2024-03-31T20:00:00.0000000+02:00");
    // The offset grows from +01:00 to +02:00 between the two readings, so 44 calendar hours are 43
    // real ones.
    EXPECT_EQ(fire.ToUnixMilliseconds() - midnight.ToUnixMilliseconds(), (24 + 20 - 1) * 3600'000LL)
        << "an hour less is lived through than the calendar says";
}

TEST(LocalDateTimeTest, AdditionsCarryOverAndStayInTheCalendarsRange) {
    EXPECT_EQ(At(2024, 2, 28).AddDays(1), At(2024, 2, 29));
    EXPECT_EQ(At(2024, 12, 31, 23, 59, 59).AddSeconds(1), At(2025, 1, 1));
    EXPECT_EQ(At(2024, 3, 1).AddHours(-1), At(2024, 2, 29, 23));
    // 90 days given in minutes: 30 lead to 31 May, 30 more to 30 June and the last 30 to 30 July.
    EXPECT_EQ(At(2024, 5, 1).AddMinutes(90 * 24 * 60), At(2024, 7, 30));
    // Huge amounts stop at the ends of the calendar, years 1 and 9999, instead of overflowing.
    EXPECT_EQ(At(2024, 5, 1).AddDays(INT64_MAX).year, 9999);
    EXPECT_EQ(At(2024, 5, 1).AddDays(INT64_MIN), At(1, 1, 1));
    EXPECT_EQ(At(2024, 5, 1, 17, 3, 4).Date(), At(2024, 5, 1));
}

TEST(LocalDateTimeTest, NowReadsTheFixedCalendarClock) {
    ZoneScope zone("ICT-7");
    // The fixed time is global state. It has to be handed back with UseSystem at the end, or later
    // tests would read a stopped clock.
    WallClock::SetFixed(kMay1At10Utc);
    EXPECT_EQ(LocalDateTime::Now(), At(2024, 5, 1, 17));
    WallClock::Advance(3600'000);
    EXPECT_EQ(LocalDateTime::Now(), At(2024, 5, 1, 18));
    WallClock::UseSystem();
    EXPECT_FALSE(WallClock::IsFixed());
}

}  // namespace
}  // namespace qb

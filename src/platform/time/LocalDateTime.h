// LocalDateTime: a calendar date and time of day in the device's time zone (the C library's zone, TZ), to the
// 100-nanosecond tick, with the calendar arithmetic and the round-trip text that scheduled notifications use.
//
//   LocalDateTime now = LocalDateTime::Now();                 WallClock's reading in the zone
//   LocalDateTime fire = now.Date().AddDays(1).AddHours(20);  tomorrow 20:00, whatever the zone does between
//   fire.ToRoundTripString()                                  "2024-03-31T20:00:00.0000000+02:00"
//   LocalDateTime::ParseRoundTrip(text)                       that text back as local time, or nothing
//
// The fields are a plain calendar reading: comparison and the Add* calls work on them as they stand, so
// 00:00 plus 20 hours is 20:00 also on the day the clocks change (the span lived through is then 19 or 21 h).
// Only ToUnixMilliseconds, UtcOffsetMinutes and the round-trip text ask the zone. A reading the zone skips (the
// hour clocks jump over) names the instant the C library's mktime gives it (one hour on); a reading the zone
// passes twice names the first. Years run from 1 to 9999; the Add* results are clamped to that range.
// A value type; copy freely.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qb {

struct LocalDateTime {
    static constexpr int TicksPerSecond = 10'000'000;

    int year = 1970;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59
    int ticks = 0;   // 0..9'999'999, 100 ns each

    static LocalDateTime Now();
    static LocalDateTime FromUnixMilliseconds(std::int64_t unixMilliseconds);
    // The instant the reading names in the zone (see the top of this file).
    std::int64_t ToUnixMilliseconds() const;
    // The zone's offset from UTC at that instant, in minutes (east positive).
    int UtcOffsetMinutes() const;

    // The same day at 00:00:00.
    LocalDateTime Date() const;
    LocalDateTime AddDays(std::int64_t days) const;
    LocalDateTime AddHours(std::int64_t hours) const;
    LocalDateTime AddMinutes(std::int64_t minutes) const;
    LocalDateTime AddSeconds(std::int64_t seconds) const;

    // ISO 8601 with seven fractional digits and the zone's offset: "yyyy-MM-ddTHH:mm:ss.fffffff+hh:mm".
    std::string ToRoundTripString() const;
    // An ISO 8601 date and time ("T" between, 0 to 7 fractional digits), followed by "Z", an offset "+hh:mm" /
    // "-hh:mm", or nothing (then already local); converted to this zone's reading. Nothing for any other text.
    static std::optional<LocalDateTime> ParseRoundTrip(std::string_view text);

    // Whether the fields form a real date and time of day.
    bool IsValid() const;

    friend auto operator<=>(const LocalDateTime&, const LocalDateTime&) = default;
};

}  // namespace qb

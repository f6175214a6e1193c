// DateTime: a plain calendar date and time of day to the millisecond, with a marker of the zone it was read in.
//
//   DateTime::FromUnixMilliseconds(ms, kind)   1970-01-01 00:00 plus `ms` milliseconds; clamped to Min..Max
//   DateTime::UtcNow() / LocalNow()            the clock now, as UTC or as the device's local calendar time
//   ToUnixMilliseconds()                       the fields read as if they were UTC (the marker plays no part)
//   Date()                                     the same day at 00:00:00.000, same marker
//   IsValid()                                  whether the fields form a real date and time of day
//
// The marker is information only: comparison, equality and arithmetic use the fields as they stand, so a local
// 10:00 equals a UTC 10:00. Years run from 1 to 9999. A value type; copy freely.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace quorble {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

struct DateTime {
    // Unix milliseconds of 0001-01-01 00:00:00.000 and of 9999-12-31 23:59:59.999.
    static constexpr std::int64_t MinUnixMilliseconds = -62135596800000;
    static constexpr std::int64_t MaxUnixMilliseconds = 253402300799999;

    int year = 1970;
    int month = 1;        // 1..12
    int day = 1;          // 1..31
    int hour = 0;         // 0..23
    int minute = 0;       // 0..59
    int second = 0;       // 0..59
    int millisecond = 0;  // 0..999
    DateTimeKind kind = DateTimeKind::Unspecified;

    // Values outside Min..MaxUnixMilliseconds are clamped to the nearest end.
    static DateTime FromUnixMilliseconds(std::int64_t unixMilliseconds, DateTimeKind kind = DateTimeKind::Utc);
    static DateTime UtcNow();
    // The device's local calendar time now (the zone of the C library's localtime), marked Local.
    static DateTime LocalNow();

    // Fields outside their ranges roll over into the next larger unit (month 13 is January of the next year).
    std::int64_t ToUnixMilliseconds() const;
    DateTime Date() const;
    bool IsValid() const;
    // "yyyy-MM-dd HH:mm:ss.fff" followed by " UTC" or " local" when marked.
    std::string ToString() const;

    friend bool operator==(const DateTime& a, const DateTime& b) { return (a <=> b) == std::strong_ordering::equal; }
    friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b);
};

}  // namespace quorble

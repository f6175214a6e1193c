// Local calendar readings: calendar arithmetic on a tick count, the zone through the C library.
#include "platform/time/LocalDateTime.h"

#include <cstdio>
#include <ctime>

#include "platform/time/WallClock.h"

namespace qb {
namespace {

// Widened to 64 bits here because a day has 864'000'000'000 ticks, more than an int holds.
constexpr std::int64_t kTicksPerSecond = LocalDateTime::TicksPerSecond;
constexpr std::int64_t kTicksPerDay = kTicksPerSecond * 86'400;
// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t UnixEpochDays = 719'162;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
constexpr std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // January and February count as the end of the previous year, which puts the leap day last in
    // the shifted year.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are moved down first: -1 gives era -1, not
    // 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Day of the year counted from March 1, which is 0; February 29 is 337 + 29 - 1 = 365.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the shifted year is 1969: era 4, yoe 369, doy 306, doe 135'080. Then 584'388
    // + 135'080 - 719'468 = 0.
    return era * 146'097 + doe - 719'468;
}

// The inverse of DaysFromCivil, working in the same 400-year eras of 146'097 days and years that
// start in March.
void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719'468;
    const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const std::int64_t doe = z - era * 146'097;
    // The corrections take out leap days before dividing by 365. On an era's last day, 146'096,
    // they give 145'999 / 365 = 399; without the final term the result would be 400, a year
    // outside the era.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months are numbered from March = 0. Day 306 gives mp 10, which becomes January, and 306 -
    // 306 + 1 = day 1.
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February get back the year that the March-based count took from them.
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1..12, as it indexes the table unchecked.
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Ticks since 0001-01-01 00:00 of the reading, and back.
std::int64_t ToTicks(const LocalDateTime& t) {
    // Adding UnixEpochDays moves the zero from 1970-01-01 to 0001-01-01, so valid readings give
    // ticks of zero or more.
    const std::int64_t days = DaysFromCivil(t.year, t.month, t.day) + UnixEpochDays;
    return days * kTicksPerDay + ((t.hour * 60 + t.minute) * 60 + t.second) * kTicksPerSecond + t.ticks;
}

// One tick before the day after 9999-12-31 would begin, that is 23:59:59.9999999 on the last day.
constexpr std::int64_t MaxTicks = (DaysFromCivil(9999, 12, 31) + UnixEpochDays + 1) * kTicksPerDay - 1;

LocalDateTime FromTicks(std::int64_t ticks) {
    // Clamping first also keeps the remainders below from going negative.
    if (ticks < 0) ticks = 0;
    if (ticks > MaxTicks) ticks = MaxTicks;
    LocalDateTime t;
    CivilFromDays(ticks / kTicksPerDay - UnixEpochDays, t.year, t.month, t.day);
    std::int64_t rest = ticks % kTicksPerDay;
    t.ticks = static_cast<int>(rest % kTicksPerSecond);
    rest /= kTicksPerSecond;
    // With 72'305 seconds left this gives second 5, minute 1205 % 60 = 5 and hour 20.
    t.second = static_cast<int>(rest % 60);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.hour = static_cast<int>(rest / 3600);
    return t;
}

// Adds `count` units of `unitTicks`, clamped to the range of readings.
LocalDateTime Add(const LocalDateTime& t, std::int64_t count, std::int64_t unitTicks) {
    // The product is formed in 128 bits because a count of about 10.7 million days already exceeds
    // 64 bits in ticks. The sum is narrowed only after both range checks.
    const __int128 sum = static_cast<__int128>(ToTicks(t)) + static_cast<__int128>(count) * unitTicks;
    if (sum < 0) return FromTicks(0);
    if (sum > MaxTicks) return FromTicks(MaxTicks);
    return FromTicks(static_cast<std::int64_t>(sum));
}

// Rounds toward negative infinity where plain division rounds toward zero: -1 / 1000 is 0 with
// remainder -1, and the differing signs subtract one, giving -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// Parses exactly `digits` decimal digits at `pos`.
bool Digits(std::string_view text, std::size_t& pos, int digits, int& value) {
    // On failure pos stays where it was, but value may already hold part of the number.
    if (pos + static_cast<std::size_t>(digits) > text.size()) return false;
    value = 0;
    for (int i = 0; i < digits; ++i) {
        const char c = text[pos + static_cast<std::size_t>(i)];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pos += static_cast<std::size_t>(digits);
    return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

LocalDateTime LocalDateTime::Now() { return FromUnixMilliseconds(WallClock::NowUnixMilliseconds()); }

LocalDateTime LocalDateTime::FromUnixMilliseconds(std::int64_t unixMilliseconds) {
    // Flooring keeps the milliseconds in 0..999 before 1970 too: -1 ms becomes second -1 and 999
    // ms.
    const std::time_t seconds = static_cast<std::time_t>(FloorDiv(unixMilliseconds, 1000));
    const int milliseconds = static_cast<int>(unixMilliseconds - FloorDiv(unixMilliseconds, 1000) * 1000);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) {
        // Beyond what the C library reads: the instant as UTC, clamped.
        return FromTicks((FloorDiv(unixMilliseconds, 1000) + UnixEpochDays * 86'400) * kTicksPerSecond);
    }
    LocalDateTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    // The C library may report second 60 for a leap second, which IsValid would reject.
    t.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    t.ticks = milliseconds * 10'000;
    // A year outside the range replaces the whole reading with the first or last one, not just its
    // year.
    if (t.year < 1 || t.year > 9999) return FromTicks(t.year < 1 ? 0 : MaxTicks);
    return t;
}

std::int64_t LocalDateTime::ToUnixMilliseconds() const {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A negative value leaves it to mktime to work out whether daylight saving time applies on
    // that date.
    local.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&local);
    // Ticks below the millisecond are dropped: 1'234'567 ticks count as 123 ms.
    return static_cast<std::int64_t>(seconds) * 1000 + ticks / 10'000;
}

int LocalDateTime::UtcOffsetMinutes() const {
    // The offset depends on the date, so the reading is turned into an instant and read back in
    // the zone. An offset of 7200 seconds gives 120.
    const std::time_t seconds = static_cast<std::time_t>(FloorDiv(ToUnixMilliseconds(), 1000));
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) return 0;
    return static_cast<int>(local.tm_gmtoff / 60);
}

LocalDateTime LocalDateTime::Date() const {
    LocalDateTime t = *this;
    t.hour = t.minute = t.second = t.ticks = 0;
    return t;
}

LocalDateTime LocalDateTime::AddDays(std::int64_t days) const { return Add(*this, days, kTicksPerDay); }

LocalDateTime LocalDateTime::AddHours(std::int64_t hours) const { return Add(*this, hours, kTicksPerSecond * 3600); }

LocalDateTime LocalDateTime::AddMinutes(std::int64_t minutes) const {
    return Add(*this, minutes, kTicksPerSecond * 60);
}

LocalDateTime LocalDateTime::AddSeconds(std::int64_t seconds) const { return Add(*this, seconds, kTicksPerSecond); }

std::string LocalDateTime::ToRoundTripString() const {
    const int offset = UtcOffsetMinutes();
    // The sign is printed separately, so hours and minutes are split from the absolute value: -210
    // becomes "-03:30".
    const int magnitude = offset < 0 ? -offset : offset;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%07d%c%02d:%02d", year, month, day, hour, minute,
                  second, ticks, offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return text;
}

std::optional<LocalDateTime> LocalDateTime::ParseRoundTrip(std::string_view text) {
    LocalDateTime t;
    std::size_t pos = 0;
    // Widths are fixed, so "2024-1-5" fails, and the seconds are required.
    if (!Digits(text, pos, 4, t.year) || !Expect(text, pos, '-') || !Digits(text, pos, 2, t.month) ||
        !Expect(text, pos, '-') || !Digits(text, pos, 2, t.day) || !Expect(text, pos, 'T') ||
        !Digits(text, pos, 2, t.hour) || !Expect(text, pos, ':') || !Digits(text, pos, 2, t.minute) ||
        !Expect(text, pos, ':') || !Digits(text, pos, 2, t.second))
        return std::nullopt;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        int digits = 0;
        // Each digit is worth a tenth of the one before, so short fractions need no padding: ".25"
        // adds 2'000'000 and then 500'000 ticks. An eighth digit is refused, not rounded.
        int scale = kTicksPerSecond;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            if (++digits > 7) return std::nullopt;
            scale /= 10;
            t.ticks += (text[pos] - '0') * scale;
            ++pos;
        }
        if (digits == 0) return std::nullopt;
    }
    // Checked before the conversion below, because ToTicks does not test its fields; "2023-02-29"
    // stops here.
    if (!t.IsValid()) return std::nullopt;
    if (pos == text.size()) return t;  // no zone: already a local reading

    int offsetMinutes = 0;
    if (text[pos] == 'Z') {
        ++pos;
    } else if (text[pos] == '+' || text[pos] == '-') {
        const int sign = text[pos] == '-' ? -1 : 1;
        ++pos;
        int hours = 0;
        int minutes = 0;
        if (!Digits(text, pos, 2, hours) || !Expect(text, pos, ':') || !Digits(text, pos, 2, minutes) || hours > 14 ||
            minutes > 59)
            return std::nullopt;
        // The sign covers the minutes as well: "-03:30" is -210, not -150.
        offsetMinutes = sign * (hours * 60 + minutes);
    } else {
        return std::nullopt;
    }
    if (pos != text.size()) return std::nullopt;
    // The instant the text names, then this zone's reading of it (the ticks below the millisecond kept).
    const std::int64_t utcTicks = ToTicks(t) - static_cast<std::int64_t>(offsetMinutes) * 60 * kTicksPerSecond;
    // With the offset already subtracted, 12:00+02:00 is counted here as 10:00 UTC, in ticks from
    // 1970.
    const std::int64_t unixTicks = utcTicks - UnixEpochDays * kTicksPerDay;
    // FromUnixMilliseconds takes whole milliseconds, so the instant is floored to one and the
    // remaining 0..9'999 ticks are added afterwards: a fraction of 1'234'567 ticks passes as 123
    // ms and gets 4'567 back.
    LocalDateTime local = FromUnixMilliseconds(FloorDiv(unixTicks, 10'000));
    local.ticks += static_cast<int>(unixTicks - FloorDiv(unixTicks, 10'000) * 10'000);
    return local;
}

bool LocalDateTime::IsValid() const {
    // The month is tested before DaysInMonth is called, which keeps its table index in range.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
           hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 && ticks >= 0 &&
           ticks < kTicksPerSecond;
}

}  // namespace qb

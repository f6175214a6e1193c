// Calendar arithmetic for DateTime, on std::chrono's civil calendar.
#include "core/DateTime.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <tuple>

#include "platform/base/Format.h"

namespace quorble {
namespace {

using namespace std::chrono;

// Converts between milliseconds since the Unix epoch and separate calendar fields, and checks,
// prints and orders those fields. FromUnixMilliseconds and ToUnixMilliseconds undo each other
// within the clamped range; UtcNow uses the first, while LocalNow takes its fields from the C
// library's time zone rules. The kind is only a label: neither conversion shifts by a zone, so a
// Local value turned into milliseconds gives its wall clock read as UTC.
constexpr std::int64_t MillisecondsPerDay = 86'400'000;

// Rounds down where C++ division rounds toward zero, so times before 1970 land in the right day:
// -1 ms is day -1, not day 0. b must not be zero.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int64_t NowUnixMilliseconds() {
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

DateTime DateTime::FromUnixMilliseconds(std::int64_t unixMilliseconds, DateTimeKind kind) {
    std::int64_t ms = std::clamp(unixMilliseconds, MinUnixMilliseconds, MaxUnixMilliseconds);
    std::int64_t dayCount = FloorDiv(ms, MillisecondsPerDay);
    // Never negative, thanks to the floored day: for -1 ms it is 86,399,999, which splits into
    // 23:59:59.999 on 31 December 1969.
    std::int64_t inDay = ms - dayCount * MillisecondsPerDay;
    year_month_day ymd{sys_days{days{dayCount}}};
    DateTime result;
    result.year = static_cast<int>(ymd.year());
    result.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    result.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    result.hour = static_cast<int>(inDay / 3'600'000);
    result.minute = static_cast<int>(inDay / 60'000 % 60);
    result.second = static_cast<int>(inDay / 1000 % 60);
    result.millisecond = static_cast<int>(inDay % 1000);
    result.kind = kind;
    return result;
}

DateTime DateTime::UtcNow() { return FromUnixMilliseconds(NowUnixMilliseconds(), DateTimeKind::Utc); }

DateTime DateTime::LocalNow() {
    std::int64_t nowMs = NowUnixMilliseconds();
    std::time_t seconds = static_cast<std::time_t>(FloorDiv(nowMs, 1000));
    // Read the zone again each time: the device may have moved to another zone while running.
    tzset();
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) {
        // No zone information at all: the best local time we can give is UTC's.
        return FromUnixMilliseconds(nowMs, DateTimeKind::Local);
    }
    DateTime result;
    result.year = local.tm_year + 1900;
    result.month = local.tm_mon + 1;
    result.day = local.tm_mday;
    result.hour = local.tm_hour;
    result.minute = local.tm_min;
    // A leap second (tm_sec 60) is folded into 59 so the value stays valid.
    result.second = std::min(local.tm_sec, 59);
    // Taken from the same clock reading as the seconds, so the two cannot disagree across a second
    // boundary.
    result.millisecond = static_cast<int>(nowMs - FloorDiv(nowMs, 1000) * 1000);
    result.kind = DateTimeKind::Local;
    return result;
}

std::int64_t DateTime::ToUnixMilliseconds() const {
    // Months are normalised first so that month 0 or 13 rolls into the neighbouring year.
    std::int64_t monthIndex = static_cast<std::int64_t>(year) * 12 + (month - 1);
    // Month 0 of 2024 gives index 24287, so year 2023 and month 12.
    std::int64_t y = FloorDiv(monthIndex, 12);
    std::int64_t m = monthIndex - y * 12 + 1;
    // std::chrono::year holds no more than this range; m is already worked out, so the clamp does
    // not disturb it.
    y = std::clamp<std::int64_t>(y, -32767, 32767);
    sys_days first{year_month_day{std::chrono::year{static_cast<int>(y)}, std::chrono::month{static_cast<unsigned>(m)},
                                  std::chrono::day{1}}};
    // The day is added as a count, so 30 February 2023 becomes 2 March instead of failing.
    std::int64_t dayCount = first.time_since_epoch().count() + (static_cast<std::int64_t>(day) - 1);
    return dayCount * MillisecondsPerDay + static_cast<std::int64_t>(hour) * 3'600'000 +
           static_cast<std::int64_t>(minute) * 60'000 + static_cast<std::int64_t>(second) * 1000 + millisecond;
}

DateTime DateTime::Date() const {
    DateTime result = *this;
    result.hour = 0;
    result.minute = 0;
    result.second = 0;
    result.millisecond = 0;
    return result;
}

bool DateTime::IsValid() const {
    if (year < 1 || year > 9999) return false;
    if (month < 1 || month > 12 || day < 1) return false;
    // std::chrono::day is only sure to hold values up to 255, so a larger day could turn into a
    // valid one; 255 itself is invalid in every month.
    year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                       std::chrono::day{static_cast<unsigned>(std::min(day, 255))}};
    if (!ymd.ok()) return false;
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 && millisecond >= 0 &&
           millisecond < 1000;
}

std::string DateTime::ToString() const {
    std::string text = qb::Format("{0:0000}-{1:00}-{2:00} {3:00}:{4:00}:{5:00}.{6:000}", year, month, day, hour, minute,
                                  second, millisecond);
    if (kind == DateTimeKind::Utc) text += " UTC";
    if (kind == DateTimeKind::Local) text += " local";
    return text;
}

// Compares the fields as they stand and ignores the kind: 32 January sorts before 1 February of
// the same year, though both give the same milliseconds.
std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
    return std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second, a.millisecond) <=>
           std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second, b.millisecond);
}

}  // namespace quorble

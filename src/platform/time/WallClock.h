// WallClock: the calendar clock (Unix milliseconds, UTC), for what happens at a date and time rather than after
// a span of frame time: scheduled notifications and their fire times.
//
//   std::int64_t now = WallClock::NowUnixMilliseconds();   the system clock, unless fixed
//   WallClock::SetFixed(ms); WallClock::Advance(3600'000);  tests: a clock that moves only when told
//   WallClock::UseSystem();                                 back to the system clock
//
// Process-wide; main thread only.
#pragma once

#include <cstdint>

namespace qb {

class WallClock {
public:
    static std::int64_t NowUnixMilliseconds();
    static void SetFixed(std::int64_t unixMilliseconds);
    // Moves a fixed clock on (a system clock is fixed at its current reading first).
    static void Advance(std::int64_t milliseconds);
    static void UseSystem();
    static bool IsFixed();
};

}  // namespace qb

// The calendar clock: the system's, or a fixed one for tests.
#include "platform/time/WallClock.h"

#include <chrono>
#include <optional>

namespace qb {
namespace {

// Holds one process-wide optional reading: while it is set, the clock reports that value and
// stands still; while it is empty, readings come from the system clock.
std::optional<std::int64_t>& Fixed() {
    static std::optional<std::int64_t> fixed;
    return fixed;
}

std::int64_t SystemNow() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::int64_t WallClock::NowUnixMilliseconds() { return Fixed() ? *Fixed() : SystemNow(); }

void WallClock::SetFixed(std::int64_t unixMilliseconds) { Fixed() = unixMilliseconds; }

// With the clock fixed at 1000, Advance(500) stores 1500; a negative argument moves it back.
void WallClock::Advance(std::int64_t milliseconds) { Fixed() = NowUnixMilliseconds() + milliseconds; }

void WallClock::UseSystem() { Fixed().reset(); }

bool WallClock::IsFixed() { return Fixed().has_value(); }

}  // namespace qb

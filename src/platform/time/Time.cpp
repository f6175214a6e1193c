// Game and real time.
#include "platform/time/Time.h"

#include <algorithm>
#include <chrono>

namespace qb {
namespace {

// Keeps one process-wide TimeState and answers the Time getters from it. Running times are stored
// as doubles and narrowed to float only on return. While inFixedStep is set, DeltaTime and
// TimeSinceStart switch to the fixed-step values. RealtimeSinceStartup reads the clock at the
// moment of the call, while the other getters return stored values.
double SteadySeconds() {
    using namespace std::chrono;
    // The steady clock never goes backwards, so changes to the system's date or time do not
    // disturb it.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

RealClock::RealClock() : start_(SteadySeconds()) {}
double RealClock::Now() const { return SteadySeconds() - start_; }

TimeState& TimeState::Current() {
    static TimeState state;
    return state;
}

// Starts from a fresh TimeState, so the time scale, fixed step and target frame rate also fall
// back to their defaults. The clock is kept as a plain pointer and not owned: it must outlive its
// use here. With a null clock both real-time marks are 0.
void TimeState::Reset(const Clock* newClock) {
    *this = TimeState{};
    clock = newClock;
    startReal = clock ? clock->Now() : 0;
    lastFrameReal = startReal;
}

float Time::DeltaTime() {
    const TimeState& s = TimeState::Current();
    return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime;
}
float Time::UnscaledDeltaTime() { return TimeState::Current().unscaledDeltaTime; }
float Time::TimeSinceStart() {
    const TimeState& s = TimeState::Current();
    return static_cast<float>(s.inFixedStep ? s.fixedTime : s.time);
}
float Time::UnscaledTime() { return static_cast<float>(TimeState::Current().unscaledTime); }
float Time::RealtimeSinceStartup() {
    const TimeState& s = TimeState::Current();
    // Before a Reset with a clock there is nothing to read, so the answer is 0.
    return s.clock ? static_cast<float>(s.clock->Now() - s.startReal) : 0.0f;
}
float Time::FixedDeltaTime() { return TimeState::Current().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
    // NaN fails this comparison too, so it is refused like 0 and negative values.
    if (seconds > 0) TimeState::Current().fixedDeltaTime = seconds;
}
float Time::FixedTime() { return static_cast<float>(TimeState::Current().fixedTime); }
float Time::TimeScale() { return TimeState::Current().timeScale; }
// The argument order matters for NaN: std::max returns its first argument when the comparison
// fails, giving 0.
void Time::SetTimeScale(float scale) { TimeState::Current().timeScale = std::max(0.0f, scale); }
std::int64_t Time::FrameCount() { return TimeState::Current().frameCount; }
int Time::TargetFrameRate() { return TimeState::Current().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { TimeState::Current().targetFrameRate = fps; }
bool Time::InFixedStep() { return TimeState::Current().inFixedStep; }

}  // namespace qb

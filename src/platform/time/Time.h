// Game time and real time for the frame loop.
//
// Game time is real time multiplied by the time scale; fixed steps advance game time in steps of
// FixedDeltaTime (0.02 s), never more than MaximumDeltaTime of game time per frame. The engine's frame loop is
// the only writer (through TimeState); everything else reads through Time.
//
// Clocks: RealClock reads the monotonic system clock (the app); ManualClock moves only when told (tests).
#pragma once

#include <cstdint>

namespace qb {

// A source of real time in seconds since an arbitrary start.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
};

class RealClock final : public Clock {
public:
    RealClock();
    double Now() const override;

private:
    double start_;
};

class ManualClock final : public Clock {
public:
    double Now() const override { return now_; }
    void Advance(double seconds) { now_ += seconds; }

private:
    double now_ = 0;
};

// Read-only view of the current frame's times.
class Time {
public:
    static float DeltaTime();                      // game seconds this frame (FixedDeltaTime inside fixed hooks)
    static float UnscaledDeltaTime();              // real seconds this frame
    static float TimeSinceStart();                 // game seconds since the engine started (at this frame's start)
    static float UnscaledTime();                   // real seconds since the engine started
    static float RealtimeSinceStartup();           // real seconds, read from the clock now
    static float FixedDeltaTime();                 // 0.02 unless changed
    static void SetFixedDeltaTime(float seconds);  // values of 0 or less are refused (kept as they were)
    static float FixedTime();                      // game seconds at the current fixed step
    static float TimeScale();
    static void SetTimeScale(float scale);  // negative values are clamped to 0
    static std::int64_t FrameCount();       // frames completed before this one
    static int TargetFrameRate();           // -1: as fast as possible
    static void SetTargetFrameRate(int fps);
    static bool InFixedStep();
};

// The engine's writable time state; one per process, reset by the engine.
struct TimeState {
    const Clock* clock = nullptr;
    double startReal = 0;
    double lastFrameReal = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    double fixedAccumulator = 0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    float timeScale = 1;
    std::int64_t frameCount = 0;
    int targetFrameRate = -1;
    bool inFixedStep = false;
    bool inFrame = false;  // between the start and the end of Engine::Frame

    // The index of the frame running now, or of the last one when called between frames.
    std::int64_t FrameIndex() const { return inFrame ? frameCount : frameCount - 1; }

    static TimeState& Current();
    void Reset(const Clock* newClock);
};

}  // namespace qb

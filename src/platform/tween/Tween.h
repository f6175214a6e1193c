// Tween handles: what Tweens::* give back, to set a tween up, query it and kill it.
//
//   Tween t = Tweens::Move(transform, {0, 2, 0}, 0.5f).SetEase(Ease::OutBack).SetDelay(0.1f);
//   t.OnComplete([] { ... });
//   t.Kill();                      // safe at any time, also after the tween ended
//   co_await t.AsTask();           // resumes when the tween completes or is killed
//
// A handle is a generational id, never a pointer: once the tween is killed (by Kill, by completing with
// auto-kill on, or because its target was destroyed) every handle to it reads as dead (IsValid() false),
// even after its slot is reused by a new tween, and every call on it does nothing. Hold handles freely.
//
// Set a tween up in the call that makes it: it first advances in the engine's Tweens stage of the next
// frame (a tween made during a frame's hooks advances in that frame's stage). Delay, relative and
// speed-based settings are read when the tween starts (its first update after the delay); ease, loops and
// callbacks may change later. Defaults: ease OutQuad (Linear for sequences), no delay, 1 loop, not
// relative, duration in seconds, auto-kill on, game time. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/tasks/Task.h"
#include "platform/tween/Ease.h"

namespace qb {

class Object;
class Transform;
class Tween;
class Sequence;

enum class LoopType {
    Restart,  // each loop starts again from the start value
    Yoyo,     // every second loop plays backwards
};

// The id behind a handle; a zero generation is the null tween.
struct TweenId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    bool IsNull() const { return generation == 0; }
    friend bool operator==(TweenId, TweenId) = default;
};

// The settings and queries that tweens and sequences share; the setters return the handle for chaining.
template <typename Self>
class BasicTween {
public:
    Self& SetEase(Ease ease);
    // Seconds to wait before the first loop (not between loops). Read at the start.
    Self& SetDelay(float seconds);
    // Number of loops; -1 loops for ever (until killed). 0 counts as 1.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart);
    // The end value is an offset from the start value (a rotation's: angles added). Read at the start.
    Self& SetRelative(bool relative = true);
    // The duration is a speed in units (degrees for rotations) per second. Read at the start.
    Self& SetSpeedBased(bool speedBased = true);
    // Off: a completed tween stays valid (and idle) until killed. On by default.
    Self& SetAutoKill(bool autoKill);
    // True: advances by real time, so it runs at any time scale (also 0). False (default): game time.
    Self& SetUpdate(bool independentOfTimeScale);
    // Ties the tween to an object: killed quietly once the object is destroyed, and found by Tweens::Kill.
    Self& SetTarget(const Object& target);
    Self& SetTarget(const Transform& target);  // its game object
    // Any address to find the tween by with Tweens::KillKey (a material, a widget's state...).
    Self& SetKey(const void* key);

    // Callbacks. OnStart: once, when the delay is over. OnUpdate: after every update that applied a value.
    // OnComplete: when the last loop ends (also by Kill(true)). OnKill: whenever the tween dies, last.
    Self& OnStart(std::function<void()> callback);
    Self& OnUpdate(std::function<void()> callback);
    Self& OnComplete(std::function<void()> callback);
    Self& OnKill(std::function<void()> callback);

    // Alive: neither killed nor completed with auto-kill.
    bool IsValid() const;
    // Alive and not yet complete.
    bool IsPlaying() const;
    // Alive and has reached its end (only with auto-kill off).
    bool IsComplete() const;
    // Seconds run after the delay, over all loops.
    float Elapsed() const;
    // Seconds of one loop (for a speed-based tween: known once it started).
    float Duration() const;
    int Loops() const;
    int CompletedLoops() const;

    // Kills the tween; with `complete`, it first jumps to its end and fires OnComplete. OnKill fires in both
    // cases. Nothing happens on a dead handle.
    void Kill(bool complete = false);
    // A task that finishes when the tween completes or dies (at once for a dead handle).
    Task<void> AsTask() const;

    TweenId Id() const { return id_; }
    friend bool operator==(const BasicTween& a, const BasicTween& b) { return a.id_ == b.id_; }

protected:
    BasicTween() = default;
    explicit BasicTween(TweenId id) : id_(id) {}
    Self& self() { return static_cast<Self&>(*this); }

    TweenId id_;
};

class Tween : public BasicTween<Tween> {
public:
    Tween() = default;  // the null tween: dead
    explicit Tween(TweenId id) : BasicTween(id) {}
};

extern template class BasicTween<Tween>;

}  // namespace qb

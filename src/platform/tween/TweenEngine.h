// The tween engine: the settings start-up gives it, its counters, and the update the Tweens stage runs.
//
//   TweenEngine::Init(true, false, TweenLogBehaviour::ErrorsOnly);   recycle, no safe mode, errors only
//   TweenEngine::SetCapacity(200, 10);                                  room made up front; grows past it
//
// The engine's state belongs to the current Engine (made on first use, gone with it), so every Engine
// starts with the default settings below and no tweens. It advances every tween once per frame in the
// Engine's Tweens stage, after LateUpdate: by the frame's game delta, or its real delta for tweens set to
// SetUpdate(true).
//
// Settings:
//   recycle       a dead tween's slot keeps its buffers (callback storage, sequence and path lists) for the
//                 next tween; off: they are freed. Handles are generational either way, so a handle of a
//                 dead tween never reaches the tween that reuses its slot.
//   safeMode      an exception thrown by a getter, setter or callback is caught, logged ("Tween callback
//                 failed: ...") and kills that tween; off: it propagates to the caller of the update.
//   logBehaviour  Default: warnings and errors; Verbose: also information lines; ErrorsOnly: errors only.
// A tween whose target was destroyed is killed quietly (an information line in Verbose only), whatever
// the settings.
#pragma once

namespace qb {

enum class TweenLogBehaviour { Default, Verbose, ErrorsOnly };

struct TweenSettings {
    bool recycle = false;
    bool safeMode = true;
    TweenLogBehaviour logBehaviour = TweenLogBehaviour::Default;
    int tweenCapacity = 200;    // tweens (sequences excluded) with room made up front
    int sequenceCapacity = 50;  // sequences likewise
};

struct TweenStats {
    int tweens = 0;     // live tweens, nested ones included
    int sequences = 0;  // live sequences
    int tweenCapacity = 0;
    int sequenceCapacity = 0;
    int slots = 0;  // slots allocated so far (live and free)
};

class TweenEngine {
public:
    // Sets the three switches for the current engine.
    static void Init(bool recycle, bool safeMode, TweenLogBehaviour logBehaviour);
    // Makes room for this many tweens and sequences at once; more are still allowed (the capacity grows,
    // with a warning unless logging is errors-only). Values below 1 count as 1.
    static void SetCapacity(int tweens, int sequences);
    static TweenSettings Settings();
    static TweenStats Stats();

    // Advances every tween (the Tweens stage calls it; benchmarks may call it directly). Seconds.
    static void Update(float gameDelta, float realDelta);
    // Kills every tween and sequence; returns how many top-level ones were killed.
    static int KillAll(bool complete = false);
};

}  // namespace qb

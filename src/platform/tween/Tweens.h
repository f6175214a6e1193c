// Tweens: values that change over time with an ease, advanced once per frame by the engine's Tweens stage.
//
//   Tweens::Move(transform, {0, 3, 0}, 0.4f).SetEase(Ease::OutBack);      world position
//   Tweens::To([&] { return group.Alpha(); }, [&](float a) { group.SetAlpha(a); }, 0.0f, 0.3f)
//       .SetTarget(group);                                                 any value through getter and setter
//   Tweens::Float(0, 100, 3, [&](float v) { bar.SetValue(v); });           from, to, seconds, receiver
//   Tweens::DelayedCall(0.5f, [&] { Hide(); }).SetUpdate(true);            a call after real seconds
//   Sequence s = Tweens::MakeSequence();                                   see Sequence.h
//   Tweens::Kill(transform, true);                                         every tween on it, completed first
//
// Every maker returns a Tween handle (Tween.h) to set the tween up: ease, delay, loops, relative,
// speed-based, time kind, target, callbacks. Durations are seconds (a speed with SetSpeedBased) and below 0
// count as 0; a tween of 0 seconds jumps to its end at its first update.
//
// Targets: the transform makers tie the tween to the transform's game object; for To and Float, SetTarget
// does it. A tween whose target is destroyed stops touching it and is killed quietly (OnKill fires, no
// log line); until then a getter or setter must not outlive what it captures, so capture Refs or shared
// owners, or set a target. Start values are read when the tween starts (after its delay).
// Rotations given as Euler angles (degrees) turn the shortest way, or by the angles given when relative
// (so 360 spins once). Punch and shake move around the start value along waypoints and end on it: a punch
// swings out to `punch` and back `vibrato` times a second, each swing `elasticity` as far past the start and
// fading; a shake jumps `vibrato` times a second in directions turned up to `randomness` degrees from the
// opposite of the last (in the x-y plane when the strength's z is 0), fading out unless told not to.
// The shake's directions come from the shared Random generator, so seeded runs repeat.
// Need a current Engine (asserted). Main thread only.
#pragma once

#include <functional>

#include "platform/base/Math.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace qb {

class Object;
class Transform;

class Tweens {
public:
    // A value through a getter and a setter (neither may be empty), from its value at the start to `end`.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
    static Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration);
    static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration);
    // Colours and other four-float values.
    static Tween To(std::function<Vector4()> getter, std::function<void(Vector4)> setter, Vector4 end, float duration);
    static Tween To(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter, Quaternion end,
                    float duration);
    // A float from `from` to `to`, handed to `onValue` each update.
    static Tween Float(float from, float to, float duration, std::function<void(float)> onValue);
    // Calls `callback` after `delay` seconds (game time; SetUpdate(true) for real time).
    static Tween DelayedCall(float delay, std::function<void()> callback);

    // Transforms (tied to the transform's game object).
    static Tween Move(Transform& transform, Vector3 to, float duration);              // world position
    static Tween LocalMove(Transform& transform, Vector3 to, float duration);         // local position
    static Tween Rotate(Transform& transform, Vector3 eulerDegrees, float duration);  // world rotation
    static Tween Rotate(Transform& transform, Quaternion to, float duration);
    static Tween LocalRotate(Transform& transform, Vector3 eulerDegrees, float duration);  // local rotation
    static Tween LocalRotate(Transform& transform, Quaternion to, float duration);
    static Tween Scale(Transform& transform, Vector3 to, float duration);  // local scale
    static Tween Scale(Transform& transform, float to, float duration);    // uniform local scale

    // Punch and shake of a transform's local scale or local position.
    static Tween PunchScale(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                            float elasticity = 1);
    static Tween PunchPosition(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                               float elasticity = 1);
    static Tween ShakePosition(Transform& transform, float duration, float strength = 1, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);
    static Tween ShakePosition(Transform& transform, float duration, Vector3 strength, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);
    static Tween ShakeScale(Transform& transform, float duration, float strength = 1, int vibrato = 10,
                            float randomness = 90, bool fadeOut = true);
    static Tween ShakeScale(Transform& transform, float duration, Vector3 strength, int vibrato = 10,
                            float randomness = 90, bool fadeOut = true);
    // Punch and shake of any three-float value (a widget's anchored position, say).
    static Tween Punch(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 punch,
                       float duration, int vibrato = 10, float elasticity = 1);
    static Tween Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
                       Vector3 strength, int vibrato = 10, float randomness = 90, bool fadeOut = true);

    // An empty sequence (Sequence.h).
    static Sequence MakeSequence();

    // Kills every tween (nested ones too) whose target is `target` (or that drives its transform); with
    // `complete`, each first jumps to its end. Returns how many were killed.
    static int Kill(const Object& target, bool complete = false);
    static int Kill(const Transform& target, bool complete = false);
    // Likewise for tweens given this key with SetKey.
    static int KillKey(const void* key, bool complete = false);
    static int KillAll(bool complete = false);
};

}  // namespace qb

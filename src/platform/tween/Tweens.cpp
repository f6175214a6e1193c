// The tween makers: each fills a fresh slot with its value kind, binding and target.
#include "platform/tween/Tweens.h"

#include <algorithm>

#include "platform/base/Assert.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TweenWorld.h"

namespace qb {

using tween_detail::Binding;
using tween_detail::PathSpec;
using tween_detail::TweenSlot;
using tween_detail::TweenWorld;
using tween_detail::ValueKind;

namespace {

// Each maker fills a slot in the current engine's TweenWorld and hands back only its generational
// id; the value itself is not touched here. Transform tweens record a game object id and a
// Binding, while custom tweens store wrappers that carry their value type in a Vector4, so the
// world handles one format. Make is the shared path for tweens and holds a Scope while the slot is
// filled. The kill functions look the world up with Find, so they don't create one just to find it
// empty.
Vector4 Pack(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
// The constructor takes w first, while Pack stores it last. The two functions must change
// together, or every packed rotation comes back with its components mixed up.
Quaternion UnpackQuaternion(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }

// Fills a new tween slot; returns its handle.
template <typename Fill>
Tween Make(float duration, Fill&& fill) {
    TweenWorld& world = TweenWorld::Current();
    // Dead slots are settled when the outermost scope ends, so this one stays open until the slot
    // is filled and its id is read.
    TweenWorld::Scope scope(world);
    std::uint32_t index = world.Create(false);
    TweenSlot& s = world.Slot(index);
    // A negative duration becomes 0. With 0.0f as the first argument, NaN becomes 0 as well,
    // because std::max returns its first argument when the comparison is false.
    s.duration = std::max(0.0f, duration);
    // The fill runs before Make returns, which is why the makers' lambdas may capture their
    // parameters by reference and move out of them.
    fill(s);
    return Tween(world.IdOf(index));
}

Tween MakeTransform(Transform& t, Binding binding, ValueKind kind, Vector4 end, float duration) {
    return Make(duration, [&](TweenSlot& s) {
        s.kind = kind;
        s.binding = binding;
        // The id is kept rather than the Transform reference, so the slot holds no pointer that
        // could dangle after the object is destroyed.
        s.bound = t.gameObject().Id();
        s.end = end;
    });
}

Tween MakePath(Transform* t, Binding binding, float duration, PathSpec spec) {
    return Make(duration, [&](TweenSlot& s) {
        s.kind = ValueKind::Path;
        s.binding = binding;
        // Punch and Shake pass a null transform: their slots stay unbound and get their getter and
        // setter afterwards.
        if (t) s.bound = t->gameObject().Id();
        s.pathSpec = spec;
        // These limits apply to punches and shakes alike: a vibrato of 0 or -3 becomes 1, and an
        // elasticity of 1.5 becomes 1.
        s.pathSpec.vibrato = std::max(1, spec.vibrato);
        s.pathSpec.elasticity = std::clamp(spec.elasticity, 0.0f, 1.0f);
    });
}

// A rotation tween whose end is given as Euler angles in degrees.
Tween MakeEulerRotation(Transform& t, Binding binding, Vector3 eulerDegrees, float duration) {
    // The end holds plain degrees in x, y and z although the kind is Quaternion. The eulerInput
    // flag is what tells (0, 90, 0) as angles from quaternion components.
    Tween tween = MakeTransform(t, binding, ValueKind::Quaternion, Vector4(eulerDegrees, 0), duration);
    if (TweenSlot* s = TweenWorld::Current().Resolve(tween.Id())) s->eulerInput = true;
    return tween;
}

}  // namespace

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    // Checked before the fill moves both functions into the slot; afterwards the parameters can no
    // longer be relied on.
    QB_ASSERT(getter && setter, "Tweens::To needs a getter and a setter");
    return Make(duration, [&](TweenSlot& s) {
        s.kind = ValueKind::Float;
        // A float travels in x with the other components at 0, and the setter below reads x alone.
        // The vector overloads fill more components in the same way.
        s.get = [g = std::move(getter)] { return Vector4(g(), 0, 0, 0); };
        s.set = [f = std::move(setter)](const Vector4& v) { f(v.x); };
        s.end = Vector4(end, 0, 0, 0);
    });
}

Tween Tweens::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration) {
    QB_ASSERT(getter && setter, "Tweens::To needs a getter and a setter");
    return Make(duration, [&](TweenSlot& s) {
        s.kind = ValueKind::Vector2;
        s.get = [g = std::move(getter)] { return Vector4(g(), 0, 0); };
        s.set = [f = std::move(setter)](const Vector4& v) { f(Vector2(v)); };
        s.end = Vector4(end, 0, 0);
    });
}

Tween Tweens::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration) {
    QB_ASSERT(getter && setter, "Tweens::To needs a getter and a setter");
    return Make(duration, [&](TweenSlot& s) {
        s.kind = ValueKind::Vector3;
        s.get = [g = std::move(getter)] { return Vector4(g(), 0); };
        s.set = [f = std::move(setter)](const Vector4& v) { f(Vector3(v)); };
        s.end = Vector4(end, 0);
    });
}

Tween Tweens::To(std::function<Vector4()> getter, std::function<void(Vector4)> setter, Vector4 end, float duration) {
    QB_ASSERT(getter && setter, "Tweens::To needs a getter and a setter");
    return Make(duration, [&](TweenSlot& s) {
        s.kind = ValueKind::Vector4;
        // This getter already has the slot's own signature, so it is moved in without a wrapper.
        s.get = std::move(getter);
        s.set = [f = std::move(setter)](const Vector4& v) { f(v); };
        s.end = end;
    });
}

Tween Tweens::To(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter, Quaternion end,
                 float duration) {
    QB_ASSERT(getter && setter, "Tweens::To needs a getter and a setter");
    return Make(duration, [&](TweenSlot& s) {
        s.kind = ValueKind::Quaternion;
        s.get = [g = std::move(getter)] { return Pack(g()); };
        // Normalising here gives the caller a unit quaternion even when the blended components
        // have drifted in length.
        s.set = [f = std::move(setter)](const Vector4& v) { f(glm::normalize(UnpackQuaternion(v))); };
        s.end = Pack(end);
    });
}

Tween Tweens::Float(float from, float to, float duration, std::function<void(float)> onValue) {
    QB_ASSERT(static_cast<bool>(onValue), "Tweens::Float needs a receiver");
    return Make(duration, [&](TweenSlot& s) {
        s.kind = ValueKind::Float;
        s.set = [f = std::move(onValue)](const Vector4& v) { f(v.x); };
        // No getter is stored, so the start must be written now; there is nothing to read it from
        // later.
        s.start = Vector4(from, 0, 0, 0);
        s.end = Vector4(to, 0, 0, 0);
    });
}

Tween Tweens::DelayedCall(float delay, std::function<void()> callback) {
    // The wait is stored as the tween's duration, not as its delay setting, and a negative one
    // becomes 0. The callback is the completion callback, so Kill(true) fires it early and a plain
    // Kill drops it.
    return Make(delay, [&](TweenSlot& s) {
        s.kind = ValueKind::None;
        s.ease = Ease::Linear;
        s.onComplete = std::move(callback);
    });
}

Tween Tweens::Move(Transform& t, Vector3 to, float duration) {
    return MakeTransform(t, Binding::Position, ValueKind::Vector3, Vector4(to, 0), duration);
}

Tween Tweens::LocalMove(Transform& t, Vector3 to, float duration) {
    return MakeTransform(t, Binding::LocalPosition, ValueKind::Vector3, Vector4(to, 0), duration);
}

Tween Tweens::Rotate(Transform& t, Vector3 eulerDegrees, float duration) {
    return MakeEulerRotation(t, Binding::Rotation, eulerDegrees, duration);
}

Tween Tweens::Rotate(Transform& t, Quaternion to, float duration) {
    // Here the end is a packed quaternion, so eulerInput keeps its default of false, unlike in the
    // overload that takes angles.
    return MakeTransform(t, Binding::Rotation, ValueKind::Quaternion, Pack(to), duration);
}

Tween Tweens::LocalRotate(Transform& t, Vector3 eulerDegrees, float duration) {
    return MakeEulerRotation(t, Binding::LocalRotation, eulerDegrees, duration);
}

Tween Tweens::LocalRotate(Transform& t, Quaternion to, float duration) {
    return MakeTransform(t, Binding::LocalRotation, ValueKind::Quaternion, Pack(to), duration);
}

Tween Tweens::Scale(Transform& t, Vector3 to, float duration) {
    return MakeTransform(t, Binding::LocalScale, ValueKind::Vector3, Vector4(to, 0), duration);
}

// One factor for all three axes: 2 becomes (2, 2, 2).
Tween Tweens::Scale(Transform& t, float to, float duration) { return Scale(t, Vector3(to), duration); }

Tween Tweens::PunchScale(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
    // The initialisers are positional: strength, vibrato, randomness, elasticity, shake, fadeOut.
    // A punch has no randomness and leaves shake false. Swapping the two bool fields in PathSpec
    // would still compile but turn punches into shakes.
    return MakePath(&t, Binding::LocalScale, duration, PathSpec{punch, vibrato, 0, elasticity, false, true});
}

Tween Tweens::PunchPosition(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
    return MakePath(&t, Binding::LocalPosition, duration, PathSpec{punch, vibrato, 0, elasticity, false, true});
}

Tween Tweens::ShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    // The strength goes to every axis, z included: 0.5 becomes (0.5, 0.5, 0.5).
    return ShakePosition(t, duration, Vector3(strength), vibrato, randomness, fadeOut);
}

Tween Tweens::ShakePosition(Transform& t, float duration, Vector3 strength, int vibrato, float randomness,
                            bool fadeOut) {
    // A shake takes randomness and fadeOut from the caller and fixes elasticity at 1, the reverse
    // of a punch.
    return MakePath(&t, Binding::LocalPosition, duration, PathSpec{strength, vibrato, randomness, 1, true, fadeOut});
}

Tween Tweens::ShakeScale(Transform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return ShakeScale(t, duration, Vector3(strength), vibrato, randomness, fadeOut);
}

Tween Tweens::ShakeScale(Transform& t, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    return MakePath(&t, Binding::LocalScale, duration, PathSpec{strength, vibrato, randomness, 1, true, fadeOut});
}

Tween Tweens::Punch(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 punch, float duration,
                    int vibrato, float elasticity) {
    QB_ASSERT(getter && setter, "Tweens::Punch needs a getter and a setter");
    Tween tween = MakePath(nullptr, Binding::Custom, duration, PathSpec{punch, vibrato, 0, elasticity, false, true});
    // MakePath takes no callables and its scope has closed, so the slot is looked up again through
    // the handle to add them.
    if (TweenSlot* s = TweenWorld::Current().Resolve(tween.Id())) {
        // The getter supplies the base value to which the path's offsets are added.
        s->get = [g = std::move(getter)] { return Vector4(g(), 0); };
        s->set = [f = std::move(setter)](const Vector4& v) { f(Vector3(v)); };
    }
    return tween;
}

Tween Tweens::Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
                    Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    QB_ASSERT(getter && setter, "Tweens::Shake needs a getter and a setter");
    Tween tween =
        MakePath(nullptr, Binding::Custom, duration, PathSpec{strength, vibrato, randomness, 1, true, fadeOut});
    if (TweenSlot* s = TweenWorld::Current().Resolve(tween.Id())) {
        s->get = [g = std::move(getter)] { return Vector4(g(), 0); };
        s->set = [f = std::move(setter)](const Vector4& v) { f(Vector3(v)); };
    }
    return tween;
}

Sequence Tweens::MakeSequence() {
    TweenWorld& world = TweenWorld::Current();
    TweenWorld::Scope scope(world);
    // Make is bypassed because a new sequence has no duration, value kind or binding to fill in.
    return Sequence(world.IdOf(world.Create(true)));
}

int Tweens::Kill(const Object& target, bool complete) {
    TweenWorld* world = TweenWorld::Find();
    // The null key leaves the object's id as the thing to match. Without a world there are no
    // tweens, so the count is 0.
    return world ? world->KillMatching(target.Id(), nullptr, complete) : 0;
}

// SetTarget stores a transform's game object, so the search must go by the game object too.
int Tweens::Kill(const Transform& target, bool complete) { return Kill(target.gameObject(), complete); }

int Tweens::KillKey(const void* key, bool complete) {
    TweenWorld* world = TweenWorld::Find();
    // A null key is turned away because null is also what a slot holds when no key was set;
    // matching it could reach unrelated tweens.
    return world && key ? world->KillMatching({}, key, complete) : 0;
}

int Tweens::KillAll(bool complete) {
    TweenWorld* world = TweenWorld::Find();
    return world ? world->KillAll(complete) : 0;
}

}  // namespace qb

// The tween slots, the per-frame update and the sequence timeline.
#include "platform/tween/TweenWorld.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "platform/base/Assert.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace qb::tween_detail {
namespace {

// Moves tweens by giving each slot an absolute time and computing its value afresh, not by adding
// steps to the value. Update passes top-level slots to Goto, which starts a slot when its delay is
// over, turns the time into a loop and an eased share, then writes a value through Apply or moves
// a sequence's children, which come back through Goto. A kill only marks and queues a slot; Settle
// frees it when the outermost Scope closes. User code can kill the tween it runs for, so after
// such calls the steps check alive and generation before going on.
TweenWorld* gWorld = nullptr;
// Generations are unique for the whole run, so a handle kept from an earlier engine never matches.
std::uint32_t gGeneration = 0;

// Float steps of a frame do not add up exactly; an end this close counts as reached.
constexpr double kEndTolerance = 1e-5;

// Skips 0 when the counter wraps, so no tween in use shares the generation of an untouched slot.
std::uint32_t NextGeneration() {
    if (++gGeneration == 0) ++gGeneration;
    return gGeneration;
}

Vector4 FromQuaternion(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
// The constructor takes w first while the vector keeps it last.
Quaternion ToQuaternion(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }

GameObject* FindObject(ObjectId id) { return static_cast<GameObject*>(Object::Find(id)); }

// Loops count from 0, so the odd ones run back: loop 0 forward, loop 1 back, loop 2 forward.
bool Backward(const TweenSlot& s, int loop) { return s.loopType == LoopType::Yoyo && (loop & 1) != 0; }

// The distance a speed-based tween covers, in its units.
float Distance(const TweenSlot& s) {
    Vector4 d = s.end - s.start;
    switch (s.kind) {
        case ValueKind::Float: return std::abs(d.x);
        case ValueKind::Vector2: return glm::length(Vector2(d));
        case ValueKind::Vector3: return glm::length(Vector3(d));
        case ValueKind::Vector4: return glm::length(d);
        case ValueKind::Quaternion: {
            // The absolute value treats q and -q as the same rotation, and the minimum keeps acos
            // in its domain when rounding lifts the dot product above 1. A quarter turn has a dot
            // of about 0.7071, an acos of 45 degrees, and so a distance of 90.
            float dot = std::min(1.0f, std::abs(glm::dot(ToQuaternion(s.start), ToQuaternion(s.end))));
            return 2 * std::acos(dot) * math::Rad2Deg;
        }
        // The end holds the angles to add, so a full turn counts as 360 degrees, where the
        // quaternion case cannot exceed 180.
        case ValueKind::EulerAdd: return glm::length(Vector3(s.end));
        default: return 0;
    }
}

Vector3 PathOffset(const std::vector<Vector3>& path, float share) {
    if (path.size() < 2) return Vector3(0);
    float u = std::clamp(share, 0.0f, 1.0f) * static_cast<float>(path.size() - 1);
    std::size_t i = std::min(static_cast<std::size_t>(u), path.size() - 2);
    float f = u - static_cast<float>(i);
    return path[i] + (path[i + 1] - path[i]) * f;
}

}  // namespace

TweenWorld::TweenWorld(Engine& engine) : engine_(engine) {
    QB_ASSERT(gWorld == nullptr, "one tween world per engine");
    gWorld = this;
    // Capture-free, so the engine's per-frame copy of the callback never allocates.
    stageId_ = engine_.AddStage(Engine::Stage::Tweens, "Tweens", [] {
        // Goes through the global pointer, so the callback does nothing once the destructor has
        // cleared it.
        if (gWorld) gWorld->Update(Time::DeltaTime(), Time::UnscaledDeltaTime());
    });
    Reserve();
}

TweenWorld::~TweenWorld() {
    // The engine is going: tweens die without callbacks, and tasks still awaiting them are freed by the
    // scheduler, not resumed.
    engine_.RemoveStage(stageId_);
    gWorld = nullptr;
}

TweenWorld& TweenWorld::Current() {
    if (gWorld) return *gWorld;
    return Engine::Current().Service<TweenWorld>();
}

TweenWorld* TweenWorld::Find() { return gWorld; }

void TweenWorld::AddChunk() {
    auto base = static_cast<std::uint32_t>(chunks_.size()) * kChunkSize;
    chunks_.push_back(std::make_unique<Chunk>());
    // Pushed from high to low because Create pops from the back: the first chunk hands out 0, 1, 2
    // and so on up to 63.
    for (std::uint32_t i = kChunkSize; i-- > 0;) free_.push_back(base + i);
}

void TweenWorld::Reserve() {
    // The default 200 + 50 asks for 250 slots, which takes 4 chunks of 64, so 256 slots. Chunks
    // are only ever added, so a smaller capacity frees nothing.
    std::size_t wanted = static_cast<std::size_t>(settings_.tweenCapacity + settings_.sequenceCapacity);
    while (chunks_.size() * kChunkSize < wanted) AddChunk();
    std::size_t slots = chunks_.size() * kChunkSize;
    active_.reserve(slots);
    free_.reserve(slots);
    pendingFree_.reserve(slots);
    scratch_.reserve(slots);
}

TweenStats TweenWorld::Stats() const {
    return {tweens_, sequences_, settings_.tweenCapacity, settings_.sequenceCapacity,
            static_cast<int>(chunks_.size() * kChunkSize)};
}

std::uint32_t TweenWorld::Create(bool sequence) {
    int& count = sequence ? sequences_ : tweens_;
    int& capacity = sequence ? settings_.sequenceCapacity : settings_.tweenCapacity;
    // The 201st live tween against a capacity of 200 raises it to 300. The maximum keeps a
    // capacity of 1 growing, since half of it rounds down to 0.
    if (++count > capacity) {
        capacity += std::max(1, capacity / 2);
        Reserve();
        if (settings_.logBehaviour != TweenLogBehaviour::ErrorsOnly)
            Log::Warning("Tween capacity raised to {0} tweens and {1} sequences", settings_.tweenCapacity,
                         settings_.sequenceCapacity);
    }
    // A killed tween leaves the count at once but its slot returns to the free list only in
    // Settle, so the list can run dry while the count is within capacity.
    if (free_.empty()) AddChunk();
    std::uint32_t index = free_.back();
    free_.pop_back();
    // Fields not set here already hold their defaults: the slot is either untouched or was reset
    // by Release.
    TweenSlot& s = Slot(index);
    s.generation = NextGeneration();
    s.alive = true;
    s.isSequence = sequence;
    // Linear, so a sequence hands its clock to its children undistorted unless it is given another
    // ease.
    s.ease = sequence ? Ease::Linear : Ease::OutQuad;
    s.createdPass = pass_;
    s.inList = true;
    active_.push_back(index);
    return index;
}

// The range check must come first because Slot indexes the chunks unchecked.
TweenSlot* TweenWorld::Resolve(TweenId id) {
    if (id.IsNull() || (id.index >> kChunkShift) >= chunks_.size()) return nullptr;
    TweenSlot& s = Slot(id.index);
    return s.alive && s.generation == id.generation ? &s : nullptr;
}

void TweenWorld::Release(std::uint32_t index) {
    TweenSlot& s = Slot(index);
    if (settings_.recycle) {
        // Keep the buffers' capacity for the next tween in this slot.
        std::vector<Vector3> path = std::move(s.path);
        std::vector<SequenceItem> items = std::move(s.items);
        path.clear();
        items.clear();
        std::uint32_t generation = s.generation;
        // Assigning a fresh slot also destroys the getter, setter and callbacks with all they
        // captured.
        s = TweenSlot{};
        s.generation = generation;
        s.path = std::move(path);
        s.items = std::move(items);
    } else {
        std::uint32_t generation = s.generation;
        s = TweenSlot{};
        s.generation = generation;
    }
    free_.push_back(index);
}

void TweenWorld::Settle() {
    ++depth_;  // completions below may call back into tweens: they settle here, not recursively
    for (;;) {
        // Compaction must come before Release: an index freed while still listed could be reused,
        // listed a second time and then advanced twice per frame.
        if (listDirty_) {
            std::erase_if(active_, [this](std::uint32_t i) {
                TweenSlot& s = Slot(i);
                // A nested tween leaves the list but keeps its slot, since its sequence moves it
                // from then on.
                bool drop = !s.alive || s.nested;
                if (drop) s.inList = false;
                return drop;
            });
            listDirty_ = false;
        }
        for (std::uint32_t i : pendingFree_) Release(i);
        pendingFree_.clear();
        if (pendingDone_.empty()) break;
        // Swapped into a local list because resumed code may kill tweens and add to pendingDone_
        // during the loop; the next round deals with those.
        std::vector<TaskCompletionSource<>> done;
        done.swap(pendingDone_);
        for (auto& source : done) source.TrySetResult();
    }
    --depth_;
}

// A null id means nothing was set and counts as alive; only an id that no longer finds its object
// fails.
bool TweenWorld::TargetsAlive(const TweenSlot& s) const {
    return (s.bound.IsNull() || Object::Find(s.bound)) && (s.target.IsNull() || Object::Find(s.target));
}

// True says only that nothing was thrown. The code may still have killed its own tween, which
// callers check for themselves.
template <typename F>
bool TweenWorld::Guarded(std::uint32_t index, F&& f) {
    if (!settings_.safeMode) {
        f();
        return true;
    }
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        Log::Error("Tween callback failed: {0}", e.what());
    } catch (...) {
        Log::Error("Tween callback failed: unknown error");
    }
    // Killed without completing, since completing would call the setter and callbacks again right
    // after one of them failed.
    Kill(index, false);
    return false;
}

bool TweenWorld::Fire(std::uint32_t index, std::function<void()> TweenSlot::*callback) {
    TweenSlot& s = Slot(index);
    if (!(s.*callback)) return true;
    std::uint32_t generation = s.generation;
    // Moved out while it runs, so the callback may replace itself or kill its tween safely.
    std::function<void()> fn = std::move(s.*callback);
    s.*callback = nullptr;
    Guarded(index, fn);
    // Put back only if the slot still holds the same tween and the callback did not set a
    // replacement.
    if (s.generation == generation && !(s.*callback)) s.*callback = std::move(fn);
    return s.alive && s.generation == generation;
}

void TweenWorld::Update(float gameDelta, float realDelta) {
    // The scope holds compaction back until the loop is over, so entries keep their positions.
    // Callbacks may still append and move the list's storage, which is why it is read by index and
    // not by iterator.
    Scope scope(*this);
    ++pass_;
    const std::size_t count = active_.size();  // tweens made during the pass wait for the next one
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t index = active_[i];
        TweenSlot& s = Slot(index);
        // A tween made during pass 7 carries 7 and first moves in pass 8; one made between the two
        // passes also carries 7 and moves in pass 8. A completed tween without auto-kill stays
        // listed but is left alone.
        if (!s.alive || s.nested || s.completed || s.createdPass >= pass_) continue;
        Goto(index, s.time + (s.independent ? realDelta : gameDelta));
    }
}

// Works for moves in both directions. It returns false when the move was cut short or the tween
// did not outlive it, so a caller must not go on with that tween.
bool TweenWorld::Goto(std::uint32_t index, double time) {
    TweenSlot& s = Slot(index);
    const std::uint32_t generation = s.generation;
    auto alive = [&] { return s.alive && s.generation == generation; };
    if (!TargetsAlive(s)) {
        if (settings_.logBehaviour == TweenLogBehaviour::Verbose) Log::Info("Tween killed: its target was destroyed");
        Kill(index, false);
        return false;
    }
    s.time = std::max(0.0, time);
    double active = s.time - s.delay;
    if (active < 0) {
        if (!s.started) return true;  // still waiting
        active = 0;                   // a nested tween pulled back before its delay shows its start
    }
    // Reached only when the delay is over, so the start value is the one the target has then, not
    // the one it had when the tween was made.
    if (!s.started && !Startup(index)) return false;

    const double d = s.duration;
    const bool endless = s.loops < 0 && d > 0;
    const int loops = std::max(1, s.loops);
    bool ended = false;
    int loop = 0;
    double pos = 1;
    if (d <= 0) {
        ended = true;  // a zero-length tween ends at once, whatever its loops
        loop = loops - 1;
    } else if (!endless && active >= d * loops - kEndTolerance) {
        // The position stays at 1 so that the value lands exactly on the end. Three loops of 0.5 s
        // end from 1.49999 s on, in loop 2. As a yoyo that loop runs forward and finishes on the
        // end value, while two loops would finish back on the start.
        ended = true;
        loop = loops - 1;
    } else {
        // Non-negative, so truncation is the floor (and cheaper than std::floor without SSE4.1).
        double cycles = std::min(active * s.inverseDuration, static_cast<double>(std::numeric_limits<int>::max() - 1));
        // With a duration of 0.5 s and 1.2 s active there are 2.4 cycles: loop 2 at position 0.4.
        // The cap above keeps this cast within int for an endless tween.
        loop = static_cast<int>(cycles);
        pos = std::clamp(cycles - loop, 0.0, 1.0);
    }
    s.completedLoops = ended ? loops : loop;
    const float progress = static_cast<float>(Backward(s, loop) ? 1 - pos : pos);

    if (s.isSequence) {
        // The ease bends the sequence's own clock: the children receive the duration times the
        // eased share as their place on the timeline.
        if (!MoveSequence(index, loop, d * EaseValue(s.ease, progress))) return false;
    } else if (s.kind != ValueKind::None) {
        if (!Apply(index, EaseValue(s.ease, progress))) return false;
    }
    if (!alive()) return false;  // a setter or a nested callback killed it
    if (s.onUpdate && !Fire(index, &TweenSlot::onUpdate)) return false;
    if (!ended) {
        s.completed = false;  // a nested tween pulled back may complete again
        return true;
    }
    // Moving a finished tween to its end again must not fire onComplete a second time.
    if (s.completed) return true;
    s.completed = true;
    if (!Fire(index, &TweenSlot::onComplete)) return false;
    // A nested tween outlives its completion because its sequence may loop or run back over it; it
    // dies with the sequence.
    if (s.autoKill && !s.nested) {
        Kill(index, false);
        return false;
    }
    return alive();
}

bool TweenWorld::ReadStart(std::uint32_t index) {
    TweenSlot& s = Slot(index);
    if (s.binding == Binding::Custom) {
        if (!s.get) return true;  // a start given up front (Tweens::Float)
        Vector4 v{0};
        if (!Guarded(index, [&] { v = s.get(); })) return false;
        s.start = v;
        return true;
    }
    GameObject* object = FindObject(s.bound);
    if (!object) return false;
    Transform& t = object->transform();
    switch (s.binding) {
        case Binding::Position: s.start = Vector4(t.Position(), 0); break;
        case Binding::LocalPosition: s.start = Vector4(t.LocalPosition(), 0); break;
        case Binding::Rotation: s.start = FromQuaternion(t.Rotation()); break;
        case Binding::LocalRotation: s.start = FromQuaternion(t.LocalRotation()); break;
        case Binding::LocalScale: s.start = Vector4(t.LocalScale(), 0); break;
        case Binding::Custom: break;
    }
    return true;
}

bool TweenWorld::Startup(std::uint32_t index) {
    TweenSlot& s = Slot(index);
    const std::uint32_t generation = s.generation;
    // Set before any user code runs, so a getter or onStart that completes this tween through Kill
    // does not start it again.
    s.started = true;
    if (s.isSequence) {
        // MoveChildren walks the items in this order. The sort is stable so that items at the same
        // time keep the order in which they were added.
        std::stable_sort(s.items.begin(), s.items.end(),
                         [](const SequenceItem& a, const SequenceItem& b) { return a.start < b.start; });
    } else if (s.kind != ValueKind::None) {
        if (!ReadStart(index) || !(s.alive && s.generation == generation)) return false;
        if (s.eulerInput) {
            // Euler ends: an absolute one turns the shortest way; a relative one adds the angles, so a
            // turn of 360 degrees or more spins all the way.
            if (s.relative) {
                s.kind = ValueKind::EulerAdd;
                // From here on the start holds Euler angles, not a quaternion, because Apply adds
                // the end angles to it.
                s.start = Vector4(math::EulerAngles(ToQuaternion(s.start)), 0);
            } else {
                s.kind = ValueKind::Quaternion;
                s.end = FromQuaternion(math::Euler(Vector3(s.end)));
            }
        } else if (s.relative) {
            // Rotations add by multiplying; with the start on the left, the end turns about the
            // axes as the start has turned them. A path is left alone because Apply already
            // offsets it from the start.
            if (s.kind == ValueKind::Quaternion)
                s.end = FromQuaternion(ToQuaternion(s.start) * ToQuaternion(s.end));
            else if (s.kind != ValueKind::Path)
                s.end = s.start + s.end;
        }
        if (s.kind == ValueKind::Path) BuildPath(s);
        if (s.speedBased && s.kind != ValueKind::Path) {
            // Until now the duration held units per second: 10 units at speed 4 become 2.5 s. This
            // has to follow the relative step above, because Distance needs the final end value.
            float speed = s.duration;
            if (speed > 0) {
                s.duration = Distance(s) / speed;
            } else {
                Log::Error("Tween speed must be above 0 (got {0}): it completes at once", speed);
                s.duration = 0;
            }
        }
    }
    s.inverseDuration = s.duration > 0 ? 1.0 / s.duration : 0.0;  // fixed from here on
    if (s.onStart && !Fire(index, &TweenSlot::onStart)) return false;
    return s.alive && s.generation == generation;
}

void TweenWorld::BuildPath(TweenSlot& s) {
    const PathSpec& p = s.pathSpec;
    // The vibrato is a number of waypoints per second: 10 over 0.5 s gives 5, and the zero offsets
    // at both ends make the path 7 points long.
    int points = std::max(2, static_cast<int>(static_cast<float>(p.vibrato) * s.duration));
    s.path.clear();
    s.path.push_back(Vector3(0));
    if (!p.shake) {
        // A punch: out to the full punch, then back and forth around the start, fading to rest.
        for (int i = 0; i < points; ++i) {
            // With 5 points and an elasticity of 1 the factors run 1, -0.8, 0.6, -0.4, 0.2. An
            // elasticity of 0 turns the backward swings into stops at the start.
            float strength = static_cast<float>(points - i) / static_cast<float>(points);
            float side = (i % 2 == 0) ? 1.0f : -p.elasticity;
            s.path.push_back(p.strength * (strength * side));
        }
    } else {
        // A shake: each step heads roughly opposite the previous one, turned by up to `randomness` degrees.
        bool planar = p.strength.z == 0;
        Vector3 direction = planar ? Vector3(math::Normalized(Random::InsideUnitCircle()), 0) : Random::OnUnitSphere();
        // A unit vector has a squared length of 1, so less than 0.5 means no direction came out of
        // the draw and a fixed one is used.
        if (glm::length2(direction) < 0.5f) direction = math::Right();
        for (int i = 0; i < points; ++i) {
            float turn = Random::Range(-p.randomness, p.randomness);
            // Turning about the forward axis keeps a planar shake in its plane. Otherwise the axis
            // is perpendicular to the direction, and the next line covers a cross product of
            // nearly parallel vectors.
            Vector3 axis = planar ? math::Forward() : math::Normalized(glm::cross(direction, Random::OnUnitSphere()));
            if (glm::length2(axis) < 0.5f) axis = math::Forward();
            direction = math::AngleAxis(turn, axis) * -direction;
            float strength = p.fadeOut ? static_cast<float>(points - i) / static_cast<float>(points) : 1.0f;
            // Multiplied axis by axis, so an axis with strength 0 does not move.
            s.path.push_back(direction * p.strength * strength);
        }
    }
    // The closing zero offset brings the target back to exactly where it began.
    s.path.push_back(Vector3(0));
}

bool TweenWorld::Apply(std::uint32_t index, float e) {
    TweenSlot& s = Slot(index);
    Vector4 v;
    switch (s.kind) {
        case ValueKind::Float:
        case ValueKind::Vector2:
        case ValueKind::Vector3:
        // The share is not clamped, so an ease that overshoots carries the value past the end.
        // Only a path holds it within 0 to 1.
        case ValueKind::Vector4: v = s.start + (s.end - s.start) * e; break;
        case ValueKind::Quaternion:
            v = FromQuaternion(glm::slerp(ToQuaternion(s.start), ToQuaternion(s.end), e));
            break;
        case ValueKind::EulerAdd: v = FromQuaternion(math::Euler(Vector3(s.start) + Vector3(s.end) * e)); break;
        case ValueKind::Path: v = s.start + Vector4(PathOffset(s.path, e), 0); break;
        case ValueKind::None: return true;
    }
    if (s.binding == Binding::Custom) return Guarded(index, [&] { s.set(v); });
    GameObject* object = FindObject(s.bound);
    // Looked up again here because onStart may have destroyed the object after Goto checked it.
    if (!object) return false;
    Transform& t = object->transform();
    switch (s.binding) {
        case Binding::Position: t.SetPosition(Vector3(v)); break;
        case Binding::LocalPosition: t.SetLocalPosition(Vector3(v)); break;
        // Normalised so that rounding in the interpolation does not reach the transform as a
        // non-unit rotation.
        case Binding::Rotation: t.SetRotation(glm::normalize(ToQuaternion(v))); break;
        case Binding::LocalRotation: t.SetLocalRotation(glm::normalize(ToQuaternion(v))); break;
        case Binding::LocalScale: t.SetLocalScale(Vector3(v)); break;
        case Binding::Custom: break;
    }
    return true;
}

// Walks the children from the last place reached, kept in seqLoop and seqPos, through the end of
// that loop and on into the wanted one. A restarting sequence of 2 s going from 1.8 in loop 0 to
// 0.1 in loop 1 moves them from 1.8 to 2, rewinds them, then moves them from -1 to 0.1. A seqLoop
// of -1 means that no loop has been entered.
bool TweenWorld::MoveSequence(std::uint32_t index, int loop, double to) {
    TweenSlot& s = Slot(index);
    const std::uint32_t generation = s.generation;
    auto alive = [&] { return s.alive && s.generation == generation; };
    if (loop < s.seqLoop) {
        // Pulled back by an outer sequence: start this one over.
        Rewind(index);
        if (!alive()) return false;
        s.seqLoop = -1;
    }
    while (s.seqLoop < loop) {
        if (s.seqLoop >= 0) {
            double loopEnd = Backward(s, s.seqLoop) ? 0 : s.duration;
            if (!MoveChildren(index, s.seqPos, loopEnd)) return false;
            s.seqPos = loopEnd;
        }
        // Loops crossed whole within one step are skipped: the children land where the last one leaves them.
        int next = (s.seqLoop >= 0 && loop - s.seqLoop >= 2) ? loop : s.seqLoop + 1;
        // Only a restart rewinds. A yoyo carries on from the end it has just reached, in the other
        // direction.
        if (s.seqLoop < 0 || s.loopType == LoopType::Restart) {
            if (s.seqLoop >= 0) {
                Rewind(index);
                if (!alive()) return false;
            }
            s.seqPos = -1;  // before the start, so callbacks at 0 fire again
        }
        s.seqLoop = next;
    }
    if (!MoveChildren(index, s.seqPos, to)) return false;
    s.seqPos = to;
    return true;
}

bool TweenWorld::MoveChildren(std::uint32_t index, double from, double to) {
    TweenSlot& s = Slot(index);
    const std::uint32_t generation = s.generation;
    auto alive = [&] { return s.alive && s.generation == generation; };
    const std::size_t n = s.items.size();  // fixed once the sequence started
    if (to >= from) {
        for (std::size_t i = 0; i < n; ++i) {
            SequenceItem& item = s.items[i];
            if (item.callback) {
                // Leaves out the starting point and includes the target, so a callback at 1 fires
                // once when the sequence steps from 0 to 1 and then to 2.
                if (from < item.start && item.start <= to) {
                    Guarded(index, item.callback);
                    if (!alive()) return false;
                }
                continue;
            }
            TweenSlot* child = Resolve(item.child);
            // A child that died on its own no longer resolves and is passed over; one whose start
            // lies ahead is not touched yet.
            if (!child || to < item.start) continue;
            // A step past the child's end still lands it exactly there: with a start of 1 and a
            // span of 0.5, moving to 3 gives 0.5.
            double t = std::min(to - item.start, item.span);
            // Without this, finished children would write their end values every frame, over those
            // of later tweens on the same property.
            if (child->started && t == child->time) continue;
            Goto(item.child.index, t);
            if (!alive()) return false;
        }
    } else {
        for (std::size_t i = n; i-- > 0;) {
            SequenceItem& item = s.items[i];
            if (item.callback) {
                // The mirror of the forward test: the starting point is left out, so a callback at
                // the very end of a yoyo does not fire again on the turn.
                if (to <= item.start && item.start < from) {
                    Guarded(index, item.callback);
                    if (!alive()) return false;
                }
                continue;
            }
            TweenSlot* child = Resolve(item.child);
            // A child that never started has changed nothing, so there is nothing to take back.
            if (!child || !child->started) continue;
            double t = std::clamp(to - item.start, 0.0, item.span);
            if (t == child->time) continue;
            Goto(item.child.index, t);
            if (!alive()) return false;
        }
    }
    return true;
}

void TweenWorld::Rewind(std::uint32_t index) {
    TweenSlot& s = Slot(index);
    const std::uint32_t generation = s.generation;
    // Goes from last to first so that, where several children drive the same property, the
    // earliest writes last and its start value is what remains.
    for (std::size_t i = s.items.size(); i-- > 0;) {
        TweenSlot* child = Resolve(s.items[i].child);
        if (!child || !child->started) continue;
        Goto(s.items[i].child.index, 0);
        if (!(s.alive && s.generation == generation)) return;
    }
}

void TweenWorld::Kill(std::uint32_t index, bool complete) {
    Scope scope(*this);
    TweenSlot& s = Slot(index);
    if (!s.alive) return;
    const std::uint32_t generation = s.generation;
    if (complete && !s.completed) {
        // Must come before the end is worked out, since starting turns a speed into a duration.
        if (!s.started && !Startup(index)) return;
        if (s.loops < 0) s.loops = s.completedLoops + 1;  // an endless tween completes its current loop
        // A delay of 1 s and two loops of 0.5 s end at 2 s. Going there through Goto writes the
        // final value and fires onUpdate and onComplete as in a normal finish.
        double end = s.delay + std::max(0.0f, s.duration) * std::max(1, s.loops);
        Goto(index, end);
        if (!(s.alive && s.generation == generation)) return;  // it completed and auto-killed itself
    }
    // Reached after a plain kill, and after completing a tween that does not kill itself.
    Die(index);
}

void TweenWorld::Die(std::uint32_t index) {
    TweenSlot& s = Slot(index);
    if (!s.alive) return;
    // Cleared before anything else, so an onKill that kills this tween again returns at the check
    // above and the counts drop only once.
    s.alive = false;
    listDirty_ = true;
    --(s.isSequence ? sequences_ : tweens_);
    pendingFree_.push_back(index);
    // Nested tweens die first, each with its own onKill, before the sequence's onKill runs.
    if (s.isSequence)
        for (const SequenceItem& item : s.items)
            if (Resolve(item.child)) Die(item.child.index);
    if (s.onKill) {
        std::function<void()> onKill = std::move(s.onKill);
        s.onKill = nullptr;
        // Guarded is not used here because it answers an exception by killing the slot, which is
        // already dead.
        if (settings_.safeMode) {
            try {
                onKill();
            } catch (const std::exception& e) {
                Log::Error("Tween callback failed: {0}", e.what());
            } catch (...) {
                Log::Error("Tween callback failed: unknown error");
            }
        } else {
            onKill();
        }
    }
    if (s.done) {
        // Moved out because Settle resets the slot before it signals the source. Any death ends
        // the wait, whether the tween completed or not.
        pendingDone_.push_back(std::move(*s.done));
        s.done.reset();
    }
}

// A non-null key decides alone and the target is then ignored.
int TweenWorld::KillMatching(ObjectId target, const void* key, bool complete) {
    Scope scope(*this);
    scratch_.clear();
    // Searches all slots and not the update list, because nested tweens are missing from that list
    // yet can match too.
    std::uint32_t slots = static_cast<std::uint32_t>(chunks_.size()) * kChunkSize;
    for (std::uint32_t i = 0; i < slots; ++i) {
        const TweenSlot& s = Slot(i);
        if (!s.alive) continue;
        bool match = key ? s.key == key : (s.target == target || s.bound == target);
        if (match) scratch_.push_back(i);
    }
    // Gather first, kill after: callbacks may make new tweens on the same target, which live on.
    std::vector<TweenId> ids;
    ids.reserve(scratch_.size());
    // Copied into a local list, as a callback may call this method again and overwrite scratch_.
    for (std::uint32_t i : scratch_) ids.push_back(IdOf(i));
    int killed = 0;
    for (TweenId id : ids) {
        // An earlier kill may have taken this one with it, such as a child of a matching sequence;
        // it is then not counted.
        if (!Resolve(id)) continue;
        Kill(id.index, complete);
        ++killed;
    }
    return killed;
}

int TweenWorld::KillAll(bool complete) {
    Scope scope(*this);
    std::vector<TweenId> ids;
    ids.reserve(active_.size());
    for (std::uint32_t i : active_) {
        const TweenSlot& s = Slot(i);
        // Nested tweens are left out because they die with their sequence, so they do not add to
        // the count. Tweens that callbacks make meanwhile are not in the list and live on.
        if (s.alive && !s.nested) ids.push_back(IdOf(i));
    }
    int killed = 0;
    for (TweenId id : ids) {
        if (!Resolve(id)) continue;
        Kill(id.index, complete);
        ++killed;
    }
    return killed;
}

// Callers return through this before changing anything, so a refused item leaves the sequence as
// it was.
void TweenWorld::Refuse(const char* reason) { Log::Error("Sequence refused an item: {0}", reason); }

void TweenWorld::Place(TweenId sequence, TweenId tween, double at, bool join) {
    Scope scope(*this);
    TweenSlot* seq = Resolve(sequence);
    if (!seq || !seq->isSequence) return;  // a dead handle does nothing
    if (seq->started) return Refuse("the sequence already started");
    // Its span in the outer sequence was fixed when it was placed, so anything added now would run
    // past that span.
    if (seq->nested) return Refuse("the sequence is inside another sequence");
    TweenSlot* child = Resolve(tween);
    if (!child) return Refuse("the tween is dead");
    if (child == seq) return Refuse("a sequence cannot hold itself");
    if (child->nested) return Refuse("the tween is already in a sequence");
    // The time is checked as well because a tween still in its delay has advanced without having
    // started.
    if (child->started || child->time > 0) return Refuse("the tween already started");
    bool warn = settings_.logBehaviour != TweenLogBehaviour::ErrorsOnly;
    // The timeline needs a finite span for each item, and an endless tween has none.
    if (child->loops < 0) {
        if (warn) Log::Warning("A nested tween cannot loop for ever: it plays once");
        child->loops = 1;
    }
    // The real length of a speed-based tween is known only once it starts, too late for its span.
    if (child->speedBased) {
        if (warn) Log::Warning("A nested tween cannot be speed-based: its duration is taken as seconds");
        child->speedBased = false;
    }
    // Appending 2 s and then 1 s places them at 0 and 2. A join now goes to 2, beside the last
    // one, while another append goes to 3.
    if (at < 0) at = join ? seq->lastInsert : seq->duration;
    double span = child->delay + std::max(0.0f, child->duration) * std::max(1, child->loops);
    seq->items.push_back({at, span, tween, nullptr});
    seq->lastInsert = at;
    // The maximum keeps a short joined tween from shortening the sequence.
    seq->duration = static_cast<float>(std::max<double>(seq->duration, at + span));
    child->nested = true;
    // Has Settle take the child off the update list; until then Update skips it by its nested
    // flag.
    listDirty_ = true;
}

void TweenWorld::AppendInterval(TweenId sequence, double seconds) {
    TweenSlot* seq = Resolve(sequence);
    if (!seq || !seq->isSequence) return;
    if (seq->started) return Refuse("the sequence already started");
    // Only moves the end, where the next append goes; lastInsert stays, so a join still starts
    // with the last placed tween.
    seq->duration += static_cast<float>(std::max(0.0, seconds));
}

void TweenWorld::AppendCallback(TweenId sequence, std::function<void()> callback) {
    TweenSlot* seq = Resolve(sequence);
    // An empty callback is dropped because MoveChildren tells the two kinds of item apart by
    // whether a callback is set.
    if (!seq || !seq->isSequence || !callback) return;
    if (seq->started) return Refuse("the sequence already started");
    // Sits at the current end with no span, so it adds no time, and a later join still goes beside
    // the last placed tween.
    seq->items.push_back({seq->duration, 0, {}, std::move(callback)});
}

}  // namespace qb::tween_detail

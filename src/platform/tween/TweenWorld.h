// The tween module's per-engine state (internal to src/platform/tween): slots, the update and the timeline.
//
// Slots live in fixed chunks so that a slot's address never moves: callbacks may make and kill tweens while
// the update holds a reference. A killed slot is only freed when the outermost tween call returns.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Object.h"
#include "platform/tasks/TaskCompletionSource.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenEngine.h"

namespace qb {
class Engine;
}

namespace qb::tween_detail {

// How the value is computed from the start value, the end value and the eased share.
enum class ValueKind : std::uint8_t {
    None,        // no value: delayed calls and sequences
    Float,       // x only
    Vector2,     // x, y
    Vector3,     // x, y, z
    Vector4,     // colours
    Quaternion,  // x, y, z, w; shortest-path slerp
    EulerAdd,    // start Euler angles plus the end angles times the share (relative rotations)
    Path,        // start plus an offset along generated waypoints (punch, shake)
};

// Where the value is read from and written to.
enum class Binding : std::uint8_t { Custom, Position, LocalPosition, Rotation, LocalRotation, LocalScale };

struct PathSpec {
    Vector3 strength{0};
    int vibrato = 10;
    float randomness = 90;  // degrees
    float elasticity = 1;
    bool shake = false;
    bool fadeOut = true;
};

struct SequenceItem {
    double start = 0;
    double span = 0;  // the nested tween's delay plus all its loops; 0 for a callback
    TweenId child;
    std::function<void()> callback;
};

struct TweenSlot {
    std::uint32_t generation = 0;
    bool alive = false;
    bool isSequence = false;
    bool nested = false;
    bool inList = false;
    bool started = false;
    bool completed = false;
    bool relative = false;
    bool speedBased = false;
    bool autoKill = true;
    bool independent = false;
    bool eulerInput = false;  // the end is Euler angles of a rotation
    ValueKind kind = ValueKind::None;
    Binding binding = Binding::Custom;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    int completedLoops = 0;
    float delay = 0;
    float duration = 0;          // a speed until a speed-based tween starts
    double inverseDuration = 0;  // set at the start, when the duration is final
    double time = 0;             // seconds since it began, delay included
    std::uint64_t createdPass = 0;
    Vector4 start{0};
    Vector4 end{0};
    ObjectId bound;   // the game object whose transform a transform tween drives
    ObjectId target;  // SetTarget
    const void* key = nullptr;
    std::function<Vector4()> get;
    std::function<void(const Vector4&)> set;
    std::function<void()> onStart, onUpdate, onComplete, onKill;
    PathSpec pathSpec;
    std::vector<Vector3> path;
    std::vector<SequenceItem> items;
    double lastInsert = 0;
    int seqLoop = -1;
    double seqPos = -1;
    std::optional<TaskCompletionSource<>> done;
};

class TweenWorld {
public:
    explicit TweenWorld(Engine& engine);
    ~TweenWorld();
    TweenWorld(const TweenWorld&) = delete;

    // The current engine's state, made on first use (asserts that an engine exists).
    static TweenWorld& Current();
    // The state if it exists, else null.
    static TweenWorld* Find();

    // Every public call holds a scope; dead slots are freed and awaiting tasks resumed when the outermost ends.
    class Scope {
    public:
        explicit Scope(TweenWorld& world) : world_(world) { ++world_.depth_; }
        ~Scope() {
            if (--world_.depth_ == 0) world_.Settle();
        }
        Scope(const Scope&) = delete;

    private:
        TweenWorld& world_;
    };

    // A new tween or sequence slot, set to the defaults and listed for updates.
    std::uint32_t Create(bool sequence);
    TweenId IdOf(std::uint32_t index) { return {index, Slot(index).generation}; }
    TweenSlot& Slot(std::uint32_t index) { return chunks_[index >> kChunkShift]->slots[index & kChunkMask]; }
    // The live slot of a handle, or null.
    TweenSlot* Resolve(TweenId id);

    void Update(float gameDelta, float realDelta);
    void Kill(std::uint32_t index, bool complete);
    int KillMatching(ObjectId target, const void* key, bool complete);
    int KillAll(bool complete);

    // Sequence building; `at` < 0 means append (or join with `join`).
    void Place(TweenId sequence, TweenId tween, double at, bool join);
    void AppendInterval(TweenId sequence, double seconds);
    void AppendCallback(TweenId sequence, std::function<void()> callback);

    TweenSettings& settings() { return settings_; }
    void Reserve();
    TweenStats Stats() const;

private:
    static constexpr std::uint32_t kChunkShift = 6;
    static constexpr std::uint32_t kChunkSize = 1u << kChunkShift;
    static constexpr std::uint32_t kChunkMask = kChunkSize - 1;
    struct Chunk {
        TweenSlot slots[kChunkSize];
    };

    void AddChunk();
    void Settle();
    void Release(std::uint32_t index);
    bool Goto(std::uint32_t index, double time);
    bool Startup(std::uint32_t index);
    bool MoveSequence(std::uint32_t index, int loop, double to);
    bool MoveChildren(std::uint32_t index, double from, double to);
    void Rewind(std::uint32_t index);
    bool ReadStart(std::uint32_t index);
    bool Apply(std::uint32_t index, float share);
    void BuildPath(TweenSlot& s);
    void Die(std::uint32_t index);
    bool TargetsAlive(const TweenSlot& s) const;
    // Runs user code for a slot; in safe mode an exception is logged and kills the slot (returns false).
    template <typename F>
    bool Guarded(std::uint32_t index, F&& f);
    bool Fire(std::uint32_t index, std::function<void()> TweenSlot::*callback);
    void Refuse(const char* reason);

    Engine& engine_;
    int stageId_ = 0;
    TweenSettings settings_;
    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::vector<std::uint32_t> free_;    // LIFO: the most recently freed slot is reused first
    std::vector<std::uint32_t> active_;  // top-level slots in creation order (dead ones until compaction)
    std::vector<std::uint32_t> pendingFree_;
    std::vector<std::uint32_t> scratch_;
    std::vector<TaskCompletionSource<>> pendingDone_;
    bool listDirty_ = false;
    int depth_ = 0;
    std::uint64_t pass_ = 0;
    int tweens_ = 0;
    int sequences_ = 0;
};

}  // namespace qb::tween_detail

// The scheduler behind every wait: resumes waiting task frames in the frame loop's task pass, stops the
// routines bound to objects that were disabled or destroyed, and frees cancelled and abandoned frames.
//
// A wait becomes due from the frame after it began (so a loop of zero-second waits never spins inside one
// frame), then resumes when its condition holds. The Engine owns one scheduler and makes it current.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/scene/Object.h"
#include "platform/tasks/Task.h"

namespace qb {

enum class TimeKind { Game, Real };

class TaskScheduler {
public:
    TaskScheduler();
    ~TaskScheduler();  // frees every frame still waiting
    TaskScheduler(const TaskScheduler&) = delete;

    static TaskScheduler* Current();

    // Registers a waiting frame. Exactly one of the conditions applies: a frame number to reach, a time to
    // reach, or a predicate to hold.
    struct Wait {
        enum class Kind { Frames, GameTime, RealTime, Until } kind = Kind::Frames;
        std::int64_t frame = 0;       // Frames: resume when the frame count reaches it
        double time = 0;              // GameTime / RealTime: resume when the clock reaches it
        std::function<bool()> until;  // Until: resume when it returns true
    };
    void Add(std::coroutine_handle<> handle, task_detail::PromiseBase& promise, Wait wait,
             std::exception_ptr* errorSlot);

    // Resumes every due wait (the frame loop's task pass). Waits added during the pass wait for the next one.
    void ResumeDue();
    // Frees cancelled frames; called at points where no task frame is running.
    void FreeCancelled();
    std::size_t WaitingCount() const { return waits_.size(); }

    // Detached roots (forgotten tasks and routines) are tracked so the scheduler can free them at the end.
    void Adopt(task_detail::PromiseBase& root);
    void Disown(task_detail::PromiseBase& root);

    // Binds a detached root to an owner: it is cancelled when the owner stops (disabled or destroyed).
    void Bind(std::uint64_t rootSerial, ObjectId owner);
    void OwnerStopped(ObjectId owner);
    // Cancels a detached root: it resumes no more and is freed at the next safe point.
    void Cancel(std::uint64_t rootSerial);

    // Completion sources resume their waiters through this, so cancelled chains stay stopped.
    static void ResumeChecked(std::coroutine_handle<> handle, std::uint64_t serial);

private:
    struct Entry {
        std::coroutine_handle<> handle;
        std::uint64_t serial;
        std::int64_t addedFrame;
        Wait wait;
        std::exception_ptr* errorSlot;
    };
    bool Due(Entry& e) const;

    std::vector<Entry> waits_;
    bool resuming_ = false;
    std::unordered_set<std::uint64_t> adopted_;
    std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> routinesByOwner_;  // owner index → roots
    std::unordered_map<std::uint64_t, ObjectId> ownerOfRoot_;
    std::vector<std::uint64_t> cancelled_;
};

}  // namespace qb

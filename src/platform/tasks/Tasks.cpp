// The waits and routine binding.
#include "platform/tasks/Tasks.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace qb {

// Builds awaiters that describe a wait and hands them to the current scheduler only when the
// awaiting coroutine suspends. Frames and Delay work out their deadline when called, so time
// counts from the call and not from the co_await. An awaiter marked ready skips suspension and
// never reaches the scheduler. Routines are detached tasks known by serial: StartRoutine gives up
// the task with Forget and binds its serial to the owner's id, and the stop functions act through
// those serials and ids.
void task_detail::WaitAwaiter::Suspend(std::coroutine_handle<> h, PromiseBase& p) {
    TaskScheduler* scheduler = TaskScheduler::Current();
    QB_ASSERT(scheduler != nullptr, "a task waited with no engine running");
    // The error slot is a member of the awaiter, which lives in the suspended coroutine's frame,
    // so its address holds for as long as the wait does; await_resume rethrows what was put there.
    scheduler->Add(h, p, std::move(wait), &error);
}

task_detail::WaitAwaiter Tasks::Frames(int count) {
    task_detail::WaitAwaiter a;
    a.ready = count <= 0;
    a.wait.kind = TaskScheduler::Wait::Kind::Frames;
    // Called in frame 10, Frames(3) waits for frame 13.
    a.wait.frame = TimeState::Current().FrameIndex() + std::max(count, 0);
    return a;
}

task_detail::WaitAwaiter Tasks::Delay(float seconds, TimeKind kind) {
    const TimeState& t = TimeState::Current();
    task_detail::WaitAwaiter a;
    a.wait.kind = kind == TimeKind::Game ? TaskScheduler::Wait::Kind::GameTime : TaskScheduler::Wait::Kind::RealTime;
    // A zero or negative delay is due at once but ready stays false, so the task still suspends
    // and goes through the scheduler.
    a.wait.time = (kind == TimeKind::Game ? t.time : t.unscaledTime) + std::max(0.0f, seconds);
    return a;
}

task_detail::WaitAwaiter Tasks::WaitUntil(std::function<bool()> predicate) {
    task_detail::WaitAwaiter a;
    // Tested once here, before the move below empties the predicate. An exception from this first
    // test leaves WaitUntil directly and does not pass through the awaiter's error slot.
    a.ready = predicate();
    a.wait.kind = TaskScheduler::Wait::Kind::Until;
    a.wait.until = std::move(predicate);
    return a;
}

task_detail::WaitAwaiter Tasks::WaitWhile(std::function<bool()> predicate) {
    return WaitUntil([p = std::move(predicate)] { return !p(); });
}

Task<void> Tasks::WhenAll(std::vector<Task<void>> tasks) {
    // Awaits in list order; an error thrown by one await ends the loop, so the later tasks are not
    // awaited here.
    for (auto& t : tasks) co_await t;
}

RoutineHandle Tasks::StartRoutine(Component& owner, Task<void> routine) {
    // Read before Forget consumes the task, since the serial is all that can reach it afterwards.
    std::uint64_t serial = routine.Serial();
    if (!routine.Valid()) return {};
    TaskScheduler* scheduler = TaskScheduler::Current();
    if (!owner.IsActiveAndEnabled()) {
        Log::Error("Routine could not be started because '{0}' ({1}) is inactive", owner.gameObject().Name(),
                   owner.TypeName());
        // Also read before Forget; only an unfinished task has anything left to cancel.
        bool finished = routine.IsCompleted();
        std::move(routine).Forget();
        if (!finished && scheduler) scheduler->Cancel(serial);
        return {};
    }
    // A routine that ran to its end without waiting has nothing to bind, so its handle is empty
    // just like a refused one.
    if (routine.IsCompleted()) {
        std::move(routine).Forget();
        return {};
    }
    std::move(routine).Forget();
    if (scheduler) scheduler->Bind(serial, owner.Id());
    return {serial};
}

void Tasks::StopRoutine(RoutineHandle routine) {
    if (TaskScheduler* s = TaskScheduler::Current(); s && routine.IsValid()) s->Cancel(routine.serial);
}

void Tasks::StopAllRoutines(Component& owner) {
    if (TaskScheduler* s = TaskScheduler::Current()) s->OwnerStopped(owner.Id());
}

}  // namespace qb

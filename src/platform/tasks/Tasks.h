// The waits a task can await, and routines bound to an object.
//
//   co_await Tasks::NextFrame();                 the next frame's task pass
//   co_await Tasks::Frames(n);                   n frames on (n <= 0: no wait)
//   co_await Tasks::Delay(s);                    s seconds of game time (stops while the time scale is 0)
//   co_await Tasks::Delay(s, TimeKind::Real);    s seconds of real time
//   co_await Tasks::WaitUntil(pred);             until pred() holds, polled once per frame (no wait if it holds)
//   co_await Tasks::WaitWhile(pred);             while pred() holds
//   co_await Tasks::WhenAll(std::move(tasks));   every task finished (values in order; the first error rethrown)
//   Tasks::StartRoutine(owner, Routine());       stops when `owner` is disabled or destroyed
//
// Every wait resumes from the frame after it began at the earliest. Waits need a current engine.
#pragma once

#include <functional>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/TaskScheduler.h"

namespace qb {

namespace task_detail {

struct WaitAwaiter {
    TaskScheduler::Wait wait;
    bool ready = false;
    std::exception_ptr error;  // a predicate that threw: rethrown in the waiting task
    bool await_ready() const noexcept { return ready; }
    template <typename P>
    void await_suspend(std::coroutine_handle<P> h) {
        Suspend(h, static_cast<PromiseBase&>(h.promise()));
    }
    void await_resume() const {
        if (error) std::rethrow_exception(error);
    }
    void Suspend(std::coroutine_handle<> h, PromiseBase& p);
};

}  // namespace task_detail

// Identifies a routine started with StartRoutine; empty when it could not start.
struct RoutineHandle {
    std::uint64_t serial = 0;
    bool IsValid() const { return serial != 0; }
};

class Tasks {
public:
    static task_detail::WaitAwaiter NextFrame() { return Frames(1); }
    static task_detail::WaitAwaiter Frames(int count);
    static task_detail::WaitAwaiter Delay(float seconds, TimeKind kind = TimeKind::Game);
    static task_detail::WaitAwaiter WaitUntil(std::function<bool()> predicate);
    static task_detail::WaitAwaiter WaitWhile(std::function<bool()> predicate);

    static Task<void> WhenAll(std::vector<Task<void>> tasks);
    template <typename T>
    static Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
        std::vector<T> results;
        results.reserve(tasks.size());
        for (auto& t : tasks) results.push_back(co_await t);
        co_return results;
    }
    template <typename... T>
    static Task<void> WhenAll(Task<T>... tasks) {
        std::vector<Task<void>> all;
        (all.push_back(Discard(std::move(tasks))), ...);
        co_await WhenAll(std::move(all));
    }

    // Binds a started task to `owner`: it stops (its frame is freed) when the owner is disabled or destroyed.
    // An owner that is not active and enabled refuses the routine (logged) and the task is stopped.
    static RoutineHandle StartRoutine(Component& owner, Task<void> routine);
    static void StopRoutine(RoutineHandle routine);
    static void StopAllRoutines(Component& owner);

private:
    template <typename T>
    static Task<void> Discard(Task<T> task) {
        co_await task;
    }
};

}  // namespace qb

// Task<T>: a C++20 coroutine resumed by the frame loop.
//
//   Task<int> LoadCount() { co_await Tasks::Delay(1.0f); co_return 3; }
//   Task<void> Flow() { int n = co_await LoadCount(); ... }
//
// A task starts at once when called and runs until its first suspension; awaiting it gets its value or
// rethrows its error. Dropping an unfinished Task lets it run on (detached); call Forget() to say so and to
// have its error logged. A task nobody awaits that fails logs its error at error level.
// Waits (Tasks::NextFrame, Delay, WaitUntil...) resume in the frame loop's task pass, never inside the call
// that started them. A coroutine keeps Ref<T>, never raw pointers to scene objects, across a suspension.
// Main thread only.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <optional>
#include <utility>

#include "platform/base/Assert.h"
#include "platform/scene/Object.h"

namespace qb {

template <typename T>
class Task;

namespace task_detail {

// State every task frame shares, whatever its result type.
struct PromiseBase {
    PromiseBase();
    ~PromiseBase();
    PromiseBase(const PromiseBase&) = delete;

    std::uint64_t serial = 0;  // slot and generation; waits keep it to check the frame still lives
    std::coroutine_handle<> self;
    std::coroutine_handle<> continuation;  // the coroutine awaiting this one
    PromiseBase* parent = nullptr;         // its promise, for finding the root of an await chain
    std::exception_ptr exception;
    bool completed = false;
    bool detached = false;   // no Task object owns the frame: it frees itself when done
    bool observed = false;   // someone read the result or error
    bool cancelled = false;  // on a root: stop resuming, free at the next safe point

    PromiseBase* Root();
    bool ChainCancelled();
    void unhandled_exception() noexcept { exception = std::current_exception(); }
    std::suspend_never initial_suspend() noexcept { return {}; }
};

// The promise of a live task frame by serial, or null when the frame is gone.
PromiseBase* FindLive(std::uint64_t serial);
// Whether frames are being freed by a cancellation (owned child tasks are freed with their parent then).
bool InCancellation();
// Lets go of a frame: a finished one is freed (its unread error logged), an unfinished one runs on detached.
void ReleaseFrame(PromiseBase& promise);
void LogUnobservedError(PromiseBase& promise);

struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> h, PromiseBase& p) noexcept;
    template <typename P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
        return await_suspend(std::coroutine_handle<>(h), static_cast<PromiseBase&>(h.promise()));
    }
    void await_resume() noexcept {}
};

template <typename T>
struct Promise : PromiseBase {
    std::optional<T> value;
    Task<T> get_return_object();
    FinalAwaiter final_suspend() noexcept { return {}; }
    template <typename U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
};

template <>
struct Promise<void> : PromiseBase {
    Task<void> get_return_object();
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
};

}  // namespace task_detail

template <typename T = void>
class [[nodiscard]] Task {
public:
    using promise_type = task_detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Release();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Task() { Release(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool IsCompleted() const { return handle_ && handle_.promise().completed; }
    bool IsFaulted() const { return IsCompleted() && handle_.promise().exception != nullptr; }
    // Completed without an error.
    bool IsCompletedSuccessfully() const { return IsCompleted() && !handle_.promise().exception; }

    // The value of a finished task (rethrows its error). Reading an unfinished task is a mistake.
    decltype(auto) Result() {
        QB_ASSERT(IsCompleted(), "Task::Result on an unfinished task");
        return Take();
    }

    // Lets the task run on alone; its error, if any, goes to the error log.
    void Forget() && { Release(); }

    // The serial of the frame, for binding it to an owner (the scheduler uses it).
    std::uint64_t Serial() const { return handle_ ? handle_.promise().serial : 0; }

    // Awaiting a task suspends until it finishes and then yields its value or rethrows its error.
    bool await_ready() const noexcept { return !handle_ || handle_.promise().completed; }
    template <typename P>
    void await_suspend(std::coroutine_handle<P> awaiting) noexcept {
        auto& p = handle_.promise();
        p.continuation = awaiting;
        p.parent = &static_cast<task_detail::PromiseBase&>(awaiting.promise());
    }
    decltype(auto) await_resume() { return Take(); }

private:
    decltype(auto) Take() {
        QB_ASSERT(handle_, "awaiting an empty or moved-from Task");
        auto& p = handle_.promise();
        p.observed = true;
        if (p.exception) std::rethrow_exception(p.exception);
        if constexpr (!std::is_void_v<T>) {
            return std::move(*p.value);
        }
    }
    void Release() {
        if (!handle_) return;
        auto h = std::exchange(handle_, {});
        task_detail::ReleaseFrame(h.promise());
    }

    Handle handle_;
};

namespace task_detail {
template <typename T>
Task<T> Promise<T>::get_return_object() {
    self = std::coroutine_handle<Promise<T>>::from_promise(*this);
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() {
    self = std::coroutine_handle<Promise<void>>::from_promise(*this);
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace task_detail

}  // namespace qb

// A task completed by hand: the bridge from callbacks to awaiting code.
//
//   TaskCompletionSource<bool> done;
//   vendor.OnClosed = [done]() mutable { done.TrySetResult(true); };
//   bool ok = co_await done.GetTask();
//
// It completes once: the first TrySetResult / TrySetException wins, later ones return false. It may complete
// before anyone awaits it; awaiting then does not suspend. Copies share one state. Waiters resume inside the
// completing call, in the order they began waiting; a waiter whose routine was stopped is skipped.
#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/tasks/Task.h"
#include "platform/tasks/TaskScheduler.h"

namespace qb {

template <typename T = void>
class TaskCompletionSource {
    struct Waiter {
        std::coroutine_handle<> handle;
        std::uint64_t serial;
    };
    struct State {
        bool done = false;
        std::exception_ptr error;
        std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
        std::vector<Waiter> waiters;
    };

public:
    TaskCompletionSource() : state_(std::make_shared<State>()) {}

    bool IsCompleted() const { return state_->done; }

    template <typename U = T>
    requires(!std::is_void_v<U>) bool TrySetResult(U value) {
        if (state_->done) return false;
        state_->value.emplace(std::move(value));
        return Complete();
    }
    template <typename U = T>
    requires std::is_void_v<U>
    bool TrySetResult() {
        if (state_->done) return false;
        return Complete();
    }
    bool TrySetException(std::exception_ptr error) {
        if (state_->done) return false;
        state_->error = std::move(error);
        return Complete();
    }

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->done; }
        template <typename P>
        void await_suspend(std::coroutine_handle<P> h) {
            state->waiters.push_back({h, static_cast<task_detail::PromiseBase&>(h.promise()).serial});
        }
        T await_resume() {
            if (state->error) std::rethrow_exception(state->error);
            if constexpr (!std::is_void_v<T>) return *state->value;
        }
    };
    Awaiter operator co_await() const { return Awaiter{state_}; }

    // A Task that finishes with the source (for WhenAll and for handing out).
    Task<T> GetTask() const { return Await(state_); }

private:
    static Task<T> Await(std::shared_ptr<State> state) {
        // A named awaiter: GCC 12 destroys a braced temporary in a co_await expression twice.
        Awaiter awaiter{std::move(state)};
        if constexpr (std::is_void_v<T>) {
            co_await awaiter;
        } else {
            co_return co_await awaiter;
        }
    }

    bool Complete() {
        auto state = state_;  // a waiter may drop the last copy of this source
        state->done = true;
        std::vector<Waiter> waiters;
        waiters.swap(state->waiters);
        for (const Waiter& w : waiters) TaskScheduler::ResumeChecked(w.handle, w.serial);
        return true;
    }

    std::shared_ptr<State> state_;
};

}  // namespace qb

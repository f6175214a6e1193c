// Task frames: the live-frame registry, release and detach, and the final step of every task.
#include "platform/tasks/Task.h"

#include <unordered_map>

#include "platform/log/Log.h"
#include "platform/tasks/TaskScheduler.h"

namespace qb::task_detail {
namespace {

struct Registry {
    std::unordered_map<std::uint64_t, PromiseBase*> live;
    std::uint64_t nextSerial = 1;
    int cancelDepth = 0;
};

Registry& Frames() {
    static Registry registry;
    return registry;
}

}  // namespace

PromiseBase::PromiseBase() : serial(Frames().nextSerial++) { Frames().live.emplace(serial, this); }

PromiseBase::~PromiseBase() { Frames().live.erase(serial); }

PromiseBase* PromiseBase::Root() {
    PromiseBase* p = this;
    while (p->parent) p = p->parent;
    return p;
}

bool PromiseBase::ChainCancelled() { return Root()->cancelled; }

PromiseBase* FindLive(std::uint64_t serial) {
    auto& live = Frames().live;
    auto it = live.find(serial);
    return it == live.end() ? nullptr : it->second;
}

bool InCancellation() { return Frames().cancelDepth > 0; }

void BeginCancellation() { ++Frames().cancelDepth; }
void EndCancellation() { --Frames().cancelDepth; }

void LogUnobservedError(PromiseBase& p) {
    if (!p.exception || p.observed) return;
    p.observed = true;
    try {
        std::rethrow_exception(p.exception);
    } catch (const std::exception& e) {
        Log::Error("Task failed: {0}", e.what());
    } catch (...) {
        Log::Error("Task failed with an unknown error");
    }
}

void ReleaseFrame(PromiseBase& p) {
    if (p.completed) {
        LogUnobservedError(p);
        p.self.destroy();
        return;
    }
    if (InCancellation()) {
        // A child awaited by a frame that is being freed goes with it.
        p.self.destroy();
        return;
    }
    p.detached = true;
    if (TaskScheduler* s = TaskScheduler::Current()) s->Adopt(p);
}

std::coroutine_handle<> FinalAwaiter::await_suspend(std::coroutine_handle<> h, PromiseBase& p) noexcept {
    p.completed = true;
    if (p.detached) {
        LogUnobservedError(p);
        if (TaskScheduler* s = TaskScheduler::Current()) s->Disown(p);
        h.destroy();
        return std::noop_coroutine();
    }
    if (p.continuation) {
        // A stopped chain does not go on; its frames are freed at the next safe point.
        if (p.parent && p.parent->ChainCancelled()) return std::noop_coroutine();
        return p.continuation;
    }
    return std::noop_coroutine();
}

}  // namespace qb::task_detail

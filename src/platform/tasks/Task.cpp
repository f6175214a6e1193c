// Task frames: the live-frame registry, release and detach, and the final step of every task.
#include "platform/tasks/Task.h"

#include <vector>

#include "platform/log/Log.h"
#include "platform/tasks/TaskScheduler.h"

namespace qb::task_detail {
namespace {

// Live frames by serial: the low 32 bits index a slot, the high 32 bits are the slot's generation, so a
// serial of a freed frame never finds the frame that reuses its slot.
struct Registry {
    struct Slot {
        PromiseBase* promise = nullptr;
        std::uint32_t generation = 0;
    };
    std::vector<Slot> slots{Slot{}};  // slot 0 unused: serial 0 means "none"
    std::vector<std::uint32_t> freeSlots;
    int cancelDepth = 0;
};

Registry& Frames() {
    static Registry registry;
    return registry;
}

}  // namespace

PromiseBase::PromiseBase() {
    Registry& r = Frames();
    std::uint32_t index;
    if (!r.freeSlots.empty()) {
        index = r.freeSlots.back();
        r.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(r.slots.size());
        r.slots.push_back({});
    }
    Registry::Slot& slot = r.slots[index];
    slot.promise = this;
    ++slot.generation;
    serial = (static_cast<std::uint64_t>(slot.generation) << 32) | index;
}

PromiseBase::~PromiseBase() {
    Registry& r = Frames();
    auto index = static_cast<std::uint32_t>(serial);
    r.slots[index].promise = nullptr;
    ++r.slots[index].generation;
    r.freeSlots.push_back(index);
}

PromiseBase* PromiseBase::Root() {
    PromiseBase* p = this;
    while (p->parent) p = p->parent;
    return p;
}

bool PromiseBase::ChainCancelled() { return Root()->cancelled; }

PromiseBase* FindLive(std::uint64_t serial) {
    const Registry& r = Frames();
    auto index = static_cast<std::uint32_t>(serial);
    if (index == 0 || index >= r.slots.size()) return nullptr;
    const Registry::Slot& slot = r.slots[index];
    return slot.generation == static_cast<std::uint32_t>(serial >> 32) ? slot.promise : nullptr;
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

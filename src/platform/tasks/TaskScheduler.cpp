// The task scheduler: due waits, routine owners and cancellation.
#include "platform/tasks/TaskScheduler.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/time/Time.h"

namespace qb {

namespace task_detail {
void BeginCancellation();
void EndCancellation();
}  // namespace task_detail

namespace {
TaskScheduler* gCurrent = nullptr;
// The generation fills the high 32 bits and the index the low 32, so ids that share an index but
// differ in generation get separate lists: generation 2, index 5 gives 0x0000000200000005.
std::uint64_t OwnerKey(ObjectId id) { return (static_cast<std::uint64_t>(id.generation) << 32) | id.index; }
}  // namespace

TaskScheduler::TaskScheduler() {
    // The first scheduler built becomes the current one; a second built while it lives does not
    // replace it.
    if (!gCurrent) gCurrent = this;
}

TaskScheduler::~TaskScheduler() {
    for (std::uint64_t serial : std::vector<std::uint64_t>(adopted_.begin(), adopted_.end())) Cancel(serial);
    // Frames are destroyed while gCurrent is still set, so destructors run by them can still reach
    // this scheduler through Current().
    FreeCancelled();
    waits_.clear();
    if (gCurrent == this) gCurrent = nullptr;
}

TaskScheduler* TaskScheduler::Current() { return gCurrent; }

void TaskScheduler::Add(std::coroutine_handle<> handle, task_detail::PromiseBase& promise, Wait wait,
                        std::exception_ptr* errorSlot) {
    waits_.push_back(Entry{handle, promise.serial, TimeState::Current().FrameIndex(), std::move(wait), errorSlot});
}

bool TaskScheduler::Due(Entry& e) const {
    const TimeState& t = TimeState::Current();
    // A wait stamped with frame 10 is refused while the count is 10 or less, even if its time has
    // already come.
    if (t.frameCount <= e.addedFrame) return false;
    switch (e.wait.kind) {
        case Wait::Kind::Frames: return t.frameCount >= e.wait.frame;
        case Wait::Kind::GameTime: return t.time >= e.wait.time;
        case Wait::Kind::RealTime: return t.unscaledTime >= e.wait.time;
        // A throwing predicate counts as due: the error goes through errorSlot and the frame
        // resumes, so that the awaiter can rethrow it there.
        case Wait::Kind::Until: try { return e.wait.until();
            } catch (...) {
                *e.errorSlot = std::current_exception();
                return true;
            }
    }
    return false;
}

void TaskScheduler::ResumeDue() {
    FreeCancelled();
    resuming_ = true;
    std::size_t count = waits_.size();  // waits added while resuming belong to later passes
    bool anyDone = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!waits_[i].handle) continue;
        // Liveness is checked before Due, because errorSlot may point into the waiting frame and
        // must not be written once that frame is gone.
        task_detail::PromiseBase* p = task_detail::FindLive(waits_[i].serial);
        if (!p || p->ChainCancelled()) {
            waits_[i].handle = {};
            anyDone = true;
            continue;
        }
        if (!Due(waits_[i])) continue;
        // Emptying the slot before resuming marks the entry for removal and keeps it from being
        // resumed twice.
        std::coroutine_handle<> h = std::exchange(waits_[i].handle, {});
        anyDone = true;
        h.resume();  // may append to waits_: index again afterwards, never keep a reference
    }
    // Erasing waits until the loop ends, so indexes stay valid; entries appended during the pass
    // still hold a handle and survive.
    if (anyDone) std::erase_if(waits_, [](const Entry& e) { return !e.handle; });
    resuming_ = false;
    FreeCancelled();
}

void TaskScheduler::FreeCancelled() {
    // During a pass the frame that asked for the cancellation may itself be running, and
    // destroying a coroutine that is not suspended is undefined.
    if (resuming_) return;
    // Destroying a frame can run destructors that cancel further roots. Those land in the emptied
    // cancelled_ and are taken by the next round, while the batch being walked stays unchanged.
    while (!cancelled_.empty()) {
        std::vector<std::uint64_t> batch;
        batch.swap(cancelled_);
        for (std::uint64_t serial : batch) {
            task_detail::PromiseBase* p = task_detail::FindLive(serial);
            if (!p) continue;
            // Must come before destroy(), since the promise that holds the serial lives inside the
            // frame.
            Disown(*p);
            task_detail::BeginCancellation();
            p->self.destroy();
            task_detail::EndCancellation();
        }
    }
}

void TaskScheduler::Adopt(task_detail::PromiseBase& root) { adopted_.insert(root.serial); }

void TaskScheduler::Disown(task_detail::PromiseBase& root) {
    adopted_.erase(root.serial);
    auto owner = ownerOfRoot_.find(root.serial);
    if (owner == ownerOfRoot_.end()) return;
    auto list = routinesByOwner_.find(OwnerKey(owner->second));
    // The owner's list goes away with its last root, so stopped owners leave no empty entries
    // behind.
    if (list != routinesByOwner_.end()) {
        std::erase(list->second, root.serial);
        if (list->second.empty()) routinesByOwner_.erase(list);
    }
    ownerOfRoot_.erase(owner);
}

void TaskScheduler::Bind(std::uint64_t rootSerial, ObjectId owner) {
    routinesByOwner_[OwnerKey(owner)].push_back(rootSerial);
    ownerOfRoot_[rootSerial] = owner;
}

// Only marks the owner's roots; their entries in both maps stay until FreeCancelled disowns each
// one.
void TaskScheduler::OwnerStopped(ObjectId owner) {
    auto list = routinesByOwner_.find(OwnerKey(owner));
    if (list == routinesByOwner_.end()) return;
    std::vector<std::uint64_t> roots = list->second;
    for (std::uint64_t serial : roots) Cancel(serial);
}

void TaskScheduler::Cancel(std::uint64_t rootSerial) {
    task_detail::PromiseBase* p = task_detail::FindLive(rootSerial);
    // The flag also keeps a root from being queued twice.
    if (!p || p->cancelled) return;
    p->cancelled = true;
    cancelled_.push_back(rootSerial);
}

// Looks the frame up by serial before touching the handle, which may dangle by now. The resume
// happens inside this call, not in the next pass.
void TaskScheduler::ResumeChecked(std::coroutine_handle<> handle, std::uint64_t serial) {
    task_detail::PromiseBase* p = task_detail::FindLive(serial);
    if (!p || p->ChainCancelled()) return;
    handle.resume();
}

}  // namespace qb

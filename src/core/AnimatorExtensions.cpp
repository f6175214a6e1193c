// Awaiting an animator state's length.
#include "core/AnimatorExtensions.h"

#include "platform/tasks/Tasks.h"
#include "platform/time/Time.h"

namespace quorble {
namespace {

bool Running(const qb::Ref<qb::Animator>& animator) {
    qb::Animator* a = animator.Get();
    return a && a->IsActiveAndEnabled();
}

}  // namespace

qb::Task<void> AnimatorExtensions::Run(qb::Ref<qb::Animator> animator, std::int32_t stateNameHash,
                                       std::string stateName, int layer, float normalizedTime) {
    if (!animator) co_return;
    if (stateName.empty())
        animator->Play(stateNameHash, layer, normalizedTime);
    else
        animator->Play(stateName, layer, normalizedTime);
    // A state it lacks, or an animator that does not advance, would never get there: nothing to wait for.
    if (!animator->HasState(layer, stateNameHash) || !Running(animator)) co_return;

    // The switch happens at the animator's next update; until then the old state reads as current.
    const std::int32_t previous = animator->GetCurrentStateInfo(layer).shortNameHash;
    std::int32_t current = previous;
    while (current != stateNameHash) {
        co_await qb::Tasks::NextFrame();
        if (!Running(animator)) co_return;
        current = animator->GetCurrentStateInfo(layer).shortNameHash;
        if (current != previous && current != stateNameHash) co_return;  // another state took over
    }

    const float length = animator->GetCurrentStateInfo(layer).length;
    const float end = qb::Time::TimeSinceStart() + length;
    auto done = [animator, end] { return !Running(animator) || qb::Time::TimeSinceStart() >= end; };
    co_await qb::Tasks::WaitUntil(done);
}

}  // namespace quorble

// SkillEffects: the plain scene form of the skills' effect operations.
#include "gameplay/SkillEffects.h"

#include <algorithm>

#include "core/PooledObject.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/tasks/Tasks.h"

namespace quorble {

namespace {

// Takes a weak hold on the effect through qb::Ref, because the effect can be destroyed while the
// routine waits; the reference is read only after the delay, and an empty one ends the routine
// untouched.
qb::Task<void> HideAfter(qb::Ref<PooledObject> effect, float seconds, bool returnWhenHide) {
    co_await qb::Tasks::Delay(seconds, qb::TimeKind::Real);
    PooledObject* held = effect.Get();
    if (!held) co_return;
    if (returnWhenHide)
        held->ReturnToPool();
    else
        held->gameObject().SetActive(false);
}

}  // namespace

void BasicSkillEffects::ConstraintParent(PooledObject& effect, qb::Transform& parent, const qb::Vector3& position,
                                         const qb::Vector3& rotation, const qb::Vector3& scale) {
    qb::Transform& t = effect.transform();
    // Position, scale and rotation are all overwritten below, so a caller that wants to keep the
    // effect's own local position has to pass it in.
    t.SetParent(&parent, false);
    t.SetLocalPosition(position);
    t.SetLocalScale(scale);
    t.SetLocalEulerAngles(rotation);
}

float BasicSkillEffects::Duration(PooledObject& effect) {
    // Starting from 0 and keeping the larger value gives the longest: systems of 0.5, 2 and 1
    // seconds give 2. A looping system counts with its duration too, so it does not hold the hide
    // back.
    float duration = 0;
    for (qb::ParticleSystem* system : effect.gameObject().GetComponentsInChildren<qb::ParticleSystem>(true))
        duration = std::max(duration, system->Duration());
    return duration;
}

void BasicSkillEffects::Play(PooledObject& effect, bool autoHide, bool returnWhenHide) {
    effect.gameObject().SetActive(true);
    for (qb::ParticleSystem* system : effect.gameObject().GetComponentsInChildren<qb::ParticleSystem>()) system->Play();
    // Returns without waiting; the hide runs as a separate routine.
    if (autoHide) qb::Tasks::StartRoutine(effect, HideAfter(effect, Duration(effect), returnWhenHide));
}

qb::Task<void> BasicSkillEffects::PlayAsync(qb::Ref<PooledObject> effect, bool returnWhenHide) {
    PooledObject* held = effect.Get();
    if (!held) co_return;
    held->gameObject().SetActive(true);
    for (qb::ParticleSystem* system : held->gameObject().GetComponentsInChildren<qb::ParticleSystem>()) system->Play();
    float duration = Duration(*held);
    co_await qb::Tasks::Delay(duration);
    // Read again because the pointer taken before the wait may no longer be valid.
    held = effect.Get();
    if (!held) co_return;
    if (returnWhenHide)
        held->ReturnToPool();
    else
        held->gameObject().SetActive(false);
}

void BasicSkillEffects::Hide(PooledObject& effect) { effect.gameObject().SetActive(false); }

}  // namespace quorble

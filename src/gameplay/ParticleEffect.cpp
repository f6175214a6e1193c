// The pooled particle effect: plays, timed hides and returns, and binding to a parent.
#include "gameplay/ParticleEffect.h"

#include "core/ConstraintExtensions.h"
#include "platform/scene/GameObject.h"
#include "platform/tasks/Tasks.h"
#include "platform/tween/Tweens.h"

namespace quorble {

// Runs a pooled effect from activation to its end, by one of two timers: Play schedules a tween
// that StopPendingHide can kill, while PlayAndWait sleeps in a coroutine and checks playSerial
// when it wakes. Both begin in StartPlay, which makes earlier pending ends void, and both finish
// in Hide or ReturnToPool. ParticleSkillEffects at the end of the file forwards the skills' calls
// here, or to its basic implementation for other pooled objects.
qb::ParticleSystem* ParticleEffect::GetParticleSystem() {
    if (qb::ParticleSystem* cached = _particleSystem.Get()) return cached;
    qb::ParticleSystem* found = gameObject().GetComponent<qb::ParticleSystem>();
    if (!found) found = gameObject().GetComponentInChildren<qb::ParticleSystem>(true);
    _particleSystem = found;
    return found;
}

float ParticleEffect::Duration() {
    qb::ParticleSystem* system = GetParticleSystem();
    return system ? system->Duration() : 0.0f;
}

void ParticleEffect::StopPendingHide() { hideTween.Kill(false); }

unsigned ParticleEffect::StartPlay(bool withSound) {
    // A new play owns the effect: the pending end of an earlier one must not cut it short.
    StopPendingHide();
    // Voids the waits that a killed tween does not cover: a PlayAndWait started as play 1 wakes,
    // finds 2 here and leaves the effect alone.
    ++playSerial;
    gameObject().SetActive(true);
    if (qb::ParticleSystem* system = GetParticleSystem()) system->Play();
    if (withSound && !effectSound.soundKey.empty()) effectSound.PlaySound();
    return playSerial;
}

void ParticleEffect::Play(bool autoHide, bool returnWhenHide) {
    StartPlay(true);
    if (!autoHide) return;
    // The callback holds a reference it can test, not a bare this, because the effect may be gone
    // when the delay ends.
    qb::Ref<ParticleEffect> self = this;
    hideTween = qb::Tweens::DelayedCall(Duration(),
                                        [self, returnWhenHide] {
                                            ParticleEffect* effect = self.Get();
                                            if (!effect) return;
                                            if (returnWhenHide)
                                                effect->ReturnToPool();
                                            else
                                                effect->Hide();
                                        })
                    .SetUpdate(true)
                    .SetTarget(gameObject());
}

// Static, with the effect passed as a reference, because the object can be destroyed while the
// coroutine is suspended; a member coroutine would resume on a dangling this.
qb::Task<void> ParticleEffect::PlayAndWait(qb::Ref<ParticleEffect> self, bool returnWhenHide, bool withSound) {
    ParticleEffect* effect = self.Get();
    if (!effect) co_return;
    const unsigned serial = effect->StartPlay(withSound);
    const float duration = effect->Duration();
    co_await qb::Tasks::Delay(duration);
    // The pointer from before the wait may be stale, so it is resolved again before any use.
    effect = self.Get();
    // Gone, or played again meanwhile: the newer play decides when it ends.
    if (!effect || effect->playSerial != serial || effect->IsDestroyRequested()) co_return;
    if (returnWhenHide)
        effect->ReturnToPool();
    else
        effect->Hide();
}

qb::Task<void> ParticleEffect::PlayAsync(bool returnWhenHide) { return PlayAndWait(this, returnWhenHide, true); }

qb::Task<void> ParticleEffect::CacheEffect(bool returnWhenHide) { return PlayAndWait(this, returnWhenHide, false); }

void ParticleEffect::Hide() {
    // Both the component and its object are checked, since either can be marked for destruction on
    // its own.
    if (IsDestroyRequested() || gameObject().IsDestroyRequested()) return;
    gameObject().SetActive(false);
}

void ParticleEffect::ConstraintParent(qb::Transform& parent, const qb::Vector3& position, const qb::Vector3& rotation,
                                      const qb::Vector3& scale) {
    qb::Transform& self = transform();
    if (qb::PositionConstraint* follow = _positionConstraint.Get()) {
        // The old source goes first; otherwise a reused effect would be held by its earlier parent
        // as well as the new one.
        ConstraintExtensions::ClearSource(*follow);
        ConstraintExtensions::AddSource(*follow, parent, 1.0f);
        follow->SetTranslationOffset(position);
        follow->SetConstraintActive(true);
    } else {
        self.SetParent(&parent, false);
        // Set after parenting, because a local position is relative to the parent in force.
        self.SetLocalPosition(position);
    }
    // Chosen independently of the position: an effect with only a scale constraint is parented for
    // its position and still scales through the constraint.
    if (qb::ScaleConstraint* follow = _scaleConstraint.Get()) {
        ConstraintExtensions::ClearSource(*follow);
        ConstraintExtensions::AddSource(*follow, parent, 1.0f);
        follow->SetScaleOffset(scale);
        follow->SetConstraintActive(true);
    } else {
        self.SetLocalScale(scale);
    }
    // Rotation has no constraint branch. With a position constraint the effect is not reparented
    // here, so these angles are relative to whatever parent it already has.
    self.SetLocalEulerAngles(rotation);
}

// Leaves a disabled effect with no tween and no active constraint, so it does not go on following
// its last parent; ConstraintParent switches the constraints on again at the next use.
void ParticleEffect::OnDisable() {
    StopPendingHide();
    if (qb::PositionConstraint* follow = _positionConstraint.Get()) follow->SetConstraintActive(false);
    if (qb::ScaleConstraint* follow = _scaleConstraint.Get()) follow->SetConstraintActive(false);
}

// --- The skills' effect operations ---

ParticleSkillEffects& ParticleSkillEffects::Instance() {
    static ParticleSkillEffects instance;
    return instance;
}

void ParticleSkillEffects::ConstraintParent(PooledObject& effect, qb::Transform& parent, const qb::Vector3& position,
                                            const qb::Vector3& rotation, const qb::Vector3& scale) {
    if (auto* particle = dynamic_cast<ParticleEffect*>(&effect))
        particle->ConstraintParent(parent, position, rotation, scale);
    else
        basic.ConstraintParent(effect, parent, position, rotation, scale);
}

void ParticleSkillEffects::Play(PooledObject& effect, bool autoHide, bool returnWhenHide) {
    if (auto* particle = dynamic_cast<ParticleEffect*>(&effect))
        particle->Play(autoHide, returnWhenHide);
    else
        basic.Play(effect, autoHide, returnWhenHide);
}

qb::Task<void> ParticleSkillEffects::PlayAsync(qb::Ref<PooledObject> effect, bool returnWhenHide) {
    // An empty reference fails the cast too, so it goes to the basic implementation.
    if (auto* particle = dynamic_cast<ParticleEffect*>(effect.Get())) return particle->PlayAsync(returnWhenHide);
    return basic.PlayAsync(effect, returnWhenHide);
}

void ParticleSkillEffects::Hide(PooledObject& effect) {
    if (auto* particle = dynamic_cast<ParticleEffect*>(&effect))
        particle->Hide();
    else
        basic.Hide(effect);
}

}  // namespace quorble

// ParticleEffect: the pooled component of every particle effect of the game (hits, water splashes, revives,
// confetti, the blow trail, skill effects, emotions). It plays its particle system and its sound, follows a
// parent through constraints, and hides itself or goes back to its pool when its duration is over.
//
//   ParticleEffect* fx = pool->GetObject<ParticleEffect>();
//   fx->transform().SetPosition(p);
//   fx->Play(true, true);                       // back to the pool after its duration, in real time
//   co_await fx->PlayAsync(true);               // the same, awaited, in game time
//   fx->ConstraintParent(target, offset, euler, scale);   // follow `target` (constraints, else parenting)
//
// Play(autoHide, returnWhenHide)   activates the object, plays the particle system and `effectSound`; with
//                                  autoHide, after the particle system's duration in REAL time (it runs at a
//                                  time scale of 0) it calls Hide(), or ReturnToPool() when returnWhenHide.
//                                  A new Play or PlayAsync cancels a pending hide of an earlier play, so a
//                                  replayed effect is never cut short by the old timer.
// PlayAsync(returnWhenHide)        activates, plays both, waits the duration in GAME time, then returns the
//                                  effect (returnWhenHide) or deactivates it. The task always completes (also
//                                  when the effect is destroyed or replayed meanwhile; then it leaves it be).
// CacheEffect(returnWhenHide)      PlayAsync without the sound: the start-up warm-up.
// Hide()                           deactivates the object (nothing once it is being destroyed).
// Disabling the effect stops its pending timed hide without running it and deactivates both constraints.
// The duration is the particle system's (the one on the effect's object, else the first below it); an effect
// without one lasts 0 s. Main thread only.
#pragma once

#include "core/PooledObject.h"
#include "core/SoundManager.h"
#include "gameplay/SkillEffects.h"
#include "platform/base/Math.h"
#include "platform/render/Constraint.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tasks/Task.h"
#include "platform/tween/Tween.h"

namespace quorble {

class ParticleEffect : public PooledObject {
    QB_COMPONENT(ParticleEffect)
public:
    // Template-set, all optional.
    qb::Ref<qb::PositionConstraint> _positionConstraint;  // follow the parent through it instead of parenting
    qb::Ref<qb::ScaleConstraint> _scaleConstraint;        // likewise for the scale
    SoundSO effectSound;                                  // empty key: no sound

    void Play(bool autoHide, bool returnWhenHide);
    qb::Task<void> PlayAsync(bool returnWhenHide);
    qb::Task<void> CacheEffect(bool returnWhenHide);
    void Hide();
    // Binds the effect to `parent`: local (or constraint offset) position, Euler rotation in degrees, scale.
    void ConstraintParent(qb::Transform& parent, const qb::Vector3& position, const qb::Vector3& rotation,
                          const qb::Vector3& scale);

    // The particle system (looked up on first use), or null.
    qb::ParticleSystem* GetParticleSystem();
    // Seconds one play lasts: the particle system's duration, 0 without one.
    float Duration();
    // Whether a timed hide from Play is pending.
    bool IsHidePending() const { return hideTween.IsValid(); }

protected:
    void OnDisable() override;

private:
    // Activates and plays; returns the play's serial (a later play makes earlier pending ends void).
    unsigned StartPlay(bool withSound);
    void StopPendingHide();
    static qb::Task<void> PlayAndWait(qb::Ref<ParticleEffect> self, bool returnWhenHide, bool withSound);

    qb::Ref<qb::ParticleSystem> _particleSystem;
    qb::Tween hideTween;
    unsigned playSerial = 0;
};

// The skills' effect operations (the match manager's IMatchManager::Effects) carried out by ParticleEffect where
// the object is one, and by BasicSkillEffects otherwise.
class ParticleSkillEffects final : public SkillEffects {
public:
    void ConstraintParent(PooledObject& effect, qb::Transform& parent, const qb::Vector3& position,
                          const qb::Vector3& rotation, const qb::Vector3& scale) override;
    void Play(PooledObject& effect, bool autoHide, bool returnWhenHide) override;
    qb::Task<void> PlayAsync(qb::Ref<PooledObject> effect, bool returnWhenHide) override;
    void Hide(PooledObject& effect) override;

    // The one instance the match manager hands out.
    static ParticleSkillEffects& Instance();

private:
    BasicSkillEffects basic;
};

}  // namespace quorble

// SkillEffects: the operations skills and mines carry out on pooled effect objects, as the match manager offers
// them (MatchServices::Manager().Effects(): ParticleEffect's own where the object is one, ParticleEffect.h).
//
//   SkillEffects& effects = MatchServices::Manager().Effects();
//   effects.ConstraintParent(effect, owner.transform(), position, rotation, scale);
//   effects.Play(effect, true, true);           hides and returns it after its duration
//
// BasicSkillEffects does them with plain scene operations (parenting, activation, every ParticleSystem under the
// effect). Main thread only.
#pragma once

#include "platform/base/Math.h"
#include "platform/tasks/Task.h"

namespace qb {
class Transform;
}

namespace quorble {

class PooledObject;

// The operations of a pooled effect object (ParticleEffect's), as skills and mines use them.
class SkillEffects {
public:
    virtual ~SkillEffects() = default;
    // Binds the effect to `parent` with the given local position, Euler rotation (degrees) and scale.
    virtual void ConstraintParent(PooledObject& effect, qb::Transform& parent, const qb::Vector3& position,
                                  const qb::Vector3& rotation, const qb::Vector3& scale) = 0;
    // Activates and plays it; with autoHide it hides (or, with returnWhenHide, returns) after its duration.
    virtual void Play(PooledObject& effect, bool autoHide, bool returnWhenHide) = 0;
    // Activates and plays it, waits its duration in game time, then returns it (returnWhenHide) or hides it.
    virtual qb::Task<void> PlayAsync(qb::Ref<PooledObject> effect, bool returnWhenHide) = 0;
    // Deactivates its object.
    virtual void Hide(PooledObject& effect) = 0;
};

// Plain scene operations: parenting, activation and every ParticleSystem under the effect; the duration is the
// longest particle system duration under it (0 without one).
class BasicSkillEffects final : public SkillEffects {
public:
    void ConstraintParent(PooledObject& effect, qb::Transform& parent, const qb::Vector3& position,
                          const qb::Vector3& rotation, const qb::Vector3& scale) override;
    void Play(PooledObject& effect, bool autoHide, bool returnWhenHide) override;
    qb::Task<void> PlayAsync(qb::Ref<PooledObject> effect, bool returnWhenHide) override;
    void Hide(PooledObject& effect) override;
    static float Duration(PooledObject& effect);
};

}  // namespace quorble

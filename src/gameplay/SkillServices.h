// SkillServices: what skills and mines ask of the match manager and of the effect component, reached through
// replaceable hooks because those owners are written later (emotions go through BattlefieldHooks).
//
// TODO(match): LevelManager sets SetMineSource (its GetMine), and the ParticleEffect component a SkillEffects
// that forwards to ParticleEffect's own Play / PlayAsync / Hide / ConstraintParent.
//
//   SkillServices::GetMine()     a mine from the match manager's pool; by default one from the pool of the
//                                template Mine::kTemplateName when that template is registered, else null
//   SkillServices::Effects()     the effect operations; by default BasicSkillEffects
//   SkillServices::Reset()       back to the defaults (tests)
// Main thread only.
#pragma once

#include <functional>

#include "platform/base/Math.h"
#include "platform/tasks/Task.h"

namespace qb {
class Transform;
}

namespace quorble {

class BaseCharacter;
class Mine;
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

class SkillServices {
public:
    using MineSource = std::function<Mine*()>;

    static void SetMineSource(MineSource source);
    static Mine* GetMine();

    // `effects` is not owned and must outlive its use; null restores the default.
    static void SetEffects(SkillEffects* effects);
    static SkillEffects& Effects();

    static void Reset();
};

}  // namespace quorble

// SkillConfig: the shared effect handling, the description placeholders and the content checks' helpers.
#include "gameplay/SkillConfig.h"

#include <cmath>

#include "core/ObjectPool.h"
#include "core/PooledObject.h"
#include "gameplay/BaseCharacter.h"
#include "gameplay/MatchServices.h"
#include "gameplay/Skill.h"
#include "gameplay/SkillEffects.h"
#include "gameplay/SkillTemplates.h"
#include "gameplay/StatSystem.h"
#include "platform/base/Format.h"
#include "platform/scene/Templates.h"

namespace quorble {

std::string SkillConfig::GetDescription() const { return description; }

void SkillConfig::OnFixedTick(Skill& /*holder*/, StatSystem& /*stats*/, float /*dt*/) {}

ObjectPool* SkillConfig::EffectPool() const { return effectPool.Get(); }

PooledObject* SkillConfig::ShowEffect(Skill& holder, StatSystem& stats) {
    if (effect.empty()) return nullptr;
    // The pool and the template pose belong to the configuration, so this set-up serves every
    // holder and runs again only if the pool reference no longer resolves.
    ObjectPool* pool = effectPool.Get();
    if (!pool) {
        SkillTemplates::RegisterTemplates();  // the skills' own effects; idempotent
        // The template's own local pose is what every holder's copy is bound with; a fresh build shows it.
        if (qb::GameObject* probe = qb::Templates::Instantiate(effect)) {
            // The probe exists only to read the pose: it is hidden first and destroyed after. If
            // the template cannot be built, the pose stays at its earlier values, initially zero
            // position and rotation with scale 1.
            probe->SetActive(false);
            effectPosition = probe->transform().LocalPosition();
            effectRotation = probe->transform().LocalEulerAngles();
            effectScale = probe->transform().LocalScale();
            qb::Destroy(*probe);
        }
        pool = ObjectPool::CachePool(effect, 1);
        effectPool = pool;
    }
    PooledObject* held = holder.GetEffect(effect);
    // Only a holder without a live effect takes one from the pool, so showing again reuses the
    // same object.
    if (!held) {
        held = pool ? pool->GetObject<PooledObject>() : nullptr;
        if (!held) return nullptr;
        holder.SetEffect(effect, *held);
    }
    SkillEffects& effects = MatchServices::Manager().Effects();
    // The binding is renewed on every show. Without an owner the effect still plays, only
    // unattached.
    if (BaseCharacter* owner = stats.Owner())
        effects.ConstraintParent(*held, owner->transform(), effectPosition, effectRotation, effectScale);
    effects.Play(*held, false, false);
    return held;
}

void SkillConfig::HideEffect(Skill& holder, StatSystem& /*stats*/) {
    if (effect.empty()) return;
    // A holder that never showed the effect, or whose object was destroyed, has nothing to hide.
    if (PooledObject* held = holder.GetEffect(effect)) MatchServices::Manager().Effects().Hide(*held);
}

void SkillConfig::ReturnEffect(Skill& holder, StatSystem& /*stats*/) {
    if (effect.empty()) return;
    if (PooledObject* held = holder.GetEffect(effect)) held->ReturnToPool();
}

// The key is matched as passed, brackets included. With key "[t]" and value 1.5, "[t]s, [t]m"
// becomes "1.5s, 1.5m". Each search resumes after the inserted number, so inserted text is not
// scanned again.
void SkillConfig::ReplacePlaceholder(std::string& text, std::string_view key, float value) {
    std::string number = qb::Format("{0}", value);
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + number.size()))
        text.replace(at, key.size(), number);
}

void SkillConfig::RequirePositive(std::vector<std::string>& problems, std::string_view field, float value) {
    // Written as a negation so that NaN, which fails every comparison, is reported too; value <= 0
    // would let it pass.
    if (!(value > 0)) problems.push_back(qb::Format("{0} must be above 0 (is {1})", field, value));
}

void SkillConfig::RequireRange(std::vector<std::string>& problems, std::string_view field, float value, float min,
                               float max) {
    // Both bounds are allowed values, and NaN is reported as outside.
    if (!(value >= min && value <= max))
        problems.push_back(qb::Format("{0} must be between {1} and {2} (is {3})", field, min, max, value));
}

}  // namespace quorble

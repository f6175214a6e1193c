// MagicChariotSkill: the power build-up spent on the next push or hit.
#include "gameplay/MagicChariotSkill.h"

#include <cmath>

#include "core/PooledObject.h"
#include "data/JsonFields.h"
#include "gameplay/BaseCharacter.h"
#include "gameplay/Skill.h"
#include "gameplay/StatSystem.h"

namespace quorble {

// Charges a power bonus over time and spends it on an attack. OnTick raises the bonus in steps and
// Trigger clears it, while Withdraw is the one place that takes it off. The current modifier lives
// in the holder, and its address is what the stat system is given.
std::string MagicChariotSkill::GetDescription() const {
    std::string text = description;
    ReplacePlaceholder(text, "[percent]", powerUpPercent);
    ReplacePlaceholder(text, "[stackTime]", stackTime);
    return text;
}

void MagicChariotSkill::Attach(Skill& /*holder*/, StatSystem& /*stats*/) {}

void MagicChariotSkill::Withdraw(Skill& holder, StatSystem& stats) {
    if (!holder.modifyingStats) return;
    // Removal goes by the address passed to AddExtraStats, so it must come before the reset that
    // ends the modifier.
    stats.RemoveExtraStats(&*holder.modifyingStats, CharacterStatus::PowerUp, true);
    holder.modifyingStats.reset();
}

void MagicChariotSkill::OnTick(Skill& holder, StatSystem& stats, float dt) {
    // The last modifier stays on while full.
    if (holder.stackTime >= stackTime) return;  // full
    holder.stackTime += dt;
    if (holder.stackTime >= 1 && !holder.attached) {
        holder.attached = true;
        if (PooledObject* shown = ShowEffect(holder, stats))
            if (BaseCharacter* owner = stats.Owner())
                shown->transform().SetLocalScale(qb::Vector3(owner->transform().LocalScale().x));
    }
    if (!holder.attached) return;
    // Whole steps only: 1.7 s with a tick of 0.5 gives 3, and the modifier is left alone until 2.0
    // s.
    float step = std::floor(holder.stackTime / runtimeTick);
    if (step == holder.lastStackCounter) return;
    holder.lastStackCounter = step;
    // Taken off before the multiplier is read; otherwise the old bonus would count into its own
    // base.
    Withdraw(holder, stats);
    float multiplier = stats.GetPowerMultiplier();
    CharacterStats modifier;
    modifier.powerMultiplier = step * (multiplier * powerUpPercent * runtimeTick) / 100;
    // Kept in the holder because the local modifier is gone when this call returns.
    holder.modifyingStats = modifier;
    stats.AddExtraStats(&*holder.modifyingStats, CharacterStatus::PowerUp, true);
}

void MagicChariotSkill::Trigger(Skill& holder, StatSystem& stats, SkillTrigger trigger) {
    // An attack before the first second changes nothing, so the time gathered so far is kept.
    if (!EnumExtensions::Contains(trigger, SkillTrigger::OnAttack) || !holder.attached) return;
    holder.stackTime = 0;
    holder.lastStackCounter = 0;
    Withdraw(holder, stats);
    holder.attached = false;
    HideEffect(holder, stats);
}

void MagicChariotSkill::Detach(Skill& holder, StatSystem& stats) {
    Withdraw(holder, stats);
    holder.attached = false;
    ReturnEffect(holder, stats);
}

void MagicChariotSkill::ReadFields(JsonFields& fields) {
    fields.Read("powerUpPercent", powerUpPercent);
    fields.Read("stackTime", stackTime);
    fields.Read("runtimeTick", runtimeTick);
}

void MagicChariotSkill::Validate(std::vector<std::string>& problems) const {
    RequirePositive(problems, "runtimeTick", runtimeTick);  // the build-up step divides by it
    RequirePositive(problems, "stackTime", stackTime);
    RequireRange(problems, "powerUpPercent", powerUpPercent, 0, 1000);
}

}  // namespace quorble

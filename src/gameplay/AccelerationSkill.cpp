// AccelerationSkill: the timed speed burst.
#include "gameplay/AccelerationSkill.h"

#include "core/PooledObject.h"
#include "data/JsonFields.h"
#include "gameplay/BaseCharacter.h"
#include "gameplay/Skill.h"
#include "gameplay/StatSystem.h"

namespace quorble {

// Fills in a copy, so the configured text keeps its placeholders for the next call.
std::string AccelerationSkill::GetDescription() const {
    std::string text = description;
    ReplacePlaceholder(text, "[cooldown]", cooldown);
    ReplacePlaceholder(text, "[duration]", duration);
    ReplacePlaceholder(text, "[percent]", speedUpPercent);
    return text;
}

// Starts a burst, both when the skill is attached and when OnTick finishes a cooldown.
void AccelerationSkill::Attach(Skill& holder, StatSystem& stats) {
    holder.duration = duration;
    CharacterStats modifier;
    // From the current effective speed: a slowed character bursts from its slowed speed.
    modifier.speed = stats.GetSpeed() * speedUpPercent / 100;
    holder.modifyingStats = modifier;
    // Hands over the address of the holder's own copy; EndPhase withdraws by that same address, so
    // the copy must stay in place until then.
    stats.AddExtraStats(&*holder.modifyingStats, CharacterStatus::SpeedModifying, true);
    if (PooledObject* shown = ShowEffect(holder, stats))
        if (BaseCharacter* owner = stats.Owner())
            shown->transform().SetLocalScale(qb::Vector3(owner->transform().LocalScale().x));
}

void AccelerationSkill::EndPhase(Skill& holder, StatSystem& stats) {
    // Empty between bursts, so a Detach during the cooldown withdraws nothing.
    if (holder.modifyingStats) {
        stats.RemoveExtraStats(&*holder.modifyingStats, CharacterStatus::SpeedModifying, true);
        holder.modifyingStats.reset();  // withdrawn once, never again at detach
    }
}

void AccelerationSkill::Detach(Skill& holder, StatSystem& stats) {
    EndPhase(holder, stats);
    holder.cooldown = cooldown;
    ReturnEffect(holder, stats);
}

void AccelerationSkill::Trigger(Skill& /*holder*/, StatSystem& /*stats*/, SkillTrigger /*trigger*/) {}

// Both counts can run in one call: when the burst ends, the same dt already comes off the new
// cooldown, so 10 becomes 9.98 at dt 0.02. Time past zero is not carried into the next burst.
void AccelerationSkill::OnTick(Skill& holder, StatSystem& stats, float dt) {
    if (holder.duration > 0) {
        holder.duration -= dt;
        if (holder.duration <= 0) {
            EndPhase(holder, stats);
            // The effect is only hidden between bursts; Detach returns it.
            HideEffect(holder, stats);
            holder.cooldown = cooldown;
        }
    }
    if (holder.cooldown > 0) {
        holder.cooldown -= dt;
        if (holder.cooldown <= 0) Attach(holder, stats);
    }
}

void AccelerationSkill::ReadFields(JsonFields& fields) {
    fields.Read("cooldown", cooldown);
    fields.Read("speedUpPercent", speedUpPercent);
    fields.Read("duration", duration);
}

void AccelerationSkill::Validate(std::vector<std::string>& problems) const {
    RequirePositive(problems, "cooldown", cooldown);  // 0 would end the skill after its first burst
    RequirePositive(problems, "duration", duration);  // 0 would never end the burst
    // At 1000 the modifier is ten times the current speed.
    RequireRange(problems, "speedUpPercent", speedUpPercent, 0, 1000);
}

}  // namespace quorble

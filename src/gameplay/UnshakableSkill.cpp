// UnshakableSkill: the one-hit shield and its recharge.
#include "gameplay/UnshakableSkill.h"

#include "data/JsonFields.h"
#include "gameplay/Skill.h"
#include "gameplay/StatSystem.h"

namespace quorble {

// Gives a fighter a shield flag that the first hit takes away and a countdown brings back. The
// running state lives in the holder (attached, remaining cooldown) and in the character's Shield
// flag, while this object supplies the configured duration. Trigger starts the countdown and
// OnTick ends it by calling Attach, so both routes to the shield share one set-up.
std::string UnshakableSkill::GetDescription() const {
    std::string text = description;
    ReplacePlaceholder(text, "[cooldown]", cooldown);
    return text;
}

void UnshakableSkill::Attach(Skill& holder, StatSystem& stats) {
    stats.SetStatus(CharacterStatus::Shield);
    holder.attached = true;
    ShowEffect(holder, stats);
}

void UnshakableSkill::Detach(Skill& holder, StatSystem& stats) {
    stats.RemoveStatus(CharacterStatus::Shield);
    holder.attached = false;
    ReturnEffect(holder, stats);
}

void UnshakableSkill::Trigger(Skill& holder, StatSystem& stats, SkillTrigger trigger) {
    if (!EnumExtensions::Contains(trigger, SkillTrigger::OnHit) || !holder.attached) return;
    holder.cooldown = cooldown;
    stats.RemoveStatus(CharacterStatus::Shield);
    holder.attached = false;
    HideEffect(holder, stats);
}

void UnshakableSkill::OnTick(Skill& holder, StatSystem& stats, float dt) {
    if (holder.cooldown > 0) {
        holder.cooldown -= dt;
        // Leaves holder.cooldown at 0 or below, so the countdown rests until the next hit. From 8,
        // ticks of 0.5 attach on the sixteenth.
        if (holder.cooldown <= 0) Attach(holder, stats);
    }
}

void UnshakableSkill::ReadFields(JsonFields& fields) { fields.Read("cooldown", cooldown); }

void UnshakableSkill::Validate(std::vector<std::string>& problems) const {
    RequirePositive(problems, "cooldown", cooldown);  // 0 would never give the shield back
}

}  // namespace quorble

// GiantizeSkill: steady growth.
#include "gameplay/GiantizeSkill.h"

#include "data/JsonFields.h"
#include "gameplay/BaseCharacter.h"
#include "gameplay/Skill.h"
#include "gameplay/StatSystem.h"

namespace quorble {

// Feeds a character's mass on the physics step for as long as the skill is attached. Attach and
// Detach only flip the holder's flag and show or return the effect, and OnFixedTick reads that
// flag.
std::string GiantizeSkill::GetDescription() const {
    std::string text = description;
    ReplacePlaceholder(text, "[speed]", scaleUpSpeed);
    return text;
}

void GiantizeSkill::Attach(Skill& holder, StatSystem& stats) {
    holder.attached = true;
    ShowEffect(holder, stats);
}

void GiantizeSkill::Detach(Skill& holder, StatSystem& stats) {
    holder.attached = false;
    ReturnEffect(holder, stats);
}

void GiantizeSkill::Trigger(Skill& /*holder*/, StatSystem& /*stats*/, SkillTrigger /*trigger*/) {}
void GiantizeSkill::OnTick(Skill& /*holder*/, StatSystem& /*stats*/, float /*dt*/) {}

void GiantizeSkill::OnFixedTick(Skill& holder, StatSystem& stats, float dt) {
    if (!holder.attached) return;
    // Scaling by dt keeps growth independent of the step rate: 0.1 per second at 0.02 s steps adds
    // 0.002 each, so 0.1 after 50 steps.
    if (BaseCharacter* owner = stats.Owner()) owner->MassUp(scaleUpSpeed * dt);
}

void GiantizeSkill::ReadFields(JsonFields& fields) { fields.Read("scaleUpSpeed", scaleUpSpeed); }

void GiantizeSkill::Validate(std::vector<std::string>& problems) const {
    // The lower bound of 0 rules out a speed that would shrink the character.
    RequireRange(problems, "scaleUpSpeed", scaleUpSpeed, 0, 100);
}

}  // namespace quorble

// MineSkill: lays mines behind its character.
#include "gameplay/MineSkill.h"

#include "data/JsonFields.h"
#include "gameplay/BaseCharacter.h"
#include "gameplay/MatchServices.h"
#include "gameplay/Mine.h"
#include "gameplay/Skill.h"
#include "gameplay/StatSystem.h"
#include "platform/physics/Rigidbody.h"

namespace quorble {

// Re-arms itself through the holder's countdown: OnTick runs it down and calls Attach, which
// either lays a mine and starts the full interval or leaves a short retry. The running countdown
// lives in the Skill holder, while this object keeps only the configured interval.
std::string MineSkill::GetDescription() const {
    std::string text = description;
    ReplacePlaceholder(text, "[cooldown]", cooldown);
    return text;
}

void MineSkill::Attach(Skill& holder, StatSystem& stats) {
    // Set before the checks, so that each early return leaves the short retry standing.
    holder.cooldown = kRetry;
    BaseCharacter* owner = stats.Owner();
    if (!owner || !stats.IsStatus(CharacterStatus::Grounding)) return;
    Mine* mine = MatchServices::Manager().GetMine();
    if (!mine) return;
    qb::Transform& t = owner->transform();
    qb::Vector3 forward = t.Forward();
    float length = glm::length(forward);
    // A near-zero forward becomes 0 instead of being divided by its length; the mine then lands on
    // the character itself.
    forward = length > 0.00001f ? forward / length : qb::Vector3(0);
    // With an x scale of 1 the mine lies 1.2 units behind.
    qb::Vector3 position = t.Position() - forward * (t.LocalScale().x + 0.2f);
    if (qb::Rigidbody* body = mine->GetComponent<qb::Rigidbody>()) {
        body->SetVelocity(qb::Vector3(0));
        body->SetPosition(position);
    } else {
        mine->transform().SetPosition(position);
    }
    mine->DoInitialize(*owner);
    holder.cooldown = cooldown;
}

void MineSkill::Detach(Skill& holder, StatSystem& /*stats*/) { holder.cooldown = cooldown; }

void MineSkill::Trigger(Skill& /*holder*/, StatSystem& /*stats*/, SkillTrigger /*trigger*/) {}

void MineSkill::OnTick(Skill& holder, StatSystem& stats, float dt) {
    if (holder.cooldown > 0) holder.cooldown -= dt;
    if (holder.cooldown <= 0) Attach(holder, stats);
}

void MineSkill::ReadFields(JsonFields& fields) { fields.Read("cooldown", cooldown); }

void MineSkill::Validate(std::vector<std::string>& problems) const {
    RequirePositive(problems, "cooldown", cooldown);  // 0 would lay a mine every frame
}

}  // namespace quorble

// MineSkill: lays a mine just behind the character every `cooldown` seconds while it stands on the ground.
//
//   Attach     cooldown = 0.2 s; when the character is not Grounding, stop (retry in 0.2 s); take a mine from
//              the match manager (IMatchManager::GetMine), none: stop; place it at the character's position
//              minus its forward direction times (its local scale on x + 0.2); DoInitialize(character);
//              cooldown = config cooldown
//   OnTick     cooldown counted down while above 0; once it is 0 or less, Attach (the first mine is laid when
//              the match begins)
//   Detach     cooldown = config cooldown
// Description placeholder: "[cooldown]".
#pragma once

#include "gameplay/SkillConfig.h"

namespace quorble {

class MineSkill final : public SkillConfig {
public:
    static constexpr float kRetry = 0.2f;

    float cooldown = 5;

    std::string_view TypeName() const override { return "MineSkill"; }
    std::string GetDescription() const override;
    void Attach(Skill& holder, StatSystem& stats) override;
    void Detach(Skill& holder, StatSystem& stats) override;
    void Trigger(Skill& holder, StatSystem& stats, SkillTrigger trigger) override;
    void OnTick(Skill& holder, StatSystem& stats, float dt) override;
    void ReadFields(JsonFields& fields) override;
    void Validate(std::vector<std::string>& problems) const override;
};

}  // namespace quorble

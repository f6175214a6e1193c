// UnshakableSkill: a shield that absorbs one knock-up, then recharges for `cooldown` seconds.
//
//   Attach     Shield set; attached; effect shown
//   OnTick     cooldown counted down while above 0; at 0 Attach again
//   Trigger    OnHit while attached: cooldown = config cooldown, Shield removed, not attached, effect hidden
//   Detach     Shield removed; not attached; effect returned
// Description placeholder: "[cooldown]".
#pragma once

#include "gameplay/SkillConfig.h"

namespace quorble {

class UnshakableSkill final : public SkillConfig {
public:
    float cooldown = 8;

    std::string_view TypeName() const override { return "UnshakableSkill"; }
    std::string GetDescription() const override;
    void Attach(Skill& holder, StatSystem& stats) override;
    void Detach(Skill& holder, StatSystem& stats) override;
    void Trigger(Skill& holder, StatSystem& stats, SkillTrigger trigger) override;
    void OnTick(Skill& holder, StatSystem& stats, float dt) override;
    void ReadFields(JsonFields& fields) override;
    void Validate(std::vector<std::string>& problems) const override;
};

}  // namespace quorble

// GiantizeSkill: steady growth: while attached the character gains `scaleUpSpeed` mass per second.
//
//   Attach       attached; the effect shown
//   OnFixedTick  while attached: the character's MassUp(scaleUpSpeed * step time)
//   Detach       not attached; the effect returned
// Description placeholder: "[speed]".
#pragma once

#include "gameplay/SkillConfig.h"

namespace quorble {

class GiantizeSkill final : public SkillConfig {
public:
    float scaleUpSpeed = 0.1f;  // mass per second

    std::string_view TypeName() const override { return "GiantizeSkill"; }
    std::string GetDescription() const override;
    void Attach(Skill& holder, StatSystem& stats) override;
    void Detach(Skill& holder, StatSystem& stats) override;
    void Trigger(Skill& holder, StatSystem& stats, SkillTrigger trigger) override;
    void OnTick(Skill& holder, StatSystem& stats, float dt) override;
    void OnFixedTick(Skill& holder, StatSystem& stats, float dt) override;
    void ReadFields(JsonFields& fields) override;
    void Validate(std::vector<std::string>& problems) const override;
};

}  // namespace quorble

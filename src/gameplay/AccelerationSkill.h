// AccelerationSkill: a timed speed burst that recharges.
//
//   Attach     duration = config duration; a positive SpeedModifying modifier of speed = the character's
//              current GetSpeed() * speedUpPercent / 100 (so a slowed character bursts from its slowed speed);
//              the effect shown, scaled to the character's local scale on x
//   OnTick     counts duration down: at 0 the modifier is withdrawn, the effect hidden and cooldown set; then
//              counts cooldown down: at 0 Attach again (each count only runs while above 0)
//   Detach     modifier withdrawn, cooldown = config cooldown, effect returned
// Description placeholders: "[cooldown]", "[duration]", "[percent]".
#pragma once

#include "gameplay/SkillConfig.h"

namespace quorble {

class AccelerationSkill final : public SkillConfig {
public:
    float cooldown = 10;
    float speedUpPercent = 30;
    float duration = 3;

    std::string_view TypeName() const override { return "AccelerationSkill"; }
    std::string GetDescription() const override;
    void Attach(Skill& holder, StatSystem& stats) override;
    void Detach(Skill& holder, StatSystem& stats) override;
    void Trigger(Skill& holder, StatSystem& stats, SkillTrigger trigger) override;
    void OnTick(Skill& holder, StatSystem& stats, float dt) override;
    void ReadFields(JsonFields& fields) override;
    void Validate(std::vector<std::string>& problems) const override;

private:
    void EndPhase(Skill& holder, StatSystem& stats);
};

}  // namespace quorble

// HiddenSkill: timed invisibility that recharges.
//
//   Attach     duration = config duration; Invisible set; ShowEffect
//   OnTick     duration counted down: at 0 Invisible removed, HideEffect, cooldown set; cooldown counted down:
//              at 0 Attach again
//   Detach     Invisible removed; cooldown = config cooldown; ReturnEffect
// Rendering:
//   ShowEffect    the avatar (and a carried ball, with its own restore block) goes Transparent, takes a block
//                 with "_Color" = `color` (alpha 0 for an NPC) and "_Glossiness" = `smoothness` (0 for an NPC),
//                 keeping the current "_Color" and "_Glossiness" as the block to restore, and stops casting
//                 shadows; only the player's character (team Human) also shows the base effect
//   HideEffect    avatar and carried ball back to their normal look; base effect hidden
//   ReturnEffect  avatar back to its normal look; base effect returned
// Description placeholders: "[duration]", "[cooldown]".
#pragma once

#include "gameplay/SkillConfig.h"

namespace quorble {

class HiddenSkill final : public SkillConfig {
public:
    float cooldown = 10;
    float duration = 4;
    qb::Color color{1, 1, 1, 0.3f};
    float smoothness = 0.5f;

    std::string_view TypeName() const override { return "HiddenSkill"; }
    std::string GetDescription() const override;
    void Attach(Skill& holder, StatSystem& stats) override;
    void Detach(Skill& holder, StatSystem& stats) override;
    void Trigger(Skill& holder, StatSystem& stats, SkillTrigger trigger) override;
    void OnTick(Skill& holder, StatSystem& stats, float dt) override;
    PooledObject* ShowEffect(Skill& holder, StatSystem& stats) override;
    void HideEffect(Skill& holder, StatSystem& stats) override;
    void ReturnEffect(Skill& holder, StatSystem& stats) override;
    void ReadFields(JsonFields& fields) override;
    void Validate(std::vector<std::string>& problems) const override;
};

}  // namespace quorble

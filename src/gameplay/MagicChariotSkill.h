// MagicChariotSkill: power that builds up until the next push or ball hit.
//
//   OnTick     nothing once stackTime reached the config's stackTime (full); else stackTime += dt; from 1 s on
//              it is attached (effect shown, scaled to the character's local scale on x); while attached the
//              step n = floor(stackTime / runtimeTick), and when n changes the previous modifier is withdrawn
//              and a positive PowerUp modifier of powerMultiplier = n * (m * powerUpPercent * runtimeTick) / 100
//              put on, m being GetPowerMultiplier() after that withdrawal
//   Trigger    OnAttack while attached: stackTime and lastStackCounter 0, modifier withdrawn (PowerUp goes),
//              not attached, effect hidden: the build-up starts again
//   Detach     modifier withdrawn; not attached; effect returned
// Example: runtimeTick 0.5, powerUpPercent 10, stackTime 5, base power 1: 0.1 after 1 s, 0.15 after 1.5 s,
// 0.5 when full. Description placeholders: "[percent]", "[stackTime]".
#pragma once

#include "gameplay/SkillConfig.h"

namespace quorble {

class MagicChariotSkill final : public SkillConfig {
public:
    float powerUpPercent = 10;
    float stackTime = 5;
    float runtimeTick = 0.5f;

    std::string_view TypeName() const override { return "MagicChariotSkill"; }
    std::string GetDescription() const override;
    void Attach(Skill& holder, StatSystem& stats) override;
    void Detach(Skill& holder, StatSystem& stats) override;
    void Trigger(Skill& holder, StatSystem& stats, SkillTrigger trigger) override;
    void OnTick(Skill& holder, StatSystem& stats, float dt) override;
    void ReadFields(JsonFields& fields) override;
    void Validate(std::vector<std::string>& problems) const override;

private:
    static void Withdraw(Skill& holder, StatSystem& stats);
};

}  // namespace quorble

// CheckAttack: the graph condition that asks an NPC's shoot decision (Enemy::ThinkShoot); false while its parameter is unbound or gone.
//   parameter "enemyCtr": Enemy (bind it to the blackboard variable holding the character)
#pragma once

#include <string>
#include <string_view>

#include "gameplay/Enemy.h"
#include "platform/graph/ConditionTask.h"

namespace quorble {

class CheckAttack final : public qb::ConditionTask {
public:
    CheckAttack() { Parameter("enemyCtr", enemyCtr); }

    qb::TaskParameter<Enemy> enemyCtr;

    std::string Description() const override { return DescriptionFor(Agent().Name()); }
    // "Check <agent> can attack".
    static std::string DescriptionFor(std::string_view agentName);

protected:
    bool OnCheck() override;
};

}  // namespace quorble

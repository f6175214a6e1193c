// CheckDodgeComplete: the graph condition that asks whether an NPC's dodge is over (Enemy::IsDodgeComplete); false while its parameter is unbound or gone.
//   parameter "enemyCtr": Enemy (bind it to the blackboard variable holding the character)
#pragma once

#include <string>
#include <string_view>

#include "gameplay/Enemy.h"
#include "platform/graph/ConditionTask.h"

namespace quorble {

class CheckDodgeComplete final : public qb::ConditionTask {
public:
    CheckDodgeComplete() { Parameter("enemyCtr", enemyCtr); }

    qb::TaskParameter<Enemy> enemyCtr;

    std::string Description() const override { return DescriptionFor(Agent().Name()); }
    // "Check <agent> completely dodge".
    static std::string DescriptionFor(std::string_view agentName);

protected:
    bool OnCheck() override;
};

}  // namespace quorble

// CheckDodge: the graph condition that asks an NPC's dodge decision (Enemy::ThinkDodge); false while its parameter is unbound or gone.
//   parameter "enemyCtr": Enemy (bind it to the blackboard variable holding the character)
#pragma once

#include <string>
#include <string_view>

#include "gameplay/Enemy.h"
#include "platform/graph/ConditionTask.h"

namespace quorble {

class CheckDodge final : public qb::ConditionTask {
public:
    CheckDodge() { Parameter("enemyCtr", enemyCtr); }

    qb::TaskParameter<Enemy> enemyCtr;

    std::string Description() const override { return DescriptionFor(Agent().Name()); }
    // "Check <agent> is dodging".
    static std::string DescriptionFor(std::string_view agentName);

protected:
    bool OnCheck() override;
};

}  // namespace quorble

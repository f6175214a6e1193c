// CheckContinueChase: the graph condition that asks whether an NPC's target can still be chased (Enemy::CanChaseCurrent); false while its parameter is unbound or gone.
//   parameter "enemyCtr": Enemy (bind it to the blackboard variable holding the character)
#pragma once

#include <string>
#include <string_view>

#include "gameplay/Enemy.h"
#include "platform/graph/ConditionTask.h"

namespace quorble {

class CheckContinueChase final : public qb::ConditionTask {
public:
    CheckContinueChase() { Parameter("enemyCtr", enemyCtr); }

    qb::TaskParameter<Enemy> enemyCtr;

    std::string Description() const override { return DescriptionFor(Agent().Name()); }
    // "Check <agent> continue chase player".
    static std::string DescriptionFor(std::string_view agentName);

protected:
    bool OnCheck() override;
};

}  // namespace quorble

// ChaseTask: the graph action in which an NPC chases its target: movement on when it starts, then Enemy::ChaseTarget() to the mover every frame.
//   parameter "enemyCtr": Enemy
#pragma once

#include <string>

#include "gameplay/Enemy.h"
#include "platform/graph/ActionTask.h"

namespace quorble {

class ChaseTask final : public qb::ActionTask {
public:
    ChaseTask() { Parameter("enemyCtr", enemyCtr); }

    qb::TaskParameter<Enemy> enemyCtr;

    std::string Description() const override { return "Npc chase player"; }

protected:
    void OnExecute() override;
    void OnUpdate() override;
};

}  // namespace quorble

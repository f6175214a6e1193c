// DodgeTask: the graph action in which an NPC dodges: movement on when it starts, then Enemy::Dodge() to the mover every frame.
//   parameter "enemyCtr": Enemy
#pragma once

#include <string>

#include "gameplay/Enemy.h"
#include "platform/graph/ActionTask.h"

namespace quorble {

class DodgeTask final : public qb::ActionTask {
public:
    DodgeTask() { Parameter("enemyCtr", enemyCtr); }

    qb::TaskParameter<Enemy> enemyCtr;

    std::string Description() const override { return "Npc dodge handle"; }

protected:
    void OnExecute() override;
    void OnUpdate() override;
};

}  // namespace quorble

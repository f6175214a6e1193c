// MoveTask: the graph action in which the player's character follows the movement input: the animator's
// "Running" on and movement on when it starts, the player's `move` (normalised; zero when shorter than 1e-5)
// to the mover every frame, movement off and "Running" off when the graph leaves it.
//   parameter "playerCtr": PlayerControl
//   parameter "animator":  qb::Animator (the blackboard's "Animator"; may be unset until the skin loads)
#pragma once

#include <string>

#include "gameplay/PlayerControl.h"
#include "platform/anim/Animator.h"
#include "platform/graph/ActionTask.h"

namespace quorble {

class MoveTask final : public qb::ActionTask {
public:
    MoveTask() {
        Parameter("playerCtr", playerCtr);
        Parameter("animator", animator);
    }

    qb::TaskParameter<PlayerControl> playerCtr;
    qb::TaskParameter<qb::Animator> animator;

    std::string Description() const override { return "Player move handle"; }

protected:
    void OnExecute() override;
    void OnUpdate() override;
    void OnStop() override;
};

}  // namespace quorble

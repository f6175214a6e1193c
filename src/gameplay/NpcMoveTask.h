// NpcMoveTask: the graph action in which an NPC wanders: "Running" on and movement on when it starts; every
// frame its timer falls by the frame time, and when it is out a new wandering direction
// (Enemy::GetRandomDirection) goes to the mover and the timer restarts at updateDirectionInterval; between
// draws the edge avoidance (Enemy::AvoidFalling) steers. The timer starts at 0 (the first frame draws) and is
// kept when the task starts again, so a later start continues the countdown where it stood.
//   parameter "animator":                qb::Animator (may be unset)
//   parameter "enemyCtr":                Enemy
//   parameter "updateDirectionInterval": float, seconds between draws (default 2)
#pragma once

#include <string>

#include "gameplay/Enemy.h"
#include "platform/anim/Animator.h"
#include "platform/graph/ActionTask.h"

namespace quorble {

class NpcMoveTask final : public qb::ActionTask {
public:
    NpcMoveTask() {
        Parameter("animator", animator);
        Parameter("enemyCtr", enemyCtr);
        Parameter("updateDirectionInterval", updateDirectionInterval);
    }

    qb::TaskParameter<qb::Animator> animator;
    qb::TaskParameter<Enemy> enemyCtr;
    qb::TaskParameter<float> updateDirectionInterval{2.0f};

    float IntervalTimer() const { return intervalTimer; }
    std::string Description() const override { return "Npc move handle"; }

protected:
    void OnExecute() override;
    void OnUpdate() override;

private:
    float intervalTimer = 0;
};

}  // namespace quorble

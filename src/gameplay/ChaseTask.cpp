// ChaseTask: forwards to the character.
#include "gameplay/ChaseTask.h"

namespace quorble {

void ChaseTask::OnExecute() {
    if (Enemy* enemy = enemyCtr.Value()) enemy->EnableMovement(true);
}

void ChaseTask::OnUpdate() {
    Enemy* enemy = enemyCtr.Value();
    if (!enemy) return;
    // Called before the mover is looked up, so ChaseTarget runs each update even when the enemy
    // has no mover to steer.
    qb::Vector2 direction = enemy->ChaseTarget();
    if (SimpleMovement* mover = enemy->MoveController()) mover->SetMovementInput(direction);
}

}  // namespace quorble

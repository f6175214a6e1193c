// DodgeTask: forwards to the character.
#include "gameplay/DodgeTask.h"

namespace quorble {

// Turns movement on once at the start, then hands each update's Enemy::Dodge direction to the
// mover if there is one.
void DodgeTask::OnExecute() {
    if (Enemy* enemy = enemyCtr.Value()) enemy->EnableMovement(true);
}

void DodgeTask::OnUpdate() {
    Enemy* enemy = enemyCtr.Value();
    if (!enemy) return;
    qb::Vector2 direction = enemy->Dodge();
    if (SimpleMovement* mover = enemy->MoveController()) mover->SetMovementInput(direction);
}

}  // namespace quorble

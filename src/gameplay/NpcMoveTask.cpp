// NpcMoveTask: the wandering timer, forwarding to the NPC's directions.
#include "gameplay/NpcMoveTask.h"

#include "platform/time/Time.h"

namespace quorble {

// Steers a wandering NPC by sending its mover one direction per frame, either newly drawn or
// corrected near edges.
void NpcMoveTask::OnExecute() {
    if (qb::Animator* a = animator.Value()) a->SetBool("Running", true);
    if (Enemy* enemy = enemyCtr.Value()) enemy->EnableMovement(true);
}

void NpcMoveTask::OnUpdate() {
    Enemy* enemy = enemyCtr.Value();
    if (!enemy) return;
    intervalTimer -= qb::Time::DeltaTime();
    qb::Vector2 direction;
    if (intervalTimer <= 0) {
        direction = enemy->GetRandomDirection();
        // The overshoot is dropped: a timer at -0.01 restarts at the full 2 s, not at 1.99.
        intervalTimer = updateDirectionInterval.Value();
    } else {
        direction = enemy->AvoidFalling();
    }
    if (SimpleMovement* mover = enemy->MoveController()) mover->SetMovementInput(direction);
}

}  // namespace quorble

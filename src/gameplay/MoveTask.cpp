// MoveTask: forwards the player's input to its mover.
#include "gameplay/MoveTask.h"

#include "gameplay/Enemy.h"

namespace quorble {

// Passes the player's input to the mover for as long as the graph stays in this action, with
// OnExecute and OnStop as a matching pair around the updates.
void MoveTask::OnExecute() {
    if (qb::Animator* a = animator.Value()) a->SetBool("Running", true);
    if (PlayerControl* player = playerCtr.Value()) player->EnableMovement(true);
}

void MoveTask::OnUpdate() {
    PlayerControl* player = playerCtr.Value();
    if (!player) return;
    // A zero input is sent too, replacing the previous frame's direction.
    if (SimpleMovement* mover = player->MoveController()) mover->SetMovementInput(Enemy::Normalized(player->move));
}

void MoveTask::OnStop() {
    if (PlayerControl* player = playerCtr.Value()) player->EnableMovement(false);
    if (qb::Animator* a = animator.Value()) a->SetBool("Running", false);
}

}  // namespace quorble

// StayTask: forwards to the character.
#include "gameplay/StayTask.h"

namespace quorble {

void StayTask::OnExecute() {
    if (BaseCharacter* character = characterCtr.Value()) character->EnableMovement(false);
    if (qb::Animator* a = animator.Value()) a->SetBool("Running", false);
    EndAction(true);
}

}  // namespace quorble

// RollTask: forwards to the character.
#include "gameplay/RollTask.h"

namespace quorble {

void RollTask::OnUpdate() {
    if (BaseCharacter* character = characterCtr.Value()) character->CreateBall();
}

}  // namespace quorble

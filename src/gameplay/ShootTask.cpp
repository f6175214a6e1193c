// ShootTask: forwards to the character.
#include "gameplay/ShootTask.h"

namespace quorble {

void ShootTask::OnExecute() {
    if (BaseCharacter* character = characterCtr.Value()) character->ThrowBall();
    EndAction(true);
}

}  // namespace quorble

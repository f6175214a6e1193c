// CheckAttack: forwards to the character.
#include "gameplay/CheckAttack.h"

namespace quorble {

std::string CheckAttack::DescriptionFor(std::string_view agentName) {
    return "Check " + std::string(agentName) + " can attack";
}

bool CheckAttack::OnCheck() {
    Enemy* character = enemyCtr.Value();
    return character && character->ThinkShoot();
}

}  // namespace quorble

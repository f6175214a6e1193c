// CheckDodge: forwards to the character.
#include "gameplay/CheckDodge.h"

namespace quorble {

std::string CheckDodge::DescriptionFor(std::string_view agentName) {
    return "Check " + std::string(agentName) + " is dodging";
}

bool CheckDodge::OnCheck() {
    Enemy* character = enemyCtr.Value();
    return character && character->ThinkDodge();
}

}  // namespace quorble

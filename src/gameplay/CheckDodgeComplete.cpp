// CheckDodgeComplete: forwards to the character.
#include "gameplay/CheckDodgeComplete.h"

namespace quorble {

std::string CheckDodgeComplete::DescriptionFor(std::string_view agentName) {
    return "Check " + std::string(agentName) + " completely dodge";
}

bool CheckDodgeComplete::OnCheck() {
    Enemy* character = enemyCtr.Value();
    // With no enemy the answer is false, so a missing character reads as a dodge not yet over.
    return character && character->IsDodgeComplete();
}

}  // namespace quorble

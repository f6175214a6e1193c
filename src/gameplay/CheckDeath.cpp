// CheckDeath: forwards to the character.
#include "gameplay/CheckDeath.h"

namespace quorble {

std::string CheckDeath::DescriptionFor(std::string_view agentName) {
    return "Check " + std::string(agentName) + " is dead";
}

bool CheckDeath::OnCheck() {
    BaseCharacter* character = characterCtr.Value();
    // IsStatus passes when any bit matches, so asking for the single flag Dead ignores whatever
    // other flags are set.
    return character && character->IsStatus(CharacterStatus::Dead);
}

}  // namespace quorble

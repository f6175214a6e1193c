// CheckMove: forwards to the character.
#include "gameplay/CheckMove.h"

namespace quorble {

std::string CheckMove::DescriptionFor(std::string_view agentName) {
    return "Check " + std::string(agentName) + " is moving";
}

bool CheckMove::OnCheck() {
    BaseCharacter* character = characterCtr.Value();
    // Moving means movement is enabled, not that the body has speed: a character standing still
    // can pass.
    return character && character->IsStatus(CharacterStatus::Moving);
}

}  // namespace quorble

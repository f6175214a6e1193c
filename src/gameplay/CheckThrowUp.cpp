// CheckThrowUp: forwards to the character.
#include "gameplay/CheckThrowUp.h"

namespace quorble {

// Passes while the bound character has the ThrowingUp status; with no character the check simply
// fails instead of dereferencing null.
std::string CheckThrowUp::DescriptionFor(std::string_view agentName) {
    return "Check " + std::string(agentName) + " is thrown up";
}

bool CheckThrowUp::OnCheck() {
    BaseCharacter* character = characterCtr.Value();
    return character && character->IsStatus(CharacterStatus::ThrowingUp);
}

}  // namespace quorble

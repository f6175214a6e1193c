// CheckContinueChase: forwards to the character.
#include "gameplay/CheckContinueChase.h"

namespace quorble {

std::string CheckContinueChase::DescriptionFor(std::string_view agentName) {
    // The name is copied into a std::string because a string literal and a string_view cannot be
    // joined with +.
    return "Check " + std::string(agentName) + " continue chase player";
}

bool CheckContinueChase::OnCheck() {
    Enemy* character = enemyCtr.Value();
    return character && character->CanChaseCurrent();
}

}  // namespace quorble

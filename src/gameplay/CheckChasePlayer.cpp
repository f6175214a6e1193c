// CheckChasePlayer: forwards to the character.
#include "gameplay/CheckChasePlayer.h"

namespace quorble {

std::string CheckChasePlayer::DescriptionFor(std::string_view agentName) {
    return "Check " + std::string(agentName) + " chase player";
}

bool CheckChasePlayer::OnCheck() {
    Enemy* character = enemyCtr.Value();
    // An unbound or vanished enemy answers false here, and the short circuit keeps
    // ThinkChasePlayer from being called on null.
    return character && character->ThinkChasePlayer();
}

}  // namespace quorble

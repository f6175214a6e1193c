// CheckPlayerInput: forwards to the player's key state.
#include "gameplay/CheckPlayerInput.h"

#include "platform/base/Format.h"

namespace quorble {

// Renders a key mask as text for the graph and tests the same mask against the player on each
// check. A null controller gives false before the mask is read.
std::string CheckPlayerInput::DescriptionFor(INPUT_KEY key) {
    const int bits = static_cast<int>(key);
    std::string name;
    auto add = [&](INPUT_KEY flag, const char* text) {
        if ((bits & static_cast<int>(flag)) == 0) return;
        if (!name.empty()) name += ", ";
        name += text;
    };
    add(INPUT_KEY::NONE, "NONE");
    add(INPUT_KEY::MOVE, "MOVE");
    // No flag matched, so a mask of 0 reads "Player press: 0".
    if (name.empty()) name = std::to_string(bits);
    return qb::Format("Player press: {0}", name);
}

bool CheckPlayerInput::OnCheck() {
    PlayerControl* player = playerCtr.Value();
    return player && player->IsKeyDown(static_cast<INPUT_KEY>(checkKey.Value()));
}

}  // namespace quorble

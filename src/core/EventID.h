// The game-wide events carried by the event bus; the values are fixed.
#pragma once

#include <cstdint>
#include <string>

namespace quorble {

enum class EventID : std::int32_t {
    None = 0,               // never delivered
    CoinChanged = 1,        // no parameters
    DiamondChanged = 2,     // no parameters
    PlayerKill = 3,         // [0] the player's elimination count in this match (int)
    RankChanged = 4,        // [0] the final place (int, 1 wins), [1] the character
    SetMainMenuNotify = 5,  // [0] the badge that was set or cleared (MainMenuPart)
};

// The event's name, as messages print it.
std::string ToString(EventID id);

}  // namespace quorble

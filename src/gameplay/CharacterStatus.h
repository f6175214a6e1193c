// CharacterStatus: the state flags of a fighter in a match, several at once; tested with the flag helpers.
//
//   Ready 2           match started (Ready) until unload        Dead 4          fell into the water until revive
//   Revive 8          3 s after a revive: knock-ups ignored     Moving 16       movement enabled
//   Stunning 32       declared only                             SpeedModifying 64  speed modifiers active
//   ThrowingUp 128    knocked up, until it starts to fall       Grounding 256   on the ground this frame
//   RollingBall 512   a ball start is scheduled or carried      Shield 1024     the next knock-up is absorbed
//   PowerUp 2048      pushes multiplied by the power multiplier Invisible 4096  not targetable, drawn hidden
//   ScaleUp 8192      declared only
//
// There is no flag 1; a cleared set is None (0). Testing one value is true when ANY of its bits is set
// (IsStatus(Dead | Invisible) asks "either"); testing a list is true only when ALL are set.
#pragma once

#include <cstdint>

#include "core/EnumExtensions.h"

namespace quorble {

enum class CharacterStatus : std::int32_t {
    None = 0,
    Ready = 2,
    Dead = 4,
    Revive = 8,
    Moving = 16,
    Stunning = 32,
    SpeedModifying = 64,
    ThrowingUp = 128,
    Grounding = 256,
    RollingBall = 512,
    Shield = 1024,
    PowerUp = 2048,
    Invisible = 4096,
    ScaleUp = 8192,
};
QUORBLE_FLAG_ENUM(CharacterStatus, "quorble::CharacterStatus", CharacterStatus::None, CharacterStatus::Ready,
                  CharacterStatus::Dead, CharacterStatus::Revive, CharacterStatus::Moving, CharacterStatus::Stunning,
                  CharacterStatus::SpeedModifying, CharacterStatus::ThrowingUp, CharacterStatus::Grounding,
                  CharacterStatus::RollingBall, CharacterStatus::Shield, CharacterStatus::PowerUp,
                  CharacterStatus::Invisible, CharacterStatus::ScaleUp)

// Combines flags into one value (for the any-bit test and for setting several at once).
constexpr CharacterStatus operator|(CharacterStatus a, CharacterStatus b) {
    return static_cast<CharacterStatus>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}

}  // namespace quorble

// GameLayers: the physics layers and tags the arena, the characters and the balls agree on.
//
//   GameLayers::EnsureNamed();                       names layers 8 "Battlefield" and 9 "Player" (idempotent)
//   qb::LayerMask::Bit(GameLayers::Battlefield)      the arena parts: the ground of every ground query
//   object.SetTag(GameLayers::DeadAreaTag)           the water and the kill volume around the arena
//
// Layer names are process-wide settings (qb::LayerMask); whoever builds an arena or a character calls
// EnsureNamed first. Main thread only.
#pragma once

#include <string_view>

namespace quorble {

class GameLayers {
public:
    static constexpr int Battlefield = 8;  // "Battlefield": arena parts
    static constexpr int Player = 9;       // "Player": characters
    static constexpr std::string_view BattlefieldName = "Battlefield";
    static constexpr std::string_view PlayerName = "Player";
    static constexpr std::string_view DeadAreaTag = "DeadArea";  // touching it kills
    static constexpr std::string_view BallTag = "Quorble";       // a ball

    // Names the two layers when they are not named yet; a layer already named otherwise is left alone
    // (logged), so content set-ups that chose other numbers keep working through NameToLayer.
    static void EnsureNamed();
};

}  // namespace quorble

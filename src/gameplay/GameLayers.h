// GameLayers: the physics layers and tags the arena, the characters and the balls agree on.
//
//   GameLayers::EnsureNamed();                       names layers 8 "Battlefield", 9 "Player", 10 "SkillZone"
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
    static constexpr int SkillZone = 10;   // "SkillZone": skill auras, which only characters can enter
    static constexpr std::string_view BattlefieldName = "Battlefield";
    static constexpr std::string_view PlayerName = "Player";
    static constexpr std::string_view SkillZoneName = "SkillZone";
    static constexpr std::string_view DeadAreaTag = "DeadArea";  // touching it kills
    static constexpr std::string_view BallTag = "Quorble";       // a ball

    // Names the two layers when they are not named yet; a layer already named otherwise is left alone
    // (logged), so content set-ups that chose other numbers keep working through NameToLayer.
    static void EnsureNamed();
    // Lets the running world's "SkillZone" layer touch characters only (idempotent): an aura has nothing to
    // tell about the arena's parts or balls, and each such pair would cost a contact test every step.
    static void KeepSkillZonesToCharacters();
};

}  // namespace quorble

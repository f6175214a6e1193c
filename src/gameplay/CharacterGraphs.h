// CharacterGraphs: the characters' behaviour graphs shipped as content ("graphs/PlayerGraph.json" and
// "graphs/EnemyGraph.json"), loaded once per engine and shared by every character running them.
//
//   CharacterGraphs::Apply(npc, CharacterGraphs::EnemyGraph);   the NPC graph on the character's GraphOwner
//   auto graph = CharacterGraphs::Load(CharacterGraphs::PlayerGraph);   null when it cannot be used
//
// Loading registers the game's tasks first (GraphTasks::RegisterAll). A graph file that is missing or refused
// by the graph loader is logged at error level with the loader's reason, once per engine, and yields null:
// the character then has no graph and stands still (its Ready start of the graph is refused and logged).
// Main thread only.
#pragma once

#include <memory>
#include <string_view>

#include "platform/graph/BehaviourGraph.h"

namespace quorble {

class BaseCharacter;

class CharacterGraphs {
public:
    static constexpr std::string_view PlayerGraph = "graphs/PlayerGraph.json";
    static constexpr std::string_view EnemyGraph = "graphs/EnemyGraph.json";

    static std::shared_ptr<const qb::BehaviourGraph> Load(std::string_view resource);
    // Sets the graph on the character's GraphOwner; false when the graph or the owner is missing.
    static bool Apply(BaseCharacter& character, std::string_view resource);
};

}  // namespace quorble

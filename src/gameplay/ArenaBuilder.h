// ArenaBuilder: turns arena content files into scene objects, and registers them as templates by key.
//
//   ArenaBuilder::RegisterTemplates(store);    a template for every catalogue entry of kind "template" whose
//                                              file lies under "arenas/" (the builder reads the file each time
//                                              it runs), and the "MapManager" template; returns how many
//                                              arenas; safe to call again
//   AddressablesManager::I()->Load<qb::GameObject>("Arena_Hexfield", true)   then builds one
//   ArenaBuilder::Build(definition, scene)     the same from a definition in hand (tests, tools)
//
// An arena object tree:
//   <name>                 BattlePlatform (spawnPointContainer, breakablePartContainer, breakPatterns)
//     SpawnPoints/Spawn i  one object per spawn point
//     Parts/Part i         layer "Battlefield": kinematic Rigidbody, MeshCollider (the part's prism), its
//                          MeshRenderer, BattlePlatformPart (connectList, warningColor, centerPivot = Center)
//       Center
//     Water                tag "DeadArea": a solid box; its child Surface draws the water's top
//     KillVolume/...       tag "DeadArea": solid walls around the water and a ceiling, not drawn
// Part materials are the part's own, with a white main colour ("_Color", what the break flash tints) and the
// part's colour in "_BaseColor": the drawn colour is the product of the two.
//
// "MapManager" builds the match world's root: MapManager with home (the home scenery, "HomeScenery"),
// battlefield (inactive until a match) and its "Platform Pivot". A file that cannot be read is logged and
// builds an empty object, so loading such an arena fails cleanly in MapManager::InitBattlefield.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gameplay/ArenaDefinition.h"
#include "platform/assets/AssetStore.h"
#include "platform/render/Mesh.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace quorble {

class ArenaBuilder {
public:
    static constexpr std::string_view ArenaFolder = "arenas/";
    static constexpr std::string_view BaseColorProperty = "_BaseColor";
    static constexpr std::string_view MapManagerTemplate = "MapManager";
    static constexpr std::string_view HomeSceneryKey = "HomeScenery";

    static qb::GameObject& Build(const ArenaDefinition& arena, qb::Scene& scene);
    // Parts and water as decoration only: renderers, no colliders, no BattlePlatform (the home scenery).
    static qb::GameObject& BuildScenery(const ArenaDefinition& scenery, qb::Scene& scene);
    // The match world's root (see the top of this file); the scenery may be null (an empty home).
    static qb::GameObject& BuildMapManager(qb::Scene& scene, const ArenaDefinition* homeScenery);

    static int RegisterTemplates(const std::shared_ptr<const qb::AssetStore>& store);
    // A template that builds this definition (tests).
    static void RegisterTemplate(std::string_view key, ArenaDefinition arena);

    // A prism whose top face is `outline` (x-z corners by increasing angle, convex) at y = 0, `thickness` deep.
    static std::shared_ptr<qb::Mesh> PrismMesh(const std::vector<qb::Vector2>& outline, float thickness,
                                               std::string name);
};

}  // namespace quorble

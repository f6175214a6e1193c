// The arena tests' fixture: the test world with the game's layers, arenas built from definitions made in
// code, and a whole match arena loaded the way the match flow loads it (asset front, map table, map manager).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/AddressablesManager.h"
#include "data/DataTableManager.h"
#include "gameplay/ArenaBuilder.h"
#include "gameplay/ArenaDefinition.h"
#include "gameplay/BattlePlatform.h"
#include "gameplay/GameLayers.h"
#include "gameplay/MapManager.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Templates.h"
#include "support/TestWorld.h"
#include "support/game/TestContent.h"

namespace quorble::test {

// A box part of the walking surface y = 0 (4 × 4 unless told), neighbours given.
inline PartDefinition Box(float x, float z, std::vector<int> neighbours, float size = 4, float top = 0,
                          float thickness = 1) {
    PartDefinition part;
    part.shape = PartShape::Box;
    part.size = {size, size};
    part.position = {x, top, z};
    part.thickness = thickness;
    part.color = {0.4f, 0.7f, 0.9f, 1};
    part.neighbours = std::move(neighbours);
    return part;
}

// Water and walls 2 below the parts, as the shipped arenas have them.
inline void AddWater(ArenaDefinition& arena) {
    arena.water.center = {0, -12, 0};
    arena.water.size = {300, 20, 300};
    arena.killVolume = {150, 10};
}

// `count` box parts in a row along x, 4 apart, each linked to the next.
inline ArenaDefinition RowArena(int count, std::string name = "Row") {
    ArenaDefinition arena;
    arena.name = std::move(name);
    for (int i = 0; i < count; ++i) {
        std::vector<int> neighbours;
        if (i > 0) neighbours.push_back(i - 1);
        if (i + 1 < count) neighbours.push_back(i + 1);
        arena.parts.push_back(Box(4.0f * i, 0, neighbours));
        arena.spawnPoints.push_back({4.0f * i, 0.02f, 0});
    }
    AddWater(arena);
    return arena;
}

// The grid the map manager's tests stand on (tops at y = 0 unless said):
//        z = 4:   D(3) — E(4) — F(5)
//                  |              |
//        z = 0:   A(0) — B(1) — C(2)          G(6) at x = 20, alone      H(7): a block west of A, top at 1
// Spawn points on A..G (0.02 above) and one 0.3 above E; pattern "1-2".
inline ArenaDefinition GridArena() {
    ArenaDefinition arena;
    arena.name = "Grid";
    arena.parts = {Box(0, 0, {1, 3, 7}), Box(4, 0, {0, 2}), Box(8, 0, {1, 5}), Box(0, 4, {0, 4}),
                   Box(4, 4, {3, 5}),    Box(8, 4, {4, 2}), Box(20, 0, {}),    Box(-3, 0, {0}, 2, 1, 2)};
    for (int i = 0; i < 7; ++i)
        arena.spawnPoints.push_back({arena.parts[static_cast<std::size_t>(i)].position.x, 0.02f,
                                     arena.parts[static_cast<std::size_t>(i)].position.z});
    arena.spawnPoints.push_back({4.5f, 0.3f, 4.5f});
    arena.breakPatterns = {"1-2"};
    AddWater(arena);
    return arena;
}

class ArenaTest : public qb::test::EngineTest {
protected:
    void SetUp() override { GameLayers::EnsureNamed(); }
    void TearDown() override {
        for (const std::string& key : registered) qb::Templates::Unregister(key);
    }

    // Builds the arena in the scene and awaits its DoInitialize.
    BattlePlatform& BuildArena(const ArenaDefinition& definition) {
        qb::GameObject& root = ArenaBuilder::Build(definition, world.engine.scene());
        BattlePlatform& platform = *root.GetComponent<BattlePlatform>();
        RunToEnd(platform.DoInitialize());
        return platform;
    }

    // A content folder of the shipped tables, a map table of `records` (JSON objects joined by commas) and
    // `templates` in the catalogue, started through the asset front.
    void StartMatchContent(const std::vector<std::string>& templates, const std::string& records) {
        WriteTestContent(content.Path(), {.templates = templates, .mapRecords = records});
        StartContent(world, content.Path());
    }

    void RegisterArena(std::string_view key, ArenaDefinition definition) {
        ArenaBuilder::RegisterTemplate(key, std::move(definition));
        registered.emplace_back(key);
    }

    // The match world's root, then the arena of its only map loaded through InitBattlefield.
    MapManager& LoadMatchArena(const ArenaDefinition& definition, float breakTime = 10) {
        RegisterArena("TestArena", definition);
        StartMatchContent({"TestArena"},
                          qb::Format(R"({"id": 7, "prefabName": "TestArena", "breakTime": {0}})", breakTime));
        ArenaBuilder::BuildMapManager(world.engine.scene(), nullptr);
        MapManager& maps = *MapManager::I();
        RunToEnd(maps.InitBattlefield());
        world.Step();  // the physics world holds the new colliders
        return maps;
    }

    // A capsule character (radius 0.5, height 2, upright) with its feet at `feet`.
    qb::GameObject& MakeBody(const qb::Vector3& feet) {
        qb::GameObject& body = qb::GameObject::Create("Body");
        body.SetLayer(GameLayers::Player);
        body.transform().SetPosition(feet + qb::Vector3(0, 1, 0));
        body.AddComponent<qb::Rigidbody>(qb::RigidbodyDef{.constraints = qb::RigidbodyConstraints::FreezeRotation});
        body.AddComponent<qb::CapsuleCollider>(qb::CapsuleColliderDef{.radius = 0.5f, .height = 2});
        return body;
    }

    qb::test::TempFolder content;
    std::vector<std::string> registered;
};

}  // namespace quorble::test

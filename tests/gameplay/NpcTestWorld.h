// The NPC tests' fixture: a three-part arena loaded the way a match loads it (asset front, map table, map
// manager), the shipped tables and skin models, NPCs built from the "Enemy" template (without skills, so a
// scripted situation stays as written), a player character, and helpers that place and drive them on the
// manual clock.
//
//   z
//   ^     A(0) ── B(1) ── C(2)        three 6 × 6 box parts, tops at y = 0, centres at x = 0, 6, 12
//   +──> x                            water 20 below
// A test may ask for a shipped arena instead (MapPrefab).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/AddressablesManager.h"
#include "core/ObjectPool.h"
#include "data/DataTableManager.h"
#include "gameplay/ArenaBuilder.h"
#include "gameplay/ArenaDefinition.h"
#include "gameplay/Ball.h"
#include "gameplay/CharacterGraphs.h"
#include "gameplay/CharacterTemplates.h"
#include "gameplay/Enemy.h"
#include "gameplay/GameLayers.h"
#include "gameplay/GraphTasks.h"
#include "gameplay/MapManager.h"
#include "gameplay/PlayerControl.h"
#include "gameplay/SkinModels.h"
#include "gameplay/StatSystem.h"
#include "platform/graph/BehaviourGraph.h"
#include "platform/random/Random.h"
#include "platform/scene/Templates.h"
#include "platform/time/Time.h"
#include "support/TestWorld.h"
#include "support/game/RecordingMatchManager.h"
#include "support/game/TestContent.h"

namespace quorble::test {

// An NPC without a skill: a drawn skill (hiding, mines...) would change the situation a test scripts.
class QuietEnemy : public Enemy {
    QB_COMPONENT(QuietEnemy)
public:
    std::shared_ptr<SkillConfig> GetSkill() override { return nullptr; }
};

// NPC stats for scripted situations. The skin adds 1 to mass, scale size and the NPC numbers after the
// character's scale was taken from scaleSize, so the values below are what the stats end with minus one, and
// the character's local scale is scaleSize itself.
inline CharacterStats NpcStats() {
    CharacterStats s;
    s.speed = 4;
    s.mass = 0;                  // 1 after the skin
    s.scaleSize = 1;             // local scale 1; GetScaleSize() 2 after the skin
    s.detectRadius = 19;         // 20: threats within 2
    s.checkFallDistance = 0.5f;  // 1.5
    s.dodgeRate = -1;            // 0: every threat search runs
    s.powerMultiplier = 0;
    s.thinkInterval = {1, 1};
    s.chooseTarget = {{eTeam::Npc, 1}};
    return s;
}

class NpcTest : public qb::test::EngineTest {
protected:
    static constexpr float kPart = 6.0f;  // edge length and spacing of the parts

    void SetUp() override {
        GameLayers::EnsureNamed();
        CharacterTemplates::RegisterTemplates();
        SkinModels::RegisterTemplates();
        Enemy::RegisterTemplate();
        qb::Templates::Register("QuietEnemy", [](qb::Scene&) -> qb::GameObject& {
            qb::GameObject& root = CharacterTemplates::BuildCharacter<QuietEnemy>("QuietEnemy");
            CharacterGraphs::Apply(*root.GetComponent<QuietEnemy>(), CharacterGraphs::EnemyGraph);
            return root;
        });
        ArenaBuilder::RegisterTemplate("NpcArena", Arena());
        WriteContent();
        StartContent(world, content.Path());
        AddressablesManager* assets = AddressablesManager::I();
        // A shipped arena's template reads this engine's store (one made by an earlier engine would not).
        if (MapPrefab() != "NpcArena") ArenaBuilder::RegisterTemplates(assets->Store());
        ArenaBuilder::BuildMapManager(world.engine.scene(), nullptr);
        maps = MapManager::I();
        RunToEnd(maps->InitBattlefield());
        world.Step();  // the physics world holds the parts
        ASSERT_NE(maps->CurrentBattlefield(), nullptr);
        match.lendBall = PooledBall;
    }

    // The arena of the one map: the fixture's own, or a shipped one (its file is copied with it).
    virtual std::string MapPrefab() const { return "NpcArena"; }

    void TearDown() override {
        qb::Templates::Unregister("NpcArena");
        qb::Templates::Unregister("QuietEnemy");
    }

    static ArenaDefinition Arena() {
        ArenaDefinition arena;
        arena.name = "NpcArena";
        for (int i = 0; i < 3; ++i) {
            PartDefinition part;
            part.shape = PartShape::Box;
            part.size = {kPart, kPart};
            part.position = {kPart * static_cast<float>(i), 0, 0};
            part.thickness = 1;
            if (i > 0) part.neighbours.push_back(i - 1);
            if (i < 2) part.neighbours.push_back(i + 1);
            arena.parts.push_back(part);
            arena.spawnPoints.push_back({kPart * static_cast<float>(i), 0.02f, 0});
        }
        arena.water.center = {0, -20, 0};
        arena.water.size = {300, 20, 300};
        arena.killVolume = {150, 10};
        return arena;
    }

    // The shipped tables, the skins' templates and the one map's arena (a shipped arena's file copied with it).
    void WriteContent() {
        TestContentDef def;
        for (const SkinLook& look : SkinModels::Looks()) def.templates.emplace_back(look.prefabName);
        const std::string map = MapPrefab();
        if (map == "NpcArena")
            def.templates.push_back(map);
        else
            def.shippedArenas.push_back(map);
        def.mapRecords = R"({"id": 1, "prefabName": ")" + map + R"(", "breakTime": 30})";
        WriteTestContent(content.Path(), def);
    }

    BattlePlatformPart* Part(int i) const {
        return maps->CurrentBattlefield()->BattlefieldParts()[static_cast<std::size_t>(i)].Get();
    }

    static const SkinData& Skin() { return *DataTableManager::I()->SkinConfig().GetRecord(1); }

    // An NPC set up with `stats`, its feet at `feet`, facing `facing` (x, z); its graph runs only when
    // `ready` (Ready() starts it).
    QuietEnemy& SpawnNpc(std::string_view name, const qb::Vector3& feet, const qb::Vector2& facing = {0, 1},
                         const CharacterStats& stats = NpcStats(), bool ready = false) {
        qb::GameObject* root = qb::Templates::Instantiate("QuietEnemy");
        root->SetName(name);
        QuietEnemy& npc = *root->GetComponent<QuietEnemy>();
        npc.SetPredeterminedSkin(&Skin());
        Place(npc, feet, facing);
        CharacterConfig config;
        config.characterStats = stats;
        RunToEnd(npc.DoInitialize(eTeam::Npc, config));
        Place(npc, feet, facing);
        match.characters.emplace_back(npc);
        if (ready) npc.Ready();
        return npc;
    }

    // Gives the NPC a graph that only stands (it decides nothing by itself) and makes it ready.
    void StandStill(QuietEnemy& npc) {
        static constexpr const char* kStandGraph = R"({"blackboard": [{"name": "EnemyCtr", "type": "object"},
            {"name": "Animator", "type": "object"}],
            "states": [{"name": "Stand", "actions": [{"task": "StayTask", "parameters": {
                "characterCtr": {"variable": "EnemyCtr"}, "animator": {"variable": "Animator"}}}]}]})";
        GraphTasks::RegisterAll();
        auto graph = qb::BehaviourGraph::Parse(kStandGraph, "stand");
        ASSERT_TRUE(graph) << graph.ErrorMessage();
        npc.fsm->SetGraph(graph.Value());
        npc.Ready();
    }

    PlayerControl& SpawnPlayer(const qb::Vector3& feet, const qb::Vector2& facing = {0, 1}, bool ready = false) {
        qb::GameObject* root = qb::Templates::Instantiate(CharacterTemplates::PlayerTemplate);
        PlayerControl& player = *root->GetComponent<PlayerControl>();
        CharacterGraphs::Apply(player, CharacterGraphs::PlayerGraph);
        Place(player, feet, facing);
        CharacterConfig config;
        config.characterStats = NpcStats();
        RunToEnd(player.DoInitialize(eTeam::Human, config));
        Place(player, feet, facing);
        match.characters.emplace_back(player);
        if (!match.player) match.player = player;
        if (ready) player.Ready();
        return player;
    }

    // Puts the character's feet at `feet`, facing (x, z), at rest.
    static void Place(BaseCharacter& c, const qb::Vector3& feet, const qb::Vector2& facing) {
        qb::Quaternion rotation = qb::math::LookRotation({facing.x, 0, facing.y});
        c.transform().SetPosition(feet);
        c.transform().SetRotation(rotation);
        if (SimpleMovement* mover = c.MoveController())
            if (qb::Rigidbody* body = mover->Rigidbody()) {
                body->SetPosition(feet);
                body->SetRotation(rotation);
                body->SetVelocity(qb::Vector3(0));
            }
    }

    void RunFor(float seconds) {
        const float end = qb::Time::TimeSinceStart() + seconds;
        while (qb::Time::TimeSinceStart() < end) world.Step();
    }

    // A seed of the shared generator whose first Range(0, 100) draw is `draw`.
    static std::uint64_t SeedDrawing(int draw) {
        for (std::uint64_t seed = 1; seed < 100000; ++seed) {
            qb::RandomGenerator g(seed);
            if (g.Range(0, 100) == draw) return seed;
        }
        ADD_FAILURE() << "no seed draws " << draw;
        return 1;
    }

    qb::test::TempFolder content;
    MapManager* maps = nullptr;
    // The match manager: the characters spawned here in the order they came (the target searches walk them),
    // the first player spawned, the falls recorded.
    RecordingMatchManager match;
};

}  // namespace quorble::test

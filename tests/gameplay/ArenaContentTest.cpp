// The shipped arenas: the content lint over every arena file, their catalogue entries and map rows, and on
// Bullet the spawn points, the water, the kill volume around them and the sinking into the water.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "ArenaTestWorld.h"
#include "gameplay/CameraControl.h"
#include "gameplay/CameraRig.h"
#include "platform/assets/Catalogue.h"
#include "platform/physics/PhysicsListener.h"
#include "platform/random/Random.h"
#include "platform/storage/Files.h"

namespace quorble {
namespace {

// Reads the arena files the game ships, checks them as data, then builds them in a simulated world
// and probes the result. Each test gets its arenas from the same loader, which turns a file that
// does not load into a test failure and goes on with the rest. The first two tests stay with
// definitions, catalogue and map table; the middle three build arenas and use rays or falling
// bodies, with a small component noting when a body touched the water or a wall. The last one goes
// through the map manager, so the arenas come from registered templates as in a match.
const std::filesystem::path kContent = std::filesystem::path(QUORBLE_SOURCE_DIR) / "content";

struct ShippedArena {
    std::string key;
    ArenaDefinition definition;
};

// A file that does not load is reported with EXPECT and left out of the list, because gtest's
// ASSERT macros cannot be used in a function that returns a value. Callers therefore see just the
// arenas that could be read. The key is the file name without its extension.
std::vector<ShippedArena> ShippedArenas() {
    std::vector<ShippedArena> arenas;
    for (const auto& entry : std::filesystem::directory_iterator(kContent / "arenas")) {
        if (entry.path().extension() != ".json") continue;
        std::string key = entry.path().stem().string();
        auto definition = ArenaDefinition::Load(entry.path(), key);
        EXPECT_TRUE(definition.Ok()) << definition.ErrorMessage();
        if (definition) arenas.push_back({key, std::move(definition).Value()});
    }
    // The order in which a directory is walked is unspecified. Sorting by key gives every run the
    // same order, which also gives each arena the same random directions in the kill volume test.
    std::sort(arenas.begin(), arenas.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    return arenas;
}

// Remembers whether its body ever touched something tagged "DeadArea".
class DeathProbe : public qb::Component, public qb::PhysicsListener {
    QB_COMPONENT(DeathProbe)
public:
    bool dead = false;
    // Seconds on the TimeSinceStart clock, to be compared with times read from that same clock; -1
    // until the first contact.
    float diedAt = -1;

protected:
    void OnCollisionEnter(const qb::Collision& collision) override {
        // The first contact alone counts: without the test on dead, a later contact would move
        // diedAt and the sinking test would measure the wrong moment.
        if (!dead && collision.CompareTag(GameLayers::DeadAreaTag)) {
            dead = true;
            diedAt = qb::Time::TimeSinceStart();
        }
    }
};

class ArenaContentTest : public test::ArenaTest {};

TEST_F(ArenaContentTest, EveryShippedArenaKeepsTheRulesTheGameReliesOn) {
    std::vector<ShippedArena> arenas = ShippedArenas();
    // Loops over an empty list pass without checking anything, so a wrong or empty folder has to
    // fail here.
    ASSERT_GE(arenas.size(), 3u);
    for (const ShippedArena& arena : arenas) {
        SCOPED_TRACE(arena.key);
        EXPECT_EQ(arena.definition.name, arena.key) << "the file names its own arena";
        std::vector<std::string> problems = arena.definition.Validate();
        for (const std::string& problem : problems) ADD_FAILURE() << problem;
    }
    // Reading a bad field does not refuse the file: it logs a warning and carries on with a
    // default or without the entry. The counts catch those slips, so they come after all files are
    // loaded.
    EXPECT_EQ(world.log.Count(qb::LogLevel::Warning), 0) << "every field read as written";
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error), 0);

    // Clearly different shapes: no two arenas share their mix of part shapes and count.
    std::set<std::map<PartShape, int>> mixes;
    for (const ShippedArena& arena : arenas) {
        std::map<PartShape, int> mix;
        for (const PartDefinition& part : arena.definition.parts) ++mix[part.shape];
        mixes.insert(mix);
    }
    // A set keeps equal maps once. Two arenas of nine boxes each would both give {Box: 9}, leaving
    // one mix fewer than there are arenas; nine boxes against twelve would still count as
    // different.
    EXPECT_EQ(mixes.size(), arenas.size());
}

TEST_F(ArenaContentTest, EveryArenaIsCataloguedAsATemplateAndHasAMapRow) {
    auto catalogue = qb::Catalogue::Load(kContent / "catalogue.json");
    ASSERT_TRUE(catalogue.Ok()) << catalogue.ErrorMessage();
    auto mapsText = qb::files::ReadAll(kContent / "tables" / "MapListConfig.json");
    ASSERT_TRUE(mapsText.Ok());
    auto mapsJson = qb::json::Parse(mapsText.Value());
    ASSERT_TRUE(mapsJson.Ok());
    std::map<std::string, float> rows;
    std::set<int> ids;
    for (const qb::Json& row : mapsJson.Value()["records"]) {
        rows[row["prefabName"].get<std::string>()] = row["breakTime"].get<float>();
        // insert returns false in second when the id is already in the set, so the second row with
        // the same id is the one that fails.
        EXPECT_TRUE(ids.insert(row["id"].get<int>()).second) << "map ids are unique";
    }

    std::vector<ShippedArena> arenas = ShippedArenas();
    for (const ShippedArena& arena : arenas) {
        SCOPED_TRACE(arena.key);
        const qb::CatalogueEntry* entry = catalogue.Value().Find(arena.key);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->kind, qb::AssetKind::Template);
        EXPECT_EQ(entry->templateName, arena.key);
        EXPECT_EQ(entry->file, "arenas/" + arena.key + ".json");
        // Must come before the lookup below: operator[] on a map adds an absent key with the value
        // 0, which would hide an absent row behind a bad break time.
        ASSERT_TRUE(rows.contains(arena.key)) << "no map row";
        EXPECT_GT(rows[arena.key], 0);
    }
    // The opposite direction: the loop above finds arenas without a row, this one finds rows
    // without an arena.
    for (const auto& row : rows) {
        const std::string& prefab = row.first;
        EXPECT_TRUE(std::any_of(arenas.begin(), arenas.end(), [&](const auto& a) { return a.key == prefab; }))
            << "the map row names " << prefab << ", which is no shipped arena";
    }
    EXPECT_NE(catalogue.Value().Find(ArenaBuilder::HomeSceneryKey), nullptr);
    EXPECT_NE(catalogue.Value().Find(CameraRig::ContentKey), nullptr);
}

TEST_F(ArenaContentTest, OnBulletSpawnPointsStandOnWholeGroundAboveTheWaterInsideAClosedKillVolume) {
    MapManager& maps = *MapManager::I();
    // A fixed seed makes the random directions the same in each run, so a gap found once can be
    // found again.
    qb::Random::InitState(99);
    for (const ShippedArena& arena : ShippedArenas()) {
        SCOPED_TRACE(arena.key);
        qb::GameObject& root = ArenaBuilder::Build(arena.definition, world.engine.scene());
        world.Step();

        for (const qb::Vector3& spawn : arena.definition.spawnPoints)
            EXPECT_TRUE(maps.CheckIfGrounded(spawn, true)) << "spawn point at " << spawn.x << ", " << spawn.z;

        // Straight below every part: the part, then the water's top.
        const float waterTop = arena.definition.water.Top();
        for (std::size_t i = 0; i < arena.definition.parts.size(); ++i) {
            const qb::Vector3 at = arena.definition.parts[i].position;
            // The ray starts 1 above the part and goes straight down. The checks below read the
            // hits by index, nearest first: the part itself, then the water, with nothing in
            // between.
            auto hits = qb::Physics::RaycastAll(at + qb::Vector3(0, 1, 0), {0, -1, 0}, 100);
            ASSERT_GE(hits.size(), 2u) << "part " << i;
            // Built parts carry their index in the file as their name. Under parts[4] the first
            // hit must be "Part 4"; any other name means that something else covers it.
            EXPECT_EQ(hits[0].collider->gameObject().Name(), qb::Format("Part {0}", i));
            EXPECT_TRUE(hits[1].collider->gameObject().CompareTag(GameLayers::DeadAreaTag));
            EXPECT_NEAR(hits[1].point.y, waterTop, 0.01f);
        }

        // Whatever way something leaves the arena, it meets "DeadArea".
        std::vector<qb::Vector3> directions;
        // Of the 27 combinations of -1, 0 and 1, the zero vector has no direction and is skipped.
        // That leaves 26: along the axes, the edges and the corners of a cube. With the 200 random
        // ones, 226 rays are cast per arena.
        for (int x = -1; x <= 1; ++x)
            for (int y = -1; y <= 1; ++y)
                for (int z = -1; z <= 1; ++z)
                    if (x || y || z) directions.emplace_back(x, y, z);
        for (int i = 0; i < 200; ++i) directions.push_back(qb::Random::OnUnitSphere());
        // Every layer but the parts' own, since a ray going down from the middle would otherwise
        // stop at a part and say nothing about the volume outside.
        const std::uint32_t notParts = ~qb::LayerMask::Bit(GameLayers::Battlefield);
        for (const qb::Vector3& d : directions) {
            auto hit = qb::Physics::Raycast({0, 3, 0}, d, qb::Physics::kMaxRayDistance, {.layerMask = notParts});
            ASSERT_TRUE(hit.has_value()) << "a way out along " << d.x << ", " << d.y << ", " << d.z;
            EXPECT_TRUE(hit->collider->gameObject().CompareTag(GameLayers::DeadAreaTag))
                << hit->collider->gameObject().Name();
        }
        // The next arena is built around the same origin, so this one has to be gone before new
        // rays are cast.
        qb::Destroy(root);
        world.Step();
    }
}

TEST_F(ArenaContentTest, ABodyKnockedOffAtAnySpeedDies) {
    // All 33 bodies start at the same point. Colliding with one another they would be thrown off
    // their courses, and the launch velocities would no longer tell what was tried.
    qb::Physics::IgnoreLayerCollision(GameLayers::Player, GameLayers::Player);
    for (const ShippedArena& arena : ShippedArenas()) {
        SCOPED_TRACE(arena.key);
        qb::GameObject& root = ArenaBuilder::Build(arena.definition, world.engine.scene());
        struct Launch {
            qb::Vector3 velocity;
            DeathProbe* probe = nullptr;
            qb::GameObject* body = nullptr;
        };
        std::vector<Launch> launches;
        // The top speeds are there for tunnelling: at 6000 a body covers 100 units in a sixtieth
        // of a second and could jump over a thin wall between two steps.
        for (float speed : {20.0f, 60.0f, 600.0f, 6000.0f})
            for (int k = 0; k < 8; ++k) {
                // Eight headings 45 degrees apart, turned by 0.1 radians so that none runs exactly
                // along an axis. The direction is normalised before scaling: at speed 20 a body
                // gets about 17.1 sideways and 10.3 upward.
                float a = qb::math::Pi / 4 * static_cast<float>(k) + 0.1f;
                launches.push_back({speed * qb::math::Normalized(qb::Vector3(std::cos(a), 0.6f, std::sin(a)))});
            }
        launches.push_back({{0, 300, 0}});  // straight up, far higher than any blow sends a character
        for (Launch& launch : launches) {
            launch.body = &MakeBody({0, 3, 0});
            launch.probe = &launch.body->AddComponent<DeathProbe>();
            launch.body->GetComponent<qb::Rigidbody>()->SetVelocity(launch.velocity);
        }
        // At 60 frames a second this allows 20 seconds of flight; it ends sooner once every body
        // has touched the kill volume.
        for (int frame = 0; frame < 60 * 20; ++frame) {
            world.Step();
            if (std::all_of(launches.begin(), launches.end(), [](const Launch& l) { return l.probe->dead; })) break;
        }
        for (const Launch& launch : launches) {
            EXPECT_TRUE(launch.probe->dead)
                << "launched at " << launch.velocity.x << ", " << launch.velocity.y << ", " << launch.velocity.z;
            qb::Destroy(*launch.body);
        }
        qb::Destroy(root);
        world.Step();
    }
}

TEST_F(ArenaContentTest, APartThatSinksTakesWhatStandsOnItIntoTheWater) {
    for (const ShippedArena& arena : ShippedArenas()) {
        SCOPED_TRACE(arena.key);
        BattlePlatform& platform = BuildArena(arena.definition);
        // The first index of the first pattern is a part that a match really breaks. Taking
        // front() twice relies on the lint, which reports an arena with no pattern and a pattern
        // that breaks nothing.
        std::vector<int> pattern = BattlePlatform::ParsePattern(arena.definition.breakPatterns.front(),
                                                                static_cast<int>(arena.definition.parts.size()));
        BattlePlatformPart& part = *platform.BattlefieldParts()[static_cast<std::size_t>(pattern.front())].Get();
        qb::GameObject& body = MakeBody(part.GetCenter() + qb::Vector3(0, 0.01f, 0));
        DeathProbe& probe = body.AddComponent<DeathProbe>();
        // Read before Break, since both the 24 second limit and the check on the sink delay count
        // from this moment.
        const float start = qb::Time::TimeSinceStart();
        part.Break();
        while (qb::Time::TimeSinceStart() < start + 24 && !probe.dead) world.Step();
        EXPECT_TRUE(probe.dead);
        // Also fails if the body never touched the water, because diedAt is then still -1.
        EXPECT_GT(probe.diedAt, start + BattlePlatformPart::SinkDelay) << "not before the part began to sink";
        qb::Destroy(platform.gameObject());
        qb::Destroy(body);
        world.Step();
    }
}

TEST_F(ArenaContentTest, TheMatchWorldBuildsEveryShippedArenaFromItsFile) {
    test::StartContent(world, kContent);
    AddressablesManager* assets = AddressablesManager::I();
    // Templates are instantiated by name further down, so the arenas, the map manager and the
    // camera rig have to be registered first.
    ASSERT_GE(ArenaBuilder::RegisterTemplates(assets->Store()), 3);
    CameraRig::RegisterTemplate(assets->Store());

    ASSERT_NE(qb::Templates::Instantiate(ArenaBuilder::MapManagerTemplate), nullptr);
    MapManager& maps = *MapManager::I();
    ASSERT_NE(maps.home.Get(), nullptr);
    EXPECT_GT(maps.home->transform().Find("Parts")->ChildCount(), 0u) << "the home scenery came from its file";
    ASSERT_NE(qb::Templates::Instantiate(CameraRig::TemplateName), nullptr);
    ASSERT_NE(CameraControl::ActiveCam.Get(), nullptr);
    EXPECT_EQ(CameraControl::I()->configurations.size(), 4u);

    std::map<std::string, ArenaDefinition> byKey;
    for (ShippedArena& arena : ShippedArenas()) byKey[arena.key] = arena.definition;
    std::set<std::string> built;
    qb::Random::InitState(5);
    // The manager chooses the map, so one arena may come up more than once. Twelve matches are the
    // limit; the loop stops as soon as each arena has been built, and the fixed seed keeps the
    // outcome the same from run to run.
    for (int match = 0; match < 12 && built.size() < byKey.size(); ++match) {
        world.RunToEnd(maps.InitBattlefield());
        BattlePlatform* arena = maps.CurrentBattlefield();
        ASSERT_NE(arena, nullptr);
        const std::string key = maps.CurrentMapData().prefabName;
        SCOPED_TRACE(key);
        // at throws for a key that no file has, where operator[] would quietly compare against an
        // empty definition.
        const ArenaDefinition& definition = byKey.at(key);
        EXPECT_EQ(arena->BattlefieldParts().size(), definition.parts.size());
        EXPECT_EQ(arena->SpawnPoints().size(), definition.spawnPoints.size());
        EXPECT_EQ(arena->breakPatterns, definition.breakPatterns);
        // Both sums count a link once per direction: two parts that list each other give 2 edges
        // and 2 listed neighbours. A link lost or doubled while building makes them differ.
        std::size_t edges = 0, listed = 0;
        for (int v = 0; v < maps.BattlefieldGraph().Vertices(); ++v) edges += maps.BattlefieldGraph().Edges(v).size();
        for (const PartDefinition& part : definition.parts) listed += part.neighbours.size();
        EXPECT_EQ(edges, listed);
        world.Step();
        EXPECT_GE(maps.GetSpawnPoints(true).size(), static_cast<std::size_t>(ArenaDefinition::MinSpawnPoints));
        built.insert(key);
    }
    EXPECT_EQ(built.size(), byKey.size()) << "every map row builds";
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error), 0);
}

}  // namespace
}  // namespace quorble

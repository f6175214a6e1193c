// The map manager on Bullet: building the match arena through the asset front and the map table, its graph,
// and the ground, fall, standing-part, safe-part, path and spawn queries.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ArenaTestWorld.h"

namespace quorble {
namespace {

using test::ArenaTest;

// Part indices in the order of BattlefieldParts(), so A is 0 and H is 7. The enum is unscoped on
// purpose: it converts to int for Part(), Top(), Edges() and the expected index lists.
enum Grid { A, B, C, D, E, F, G, H };

// Each test starts with an arena built from the eight-part grid. The helpers below turn parts,
// points and spawn objects into plain numbers and names, so that a failed comparison prints
// something readable.
class MapManagerTest : public ArenaTest {
protected:
    // The base set-up has to come first, as the arena is loaded into the world it prepares. The 2
    // is the break time of the map record, which the tests of the graph and of the breaking rely
    // on. The fatal assertion keeps a test body from running with a null arena.
    void SetUp() override {
        ArenaTest::SetUp();
        maps = &LoadMatchArena(test::GridArena(), 2);
        arena = maps->CurrentBattlefield();
        ASSERT_NE(arena, nullptr);
    }
    // There is no range check: the index has to be one of A to H.
    BattlePlatformPart* Part(int i) const { return arena->BattlefieldParts()[static_cast<std::size_t>(i)].Get(); }
    // GetCenter() serves as a point on the part's top surface, so `above` is a height over the
    // ground: 0.04 is just over it and -0.04 just inside the part.
    qb::Vector3 Top(int i, float above = 0) const { return Part(i)->GetCenter() + qb::Vector3(0, above, 0); }
    // A reference that no longer holds a part becomes -1, so it shows up as a mismatch instead of
    // a null access.
    std::vector<int> Indices(const std::vector<qb::Ref<BattlePlatformPart>>& parts) const {
        std::vector<int> out;
        for (const auto& p : parts) out.push_back(p ? p->Index() : -1);
        return out;
    }
    std::vector<std::string> Names(const std::vector<qb::Ref<qb::GameObject>>& objects) const {
        std::vector<std::string> out;
        for (const auto& o : objects) out.push_back(o ? o->Name() : "?");
        return out;
    }
    // Runs whole steps, so it can end up to one step late. A test that waits for several moments
    // subtracts the current time from a fixed start, which keeps this overshoot from adding up.
    void RunFor(float seconds) {
        float end = qb::Time::TimeSinceStart() + seconds;
        while (qb::Time::TimeSinceStart() < end) world.Step();
    }

    MapManager* maps = nullptr;
    // Taken once in SetUp. After another InitBattlefield it still points at the replaced arena, so
    // Part() and Top() must not be used from then on.
    BattlePlatform* arena = nullptr;
};

TEST_F(MapManagerTest, TheArenaOfTheDrawnMapStandsUnderThePivotWithItsGraph) {
    EXPECT_EQ(maps->CurrentMapData().prefabName, "TestArena");
    EXPECT_FLOAT_EQ(maps->CurrentMapData().breakTime, 2);
    qb::GameObject* pivot = maps->battlefieldPlatformPivot.Get();
    EXPECT_EQ(arena->transform().Parent(), &pivot->transform());
    EXPECT_EQ(arena->transform().LocalPosition(), qb::Vector3(0));
    EXPECT_TRUE(maps->battlefield->ActiveInHierarchy());
    // With an arena standing the container is the arena's own transform; without one it is the
    // manager's, as the failed load below shows.
    EXPECT_EQ(&maps->GetContainer(), &arena->transform());

    // One vertex per part, one edge of weight 1 per listed neighbour, in list order.
    const Graph& graph = maps->BattlefieldGraph();
    ASSERT_EQ(graph.Vertices(), 8);
    std::vector<int> fromA;
    for (const Graph::Edge& e : graph.Edges(A)) {
        fromA.push_back(e.destination);
        EXPECT_EQ(e.weight, 1);
    }
    EXPECT_EQ(fromA, (std::vector<int>{B, D, H}));
    // G has no neighbours at all, which makes it the unreachable target of the path test.
    EXPECT_TRUE(graph.Edges(G).empty());

    // A new match's arena replaces the old one.
    qb::Ref<BattlePlatform> old = arena;
    // The old arena is held by a Ref, which can tell that its object is gone where the raw pointer
    // could not. The step gives the replaced arena a frame to go before the Ref and the pivot's
    // child count are read.
    world.RunToEnd(maps->InitBattlefield());
    world.Step();
    EXPECT_FALSE(old.IsValid());
    ASSERT_NE(maps->CurrentBattlefield(), nullptr);
    EXPECT_EQ(pivot->transform().ChildCount(), 1u);
}

TEST_F(MapManagerTest, TheHomeSetUpSwitchesTheHomeSceneryOnAndTheBattlefieldSwitches) {
    // Both sceneries are switched off before the set-ups run, so the later checks can only pass if
    // InitHome and InitBattlefield switch them on themselves.
    maps->EnableBattlefield(false);
    EXPECT_FALSE(maps->battlefield->ActiveSelf());
    maps->EnableHome(false);
    world.RunToEnd(maps->InitHome());
    EXPECT_TRUE(maps->home->ActiveSelf()) << "the way home brings the home scenery back";
    maps->EnableHome(false);  // as the match flow does before it builds a battlefield
    world.RunToEnd(maps->InitBattlefield());
    EXPECT_TRUE(maps->battlefield->ActiveSelf());
    EXPECT_FALSE(maps->home->ActiveSelf());
}

// The break time is 2 s, so B is still whole after 1.9 s and breaking after 2.1 s. Only edges that
// touch B go from 1 to 10, in both directions; A to D and C to F keep their weight.
TEST_F(MapManagerTest, AMatchBreaksWithTheMapsBreakTimeAndRaisesTheWeightsAroundEachBreakingPart) {
    maps->BeginBreakMap();
    RunFor(1.9f);
    EXPECT_FALSE(Part(B)->IsBreaking());
    RunFor(0.2f);
    EXPECT_TRUE(Part(B)->IsBreaking());
    // A missing edge gives -1, which matches neither 1 nor 10, so a lost edge fails the check too.
    auto weight = [&](int from, int to) {
        for (const Graph::Edge& e : maps->BattlefieldGraph().Edges(from))
            if (e.destination == to) return e.weight;
        return -1;
    };
    for (auto [from, to, expected] : std::vector<std::tuple<int, int, int>>{
             {A, B, 10}, {B, A, 10}, {B, C, 10}, {C, B, 10}, {A, D, 1}, {C, F, 1}, {D, A, 1}})
        EXPECT_EQ(weight(from, to), expected) << from << " -> " << to;
    // About 7.1 s have run by now, more than three break times, and C still has not begun to
    // break.
    RunFor(5);
    EXPECT_FALSE(Part(C)->IsBreaking()) << "the pattern's last part";
}

// Break() marks B at once, but the part starts to sink only 5 s later, so its ground is still at
// full height here. The two cases on B differ only in avoidBreaking, and that flag alone turns the
// answer.
TEST_F(MapManagerTest, GroundIsWithinHalfTheRayBelowAndAboveAPoint) {
    Part(B)->Break();
    struct Case {
        const char* name;
        qb::Vector3 point;
        bool avoidBreaking;
        bool grounded;
    };
    // The reach lies between 0.04 and 0.06: the first height counts as ground, the second does
    // not. A point 0.04 inside the part is still grounded because the ray also covers the stretch
    // above the point.
    const Case cases[] = {
        {"0.04 above a whole part", Top(A, 0.04f), true, true},
        {"0.06 above a whole part", Top(A, 0.06f), true, false},
        {"0.04 below the top", Top(A, -0.04f), true, true},
        {"on a breaking part, breaking ground allowed", Top(B, 0.01f), false, true},
        {"on a breaking part, breaking ground avoided", Top(B, 0.01f), true, false},
        {"over the water", {0, 0, -10}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(maps->CheckIfGrounded(c.point, c.avoidBreaking), c.grounded);
    }
}

// The check looks at the point one distance along the direction: from x = 1.5 a step of 1 along x
// tests x = 2.5, which is on B. The direction {7, 0, 0} gives the same point, as its length is
// taken out. A zero direction has no unit to step along, so the distance of 3 is ignored and the
// position itself is tested.
TEST_F(MapManagerTest, AFallCheckLooksAStepAheadOrForGroundRisingAhead) {
    struct Case {
        const char* name;
        qb::Vector3 position;
        qb::Vector3 direction;
        float distance;
        bool safe;
    };
    const std::vector<Case> whole = {
        {"a step off the edge", {0, 0, -1.5f}, {0, 0, -1}, 1, false},
        {"a step onto a whole neighbour", {1.5f, 0, 0}, {1, 0, 0}, 1, true},
        {"a long direction counts as its unit", {1.5f, 0, 0}, {7, 0, 0}, 1, true},
        {"a block rising ahead", {-1.5f, 0, 0}, {-1, 0, 0}, 1, true},
        {"a zero direction tests the ground underfoot", {0, 0, 0}, {0, 0, 0}, 3, true},
        {"a zero direction over the water", {0, 0, -3}, {0, 0, 0}, 3, false},
    };
    for (const Case& c : whole) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(maps->CheckFallDistance(c.position, c.direction, c.distance), c.safe);
    }
    // B breaks only after the loop, because the table counts on it being whole. The same step from
    // 1.5 to 2.5 that was safe there is refused now.
    Part(B)->Break();
    EXPECT_FALSE(maps->CheckFallDistance({1.5f, 0, 0}, {1, 0, 0}, 1)) << "onto a breaking part at the same height";
}

// GetStandingZone accepts breaking parts and points well above the ground, 0.7 here, where
// CheckIfGrounded already refuses 0.06. GetSafeZone passes over a breaking part and falls back on
// the previous safe part, or on null when there is none.
TEST_F(MapManagerTest, StandingAndSafePartsComeFromTheRayDown) {
    EXPECT_EQ(maps->GetStandingZone(Top(C)), Part(C));
    EXPECT_EQ(maps->GetStandingZone(Top(C, 0.7f)), Part(C)) << "the ray starts 1 above the point";
    EXPECT_EQ(maps->GetStandingZone({0, 0, -10}), nullptr);
    EXPECT_EQ(maps->GetStandingZone(Top(H)), Part(H));

    EXPECT_EQ(maps->GetSafeZone(Top(A), nullptr), Part(A));
    Part(B)->Break();
    EXPECT_EQ(maps->GetSafeZone(Top(B), Part(C)), Part(C)) << "the previous safe part, a whole neighbour";
    EXPECT_EQ(maps->GetSafeZone({0, 0, -10}, nullptr), nullptr);
    EXPECT_EQ(maps->GetSafeZone({0, 0, -10}, Part(E)), Part(E)) << "off every part: the previous part's own answer";

    // A part that sank below its neighbours is still the standing part of what stands on it.
    Part(B)->transform().SetPosition({4, -3, 0});
    // The part was moved through its transform; the step brings the new place to the physics world
    // before the ray is cast.
    world.Step();
    EXPECT_EQ(maps->GetStandingZone({4, -3, 0}), Part(B));
}

// The first part of a path is dropped only when the character stands on it. From A the way to C is
// B, C; from D with A as the looking zone, A stays in front because it still has to be reached.
TEST_F(MapManagerTest, PathsRunThroughTheGraphAndDropThePartUnderfoot) {
    EXPECT_EQ(Indices(maps->GetTargetSafeZonePath(Top(A), Part(A), Part(C))), (std::vector<int>{B, C}))
        << "standing on the looking zone drops it";
    EXPECT_EQ(Indices(maps->GetTargetSafeZonePath(Top(D), Part(A), Part(C))), (std::vector<int>{A, B, C}))
        << "standing elsewhere keeps it first";
    EXPECT_EQ(Indices(maps->GetTargetSafeZonePath(Top(E), nullptr, Part(C))), (std::vector<int>{F, C}))
        << "no looking zone: the safe part underfoot, dropped as it is underfoot";
    EXPECT_EQ(Indices(maps->GetTargetSafeZonePath(Top(D), Part(A), Part(G))), (std::vector<int>{G}))
        << "a target the graph cannot reach";
    // The same unreachable target as above, but standing on the looking zone: nothing is left to
    // walk to, so the path is empty instead of just G.
    EXPECT_TRUE(maps->GetTargetSafeZonePath(Top(A), Part(A), Part(G)).empty());
    EXPECT_TRUE(maps->GetTargetSafeZonePath({0, 0, -10}, nullptr, Part(C)).empty()) << "no safe part to start from";
    EXPECT_TRUE(maps->GetTargetSafeZonePath(Top(A), Part(A), nullptr).empty());

    // B begins to break: the way round through D, E and F (cost 4) beats the way through B (cost 20).
    maps->ModifyVertex(*Part(B));
    Part(B)->Break();
    EXPECT_EQ(Indices(maps->GetTargetSafeZonePath(Top(A), Part(A), Part(C))), (std::vector<int>{D, E, F, C}));
}

// The stranger is the second part of its own arena, as B is of this one. If ModifyVertex went by
// position in the list alone, the edges around B would rise to 10 and the loop would catch it.
TEST_F(MapManagerTest, PartsOfAnotherArenaTouchNothing) {
    BattlePlatform& other = BuildArena(test::RowArena(3, "Other"));
    BattlePlatformPart& stranger = *other.BattlefieldParts()[1].Get();
    maps->ModifyVertex(stranger);
    for (int v = 0; v < maps->BattlefieldGraph().Vertices(); ++v)
        for (const Graph::Edge& e : maps->BattlefieldGraph().Edges(v)) EXPECT_EQ(e.weight, 1);
    EXPECT_TRUE(maps->GetTargetSafeZonePath(Top(A), Part(A), &stranger).empty());
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "not of the current arena"));
}

TEST_F(MapManagerTest, SpawnPointsOnBreakingOrFarGroundAreLeftOutAndPartCentresStandInForNone) {
    // Announced up front, though the error is logged only at the end of the test, once H breaks as
    // well.
    world.ExpectError("MapManager: every part of 'Grid' is breaking; its spawn points are used as they are");
    // Without the filter all eight come back, including spawn 7, whose 0.3 above the ground is
    // beyond the reach of the ground check.
    EXPECT_EQ(maps->GetSpawnPoints(false).size(), 8u);
    EXPECT_EQ(Names(maps->GetSpawnPoints(true)),
              (std::vector<std::string>{"Spawn 0", "Spawn 1", "Spawn 2", "Spawn 3", "Spawn 4", "Spawn 5", "Spawn 6"}))
        << "spawn 7 floats 0.3 above E";
    // Breaking B and E takes out spawns 1 and 4, which leaves five of the seven grounded ones.
    Part(B)->Break();
    Part(E)->Break();
    EXPECT_EQ(Names(maps->GetSpawnPoints(true)),
              (std::vector<std::string>{"Spawn 0", "Spawn 2", "Spawn 3", "Spawn 5", "Spawn 6"}));

    // Every spawn-bearing part breaking: the centre of each whole part (only H) stands in.
    for (int p : {A, C, D, F, G}) Part(p)->Break();
    // Cleared so that the warning checked below can only come from the next call.
    world.log.Clear();
    std::vector<qb::Ref<qb::GameObject>> fallback = maps->GetSpawnPoints(true);
    ASSERT_EQ(fallback.size(), 1u);
    EXPECT_EQ(fallback[0].Get(), Part(H)->centerPivot.Get());
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "no spawn point of 'Grid' is on whole ground"));

    // Nothing whole is left: the spawn points as they are, never an empty list.
    Part(H)->Break();
    world.log.Clear();
    EXPECT_EQ(maps->GetSpawnPoints(true).size(), 8u);
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "every part of 'Grid' is breaking"));
}

// The body's origin is 1 above its feet, so resting on ground at y = 0 it reads 1.0, and the feet
// are its position minus 1.
TEST_F(MapManagerTest, ASinkingPartCarriesTheBodyRestingOnItIntoTheWater) {
    qb::GameObject& body = MakeBody(Top(B, 0.01f));
    RunFor(0.5f);
    ASSERT_NEAR(body.transform().Position().y, 1.0f, 0.05f) << "the body rests on B";
    const float start = qb::Time::TimeSinceStart();
    Part(B)->Break();
    // The sinking starts 5 s after the break; the water's top is 2 below the arena.
    for (float t : {5.5f, 6.0f, 6.5f, 7.0f}) {
        // Measured from `start`, so each sample lands within one step of its time whatever the
        // runs before it overshot.
        RunFor(start + t - qb::Time::TimeSinceStart());
        SCOPED_TRACE(t);
        float top = Part(B)->transform().Position().y;
        // The two bounds make sure that the samples fall while the part is really going down:
        // clearly below its old height, yet still above the water's top at -2.
        ASSERT_LT(top, -0.2f);
        ASSERT_GT(top, -1.9f);
        qb::Vector3 feet = body.transform().Position() - qb::Vector3(0, 1, 0);
        EXPECT_NEAR(feet.y, top, 0.1f) << "the body goes down with the part";
        EXPECT_EQ(maps->GetStandingZone(feet), Part(B));
        EXPECT_TRUE(maps->CheckIfGrounded(feet, false));
        EXPECT_FALSE(maps->CheckIfGrounded(feet, true)) << "breaking ground";
    }
    // By 24 s the part has gone down to its full depth, while the body's feet stay at the water's
    // top: the water holds the body once the part has left it behind.
    RunFor(start + 24 - qb::Time::TimeSinceStart());
    EXPECT_FLOAT_EQ(Part(B)->transform().Position().y, -BattlePlatformPart::SinkDepth);
    EXPECT_NEAR(body.transform().Position().y - 1, -2.0f, 0.06f) << "the part sank away below the water's top";
}

// Builds no arena in SetUp, so each test chooses the map records and sees the manager without a
// battlefield. One registered template is a real arena, the other a bare object that loads but has
// no arena on it.
class MapManagerLoadTest : public ArenaTest {
protected:
    void SetUp() override {
        ArenaTest::SetUp();
        RegisterArena("TestArena", test::GridArena());
        qb::Templates::Register("NotAnArena",
                                [](qb::Scene& scene) -> qb::GameObject& { return scene.CreateObject("Rock"); });
        // This template goes straight to Templates, so the test puts its name on the `registered`
        // list itself.
        registered.push_back("NotAnArena");
    }
    // What InitBattlefield fails with for this map table ("" when it does not fail).
    std::string FailureWith(const std::string& records) {
        // The content has to stand before the manager is built and asked for a battlefield.
        // RunToEnd passes the exception on to the caller; only a runtime_error is turned into
        // text, any other type fails the test.
        StartMatchContent({"TestArena", "NotAnArena"}, records);
        ArenaBuilder::BuildMapManager(world.engine.scene(), nullptr);
        try {
            world.RunToEnd(MapManager::I()->InitBattlefield());
        } catch (const std::runtime_error& e) {
            // One step after the failure, so that an object the failed build dropped is gone
            // before a test searches the scene for it.
            world.Step();
            return e.what();
        }
        return "";
    }
};

TEST_F(MapManagerLoadTest, AnEmptyMapTableFailsTheBuild) {
    world.ExpectError("Data table 'MapListConfig' is empty; its lookups answer nothing");
    EXPECT_EQ(FailureWith(""), "MapManager: the map list has no maps; no arena can be built");
    EXPECT_EQ(MapManager::I()->CurrentBattlefield(), nullptr);
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Data table 'MapListConfig' is empty"));
}

// "Nowhere" is in neither the content's template list nor the registered templates. After the
// failure the manager can still be asked: its spawn list is empty, unlike with a standing arena,
// where there is always a fallback.
TEST_F(MapManagerLoadTest, AnArenaThatCannotBeLoadedFailsTheBuildWithTheLoadsError) {
    EXPECT_EQ(FailureWith(R"({"id": 1, "prefabName": "Nowhere", "breakTime": 3})"),
              "MapManager: the arena 'Nowhere' of map 1 could not be loaded");
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "Failed load Nowhere addressable"));
    EXPECT_EQ(MapManager::I()->CurrentBattlefield(), nullptr);
    EXPECT_TRUE(MapManager::I()->GetSpawnPoints(true).empty());
    EXPECT_EQ(&MapManager::I()->GetContainer(), &MapManager::I()->transform());
}

TEST_F(MapManagerLoadTest, ATemplateThatIsNoArenaFailsTheBuildAndGoes) {
    EXPECT_EQ(FailureWith(R"({"id": 2, "prefabName": "NotAnArena", "breakTime": 3})"),
              "MapManager: 'NotAnArena' is not an arena");
    EXPECT_EQ(MapManager::I()->CurrentBattlefield(), nullptr);
    // The template was instantiated before it proved to be no arena; its "Rock" must not stay
    // behind in the scene.
    EXPECT_EQ(world.engine.scene().FindObjectByName("Rock"), nullptr);
}

TEST_F(MapManagerLoadTest, QueriesWithoutAnArenaAnswerNothing) {
    MapManager& maps = *MapManager::I();
    EXPECT_EQ(maps.CurrentBattlefield(), nullptr);
    EXPECT_EQ(maps.GetSafeZone({0, 0, 0}, nullptr), nullptr);
    EXPECT_TRUE(maps.GetTargetSafeZonePath({0, 0, 0}, nullptr, nullptr).empty());
    EXPECT_FALSE(maps.CheckIfGrounded({0, 0, 0}, false));
    EXPECT_EQ(maps.GetStandingZone({0, 0, 0}), nullptr);
    maps.BeginBreakMap();
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "no arena to break"));
    // Both routines have to run to their end with no arena standing; an exception from either
    // would fail the test.
    world.RunToEnd(maps.LoadSkin());
    world.RunToEnd(maps.DoInitialize());
}

}  // namespace
}  // namespace quorble

// Arena content files: what reading keeps and refuses, what the lint reports, and building from a file that
// cannot be read, and from one read once for every build.
#include "gameplay/ArenaDefinition.h"

#include <gtest/gtest.h>

#include "ArenaTestWorld.h"
#include "gameplay/BattlePlatformPart.h"

namespace quorble {
namespace {

// A small arena that passes the lint: a 3 × 3 grid of 4 × 4 boxes, a spawn point on each.
ArenaDefinition Sound() {
    ArenaDefinition arena;
    arena.name = "Sound";
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            std::vector<int> n;
            // Parts are numbered row by row: row 1, column 2 is part 5. It gets the neighbours 4,
            // 2 and 8, left and across the rows but not diagonal. Since every part follows the
            // same rule, each link is listed from both ends, as the lint demands.
            int i = 3 * row + col;
            if (col > 0) n.push_back(i - 1);
            if (col < 2) n.push_back(i + 1);
            if (row > 0) n.push_back(i - 3);
            if (row < 2) n.push_back(i + 3);
            // Boxes 4 wide placed 4 apart share their edges: the first reaches from -2 to 2, the
            // next from 2 to 6. Neighbours have to touch, so size and spacing must change
            // together.
            arena.parts.push_back(test::Box(4.0f * col, 4.0f * row, n));
            arena.spawnPoints.push_back({4.0f * col, 0.02f, 4.0f * row});
        }
    // The last part a pattern names is left standing. This one names all nine and still passes,
    // because part 8 and its spawn point remain.
    arena.breakPatterns = {"0-1-2-3-4-5-6-7-8"};
    test::AddWater(arena);
    return arena;
}

// Looks for a piece of text in any of the problems, not for an exact list. One change may break
// several rules at once, and the case still passes as long as the expected one is among them.
bool Mentions(const std::vector<std::string>& problems, std::string_view fragment) {
    for (const std::string& p : problems)
        if (p.find(fragment) != std::string::npos) return true;
    return false;
}

TEST(ArenaDefinitionTest, TheLintReportsEachBrokenRule) {
    // The starting arena has to be free of problems, otherwise a case could pass on a fault that
    // was there before its change.
    ASSERT_TRUE(Sound().Validate().empty());
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything; each
        // works only on the arena handed to it.
        void (*change)(ArenaDefinition&);
        const char* problem;
    };
    // Most cases sit just past a limit, measured from the grid. Spawn point 3 starts at x 0, z 4
    // on a box reaching from -2 to 2, so x 1.8 leaves 0.2 to the edge, and a height of 0.06
    // replaces the usual 0.02. Water 30 wide under a grid 12 wide can leave 9 on both sides at
    // best, well under 20.
    const Case cases[] = {
        {"a one-way neighbour", [](ArenaDefinition& a) { a.parts[0].neighbours.push_back(4); },
         "part 0 lists 4 as a neighbour, but 4 does not list 0"},
        {"neighbours that do not touch",
         [](ArenaDefinition& a) {
             // Opposite corners of the grid: box 0 ends at 2 and box 8 begins at 6 on both axes.
             // The link is added to both parts so that it is not merely one-way, which is a
             // different problem.
             a.parts[0].neighbours.push_back(8);
             a.parts[8].neighbours.push_back(0);
         },
         "parts 0 and 8 are neighbours"},
        {"a part no one reaches", [](ArenaDefinition& a) { a.parts.push_back(test::Box(30, 0, {})); },
         "part 9 cannot be reached from part 0"},
        {"too few spawn points", [](ArenaDefinition& a) { a.spawnPoints.resize(8); },
         "8 spawn points; a match needs 9"},
        {"a spawn point floating", [](ArenaDefinition& a) { a.spawnPoints[3].y = 0.06f; },
         "spawn point 3 is not within"},
        {"a spawn point at an edge", [](ArenaDefinition& a) { a.spawnPoints[3].x = 1.8f; },
         "spawn point 3 is not within"},
        {"spawn points on top of each other",
         [](ArenaDefinition& a) { a.spawnPoints[1] = a.spawnPoints[0] + qb::Vector3(0.5f, 0, 0); },
         "spawn points 0 and 1 are less than 1 apart"},
        {"no patterns", [](ArenaDefinition& a) { a.breakPatterns.clear(); }, "no break pattern"},
        {"an index outside the parts", [](ArenaDefinition& a) { a.breakPatterns = {"0-9-1"}; },
         "'9' is not the index of a part"},
        {"blanks in a pattern", [](ArenaDefinition& a) { a.breakPatterns = {"0- 1"}; },
         "' 1' is not the index of a part"},
        {"a repeated index", [](ArenaDefinition& a) { a.breakPatterns = {"0-1-0"}; }, "names part 0 twice"},
        {"a pattern of one part", [](ArenaDefinition& a) { a.breakPatterns = {"4"}; }, "breaks nothing"},
        {"every spawn-bearing part broken",
         [](ArenaDefinition& a) {
             a.spawnPoints.resize(9);
             // Part 9 joins part 8 at the edge x = 10 and holds no spawn point. Coming last in the
             // pattern it is the one left standing, so the nine parts with spawn points all break.
             // Under the starting pattern part 8 would have survived.
             a.parts.push_back(test::Box(12, 8, {8}));
             a.parts[8].neighbours.push_back(9);
             a.breakPatterns = {"0-1-2-3-4-5-6-7-8-9"};
         },
         "breaks every part that holds a spawn point"},
        {"water touching the parts", [](ArenaDefinition& a) { a.water.center.y = -10.5f; }, "touches the parts"},
        {"water below a sunk part", [](ArenaDefinition& a) { a.water.center.y = -20; }, "lies too deep"},
        {"thin water",
         [](ArenaDefinition& a) {
             // Height and centre change together: 2 high around -3 puts the surface at -2, just
             // below the parts. Shrinking the height alone would also lower the surface and bring
             // in the rule about depth.
             a.water.size.y = 2;
             a.water.center.y = -3;
         },
         "must be at least 5"},
        {"narrow water", [](ArenaDefinition& a) { a.water.size.x = 30; }, "less than 20 from the water's edge"},
        {"a low ceiling", [](ArenaDefinition& a) { a.killVolume.height = 10; }, "ceiling is less than 20 above"},
        {"a centre off the surface", [](ArenaDefinition& a) { a.parts[2].center.y = 0.5f; },
         "part 2's centre is not on its walking surface"},
        {"a part flashing its own colour", [](ArenaDefinition& a) { a.parts[5].warningColor = a.parts[5].color; },
         "part 5 flashes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh arena for each case, so changes do not pile up.
        ArenaDefinition arena = Sound();
        c.change(arena);
        std::vector<std::string> problems = arena.Validate();
        EXPECT_TRUE(Mentions(problems, c.problem)) << (problems.empty() ? "no problem found" : problems.front());
    }
}

TEST(ArenaDefinitionTest, OutlinesFollowPositionAndYaw) {
    PartDefinition sector;
    sector.shape = PartShape::Sector;
    sector.innerRadius = 10;
    sector.outerRadius = 14;
    sector.angle = 20;
    sector.yaw = 90;  // turned toward +x: the ring centre lies 12 toward −x of the origin
    sector.position = {12, 0, 0};
    for (qb::Vector2 corner : sector.WorldOutline()) {
        // The part sits at 12, the middle between radius 10 and 14, so its ring centre falls on
        // the world origin. A corner's distance from the origin is then its distance from the ring
        // centre, and has to be one of the two radii.
        float r = glm::length(corner);
        EXPECT_TRUE(std::abs(r - 10) < 1e-3f || std::abs(r - 14) < 1e-3f) << corner.x << ", " << corner.y;
        // Shows that the sector faces +x: with 10 degrees to either side, even an inner corner has
        // x = 10 · cos 10°, about 9.85. The radius check alone would accept a sector anywhere on
        // the ring.
        EXPECT_GT(corner.x, 9.0f);
    }
    PartDefinition hex;
    hex.shape = PartShape::Hex;
    hex.radius = 2;
    // Outline gives the corners around the part's own centre, without position or yaw. They follow
    // one another 60 degrees apart, so corner 3 lies opposite corner 0.
    std::vector<qb::Vector2> corners = hex.Outline();
    ASSERT_EQ(corners.size(), 6u);
    EXPECT_NEAR(corners[0].x, 2, 1e-5f) << "two corners on the x axis";
    EXPECT_NEAR(corners[3].x, -2, 1e-5f);
}

class ArenaFileTest : public test::ArenaTest {
protected:
    // Parses text in memory, with no file involved. A parse error comes back as a failed result
    // just like a refused arena, so the tests also compare the message. The name "Sample" is what
    // the log lines start with.
    qb::Result<ArenaDefinition> Read(std::string_view text) {
        auto json = qb::json::Parse(text);
        if (!json) return qb::Error{json.ErrorMessage()};
        return ArenaDefinition::FromJson(json.Value(), "Sample");
    }
};

TEST_F(ArenaFileTest, FilesWithoutAUsablePartListAreRefused) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each of these leaves no list of parts to build from, so the whole file is refused instead of
    // being read with defaults. Parts are counted from 0: the 7 in second place is part 1.
    const Case cases[] = {
        {"[1, 2]", "not a JSON object"},
        {"{}", "\"parts\" is not a list of parts"},
        {R"({"parts": []})", "\"parts\" is not a list of parts"},
        {R"({"parts": [{"shape": "box"}, 7]})", "part 1 is not an object"},
        {R"({"parts": [{"shape": "star"}]})", "unknown shape 'star'"},
        {R"({"parts": [{"shape": "sector", "innerRadius": 9, "outerRadius": 4}]})", "not a sector"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto arena = Read(c.text);
        ASSERT_FALSE(arena.Ok());
        EXPECT_NE(arena.ErrorMessage().find(c.error), std::string::npos) << arena.ErrorMessage();
    }
}

TEST_F(ArenaFileTest, BadFieldsAreLoggedAndLeftOutOrDefaulted) {
    // Two parts with a slip in most fields, yet the file as a whole is accepted. The valid fields
    // around the slips show that one bad value does not spoil the rest.
    auto arena = Read(R"({
        "parts": [
            {"shape": "hex", "radius": -1, "position": [0, 0], "color": {"r": "red"}, "neighbours": [1, 1, 0, 5, "x"]},
            {"shape": "box", "size": [4, 4], "position": [4, 0, 0], "thickness": 1e9, "neighbours": [0]}
        ],
        "spawnPoints": [[0, 0.02, 0], [1, 2], "here"],
        "breakPatterns": ["0-1", 7]
    })");
    ASSERT_TRUE(arena.Ok()) << arena.ErrorMessage();
    const ArenaDefinition& a = arena.Value();
    // Compared with a fresh PartDefinition, not with a number, so the test still holds when a
    // default changes.
    EXPECT_FLOAT_EQ(a.parts[0].radius, PartDefinition{}.radius);
    EXPECT_EQ(a.parts[0].position, qb::Vector3(0));
    EXPECT_EQ(a.parts[0].color, PartDefinition{}.color);
    // From [1, 1, 0, 5, "x"] one entry survives: the second 1 is a repeat, 0 is the part itself, 5
    // is beyond the two parts, and "x" is not a number.
    EXPECT_EQ(a.parts[0].neighbours, (std::vector<int>{1})) << "repeats, itself and no parts left out";
    EXPECT_FLOAT_EQ(a.parts[1].thickness, PartDefinition{}.thickness);
    // [1, 2] has too few numbers and "here" is a text; both are dropped, not turned into a point
    // at the origin.
    EXPECT_EQ(a.spawnPoints.size(), 1u);
    EXPECT_EQ(a.breakPatterns, (std::vector<std::string>{"0-1"}));
    // No water given: one is made below the parts, and walls around it.
    EXPECT_LT(a.water.Top(), -1.0f);
    EXPECT_GE(a.water.size.x, 400);
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "Arena 'Sample': part 0's \"radius\" must be positive"));
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "Arena 'Sample': part 0 lists the neighbour 5"));
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "Arena 'Sample': spawn point 1 is not three finite numbers"));
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "Arena 'Sample': the break pattern 7 is not a text"));
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "Arena 'Sample': no \"water\""));
}

TEST_F(ArenaFileTest, AnArenaFileThatCannotBeReadBuildsAnEmptyObject) {
    // Announced before the build further down that logs it.
    world.ExpectError("Arena 'Arena_Broken' cannot be built: arena 'Arena_Broken'");
    test::WriteContentFile(
        content.Path() / "catalogue.json",
        R"({"entries": [{"key": "Arena_Broken", "kind": "template", "file": "arenas/Arena_Broken.json"}]})");
    test::WriteContentFile(content.Path() / "arenas" / "Arena_Broken.json", R"({"parts": [)");
    auto store = std::make_shared<qb::AssetStore>(
        qb::AssetStoreDef{.contentFolder = content.Path(), .cacheFolder = world.dataFolder.Path() / "cache"});
    ASSERT_TRUE(store->Initialize().Ok());
    // Registering succeeds although the arena file is cut off in the middle: its content matters
    // only when the template is instantiated.
    EXPECT_EQ(ArenaBuilder::RegisterTemplates(store), 1);
    // Two names go on the fixture's list although the count was 1: the map manager's template is
    // registered as well but is not counted as an arena.
    registered.push_back("Arena_Broken");
    registered.push_back(std::string(ArenaBuilder::MapManagerTemplate));
    qb::GameObject* built = qb::Templates::Instantiate("Arena_Broken");
    // A failed build still returns an object, so a null check does not reveal it; the absence of
    // BattlePlatform does.
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->GetComponent<BattlePlatform>(), nullptr);
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Arena 'Arena_Broken' cannot be built"));
}

// Every match on an arena builds it: the file is read and parsed for the first only.
TEST_F(ArenaFileTest, AnArenaFileIsReadForItsFirstBuildOnly) {
    test::WriteContentFile(
        content.Path() / "catalogue.json",
        R"({"entries": [{"key": "Arena_Once", "kind": "template", "file": "arenas/Arena_Once.json"}]})");
    const auto file = content.Path() / "arenas" / "Arena_Once.json";
    test::WriteContentFile(file, R"({"parts": [{"shape": "box", "size": [4, 4], "position": [0, 0, 0]},
                                               {"shape": "box", "size": [4, 4], "position": [4, 0, 0]}]})");
    auto store = std::make_shared<qb::AssetStore>(
        qb::AssetStoreDef{.contentFolder = content.Path(), .cacheFolder = world.dataFolder.Path() / "cache"});
    ASSERT_TRUE(store->Initialize().Ok());
    ASSERT_EQ(ArenaBuilder::RegisterTemplates(store), 1);
    registered.push_back("Arena_Once");
    registered.push_back(std::string(ArenaBuilder::MapManagerTemplate));
    for (int build = 0; build < 2; ++build) {
        SCOPED_TRACE(build);
        qb::GameObject* built = qb::Templates::Instantiate("Arena_Once");
        ASSERT_NE(built, nullptr);
        const auto* arena = built->GetComponent<BattlePlatform>();
        ASSERT_NE(arena, nullptr) << "the second build from what the first read";
        EXPECT_EQ(built->GetComponentsInChildren<BattlePlatformPart>().size(), 2u);
        qb::Destroy(*built);
        world.Step();
        // After the first build the file is cut off in the middle. Were it read again, the second
        // build would end up without a BattlePlatform, as in the test above; it can succeed only
        // from what the first one kept.
        test::WriteContentFile(file, R"({"parts": [)");
    }
}

}  // namespace
}  // namespace quorble

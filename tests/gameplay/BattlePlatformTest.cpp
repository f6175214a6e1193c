// The arena and its parts: reading break patterns, the break order and timing on the manual clock, the
// flashing and sinking of a part, and the safe-neighbour choice.
#include <gtest/gtest.h>

#include <set>

#include "ArenaTestWorld.h"
#include "platform/tasks/TaskScheduler.h"

namespace quorble {
namespace {

using test::ArenaTest;

// Pieces are split at the minus sign, so a negative index cannot be written. A piece that is no
// 32-bit integer is dropped silently, while an integer that is out of range or repeated is dropped
// and reported as a problem.
TEST(BattlePlatformPatternTest, PiecesThatAreNoIndexOfAPartAreLeftOut) {
    struct Case {
        const char* pattern;
        std::vector<int> indices;
        // Counts only reported pieces, so "2-x--5" has none although two of its pieces are
        // dropped.
        int problems;
    };
    const Case cases[] = {
        {"3-7-1", {3, 7, 1}, 0},
        {"5", {5}, 0},
        {"2-x--5", {2, 5}, 0},      // "x" and the empty piece are no integers
        {" +4 -\t1 ", {4, 1}, 0},   // blanks and a plus sign are allowed
        {"3-7-3-1", {3, 7, 1}, 1},  // a repeat breaks its part once, at its first place
        {"2-99-6", {2, 6}, 1},      // outside the 8 parts
        {"2147483648-1", {1}, 0},   // beyond 32 bits: no integer
        {"", {}, 0},
        {"1.5-2", {2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        std::vector<std::string> problems;
        EXPECT_EQ(BattlePlatform::ParsePattern(c.pattern, 8, &problems), c.indices);
        EXPECT_EQ(static_cast<int>(problems.size()), c.problems);
    }
}

class BattlePlatformTest : public ArenaTest {
protected:
    BattlePlatform& Row8() { return BuildArena(test::RowArena(8)); }
    static BattlePlatformPart& Part(BattlePlatform& arena, int i) { return *arena.BattlefieldParts()[i].Get(); }
    // Lists the indices in part order, not in the order of breaking. The tests learn the order by
    // looking at several times.
    static std::vector<int> Breaking(BattlePlatform& arena) {
        std::vector<int> out;
        for (const auto& p : arena.BattlefieldParts())
            if (p->IsBreaking()) out.push_back(p->Index());
        return out;
    }
    // Runs until the game clock reads `seconds` (frames of 1/60 s).
    void RunTo(float seconds) {
        while (qb::Time::TimeSinceStart() < seconds) world.Step();
    }
    static qb::Color MainColor(BattlePlatformPart& part) {
        return part.PartRenderer()->sharedMaterials()[0]->MainColor();
    }
};

// The task completes a frame after the call even when there is nothing left to set up, so callers
// have to wait for it each time.
TEST_F(BattlePlatformTest, InitialisationCollectsTheListsOnceAndCompletesAFrameLater) {
    BattlePlatform& arena = Row8();
    ASSERT_EQ(arena.BattlefieldParts().size(), 8u);
    ASSERT_EQ(arena.SpawnPoints().size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Part(arena, i).Index(), i);
        EXPECT_EQ(Part(arena, i).gameObject().Name(), qb::Format("Part {0}", i));
        EXPECT_NE(Part(arena, i).PartRenderer(), nullptr);
    }

    // A second call keeps the lists and indices, and still completes one frame later.
    Part(arena, 2).Break();
    // A copy, so the comparison below is with the list as it was before the second call. Part 2
    // was broken first as a marker: initialising it again would clear its breaking state.
    std::vector<qb::Ref<BattlePlatformPart>> before = arena.BattlefieldParts();
    qb::Task<void> again = arena.DoInitialize();
    EXPECT_FALSE(again.IsCompleted());
    world.Step();
    EXPECT_TRUE(again.IsCompleted());
    EXPECT_EQ(arena.BattlefieldParts(), before);
    EXPECT_TRUE(Part(arena, 2).IsBreaking()) << "the parts were not initialised again";
}

// With a delay and interval of 10 s, part 3 breaks at 10 s and part 7 at 20 s. The routine then
// waits one more interval and ends at 30 s without touching part 1. Each check lies 0.05 s, or
// three frames, to either side of the moment.
TEST_F(BattlePlatformTest, APatternBreaksOnePartEveryIntervalAndNeverItsLast) {
    BattlePlatform& arena = Row8();
    arena.breakPatterns = {"3-7-1"};
    arena.BeginBreak(10, 10);

    RunTo(9.95f);
    EXPECT_TRUE(Breaking(arena).empty());
    RunTo(10.05f);
    EXPECT_EQ(Breaking(arena), (std::vector<int>{3}));
    RunTo(19.95f);
    EXPECT_EQ(Breaking(arena), (std::vector<int>{3}));
    RunTo(20.05f);
    EXPECT_EQ(Breaking(arena), (std::vector<int>{3, 7}));
    EXPECT_GT(qb::TaskScheduler::Current()->WaitingCount(), 0u) << "the routine waits once more";
    RunTo(30.05f);
    EXPECT_EQ(qb::TaskScheduler::Current()->WaitingCount(), 0u) << "the routine ended at 30 s";
    RunTo(60);
    EXPECT_EQ(Breaking(arena), (std::vector<int>{3, 7})) << "the last part never breaks";
}

TEST_F(BattlePlatformTest, PatternsThatBreakNothingOrSkipPieces) {
    struct Case {
        std::vector<std::string> patterns;
        std::vector<int> broken;
    };
    const Case cases[] = {
        {{"5"}, {}},        // one part: nothing breaks
        {{"2-x--5"}, {2}},  // 2 breaks, 5 is the last
        {{}, {}},           // no patterns: nothing happens
    };
    for (const Case& c : cases) {
        BattlePlatform& arena = Row8();
        arena.breakPatterns = c.patterns;
        arena.BeginBreak(1, 1);
        // Relative to the present time, because the clock runs on from case to case.
        float end = qb::Time::TimeSinceStart() + 10;
        RunTo(end);
        EXPECT_EQ(Breaking(arena), c.broken);
        // The old arena is removed, with a step to carry it out, before the next case builds its
        // own.
        qb::Destroy(arena.gameObject());
        world.Step();
    }
}

// The second call comes at 15 s, so its first break is due at 25 s. The replaced routine would
// have broken part 1 at 20 s, which the check at 24.9 s rules out.
TEST_F(BattlePlatformTest, ASecondBeginBreakReplacesTheRunningOneAndWaitsTheFullDelay) {
    BattlePlatform& arena = Row8();
    arena.breakPatterns = {"0-1-2"};
    arena.BeginBreak(10, 10);
    RunTo(15);
    EXPECT_EQ(Breaking(arena), (std::vector<int>{0}));

    arena.breakPatterns = {"4-5-6"};
    arena.BeginBreak(10, 10);
    RunTo(24.9f);
    EXPECT_EQ(Breaking(arena), (std::vector<int>{0})) << "the old routine stopped before breaking part 1";
    RunTo(25.1f);
    EXPECT_EQ(Breaking(arena), (std::vector<int>{0, 4}));
    RunTo(35.1f);
    EXPECT_EQ(Breaking(arena), (std::vector<int>{0, 4, 5}));

    // An empty pattern list changes nothing, and the running breaking goes on.
    BattlePlatform& other = Row8();
    other.breakPatterns = {"0-1-2"};
    other.BeginBreak(1, 1);
    // The running routine must not depend on the list any more: it still breaks part 0 after 1 s
    // and part 1 after 2 s, and keeps part 2 as its last.
    other.breakPatterns.clear();
    other.BeginBreak(1, 1);
    RunTo(qb::Time::TimeSinceStart() + 2.5f);
    EXPECT_EQ(Breaking(other), (std::vector<int>{0, 1}));
}

TEST_F(BattlePlatformTest, PatternIndicesOutsideThePartsAreReportedByArenaAndSkipped) {
    // Both messages are announced before the arena is built, because building it is what reports
    // them. Each faulty pattern gives one error that names the arena, the pattern and the part.
    world.ExpectError("Arena 'Badlands': break pattern '1-99-2' names part 99, outside its 8 parts; that index");
    world.ExpectError("Arena 'Badlands': break pattern '3-3-4' names part 3 more than once; that index is left");
    ArenaDefinition definition = test::RowArena(8, "Badlands");
    definition.breakPatterns = {"1-99-2", "3-3-4"};
    BattlePlatform& arena = BuildArena(definition);
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error,
                                   "Arena 'Badlands': break pattern '1-99-2' names part 99, outside its 8 parts"));
    EXPECT_TRUE(
        world.log.Contains(qb::LogLevel::Error, "Arena 'Badlands': break pattern '3-3-4' names part 3 more than once"));
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error), 2);

    // Reduced to a single pattern so that it is certain which one is used.
    arena.breakPatterns = {"3-3-4"};
    arena.BeginBreak(1, 1);
    RunTo(30);
    EXPECT_EQ(Breaking(arena), (std::vector<int>{3})) << "part 3 breaks once; 4 is the last";
    // The part starts breaking at about 1 s and needs 23 s to finish, so by 30 s it rests at its
    // final depth. A second break would have added to that depth.
    EXPECT_FLOAT_EQ(Part(arena, 3).transform().Position().y, -BattlePlatformPart::SinkDepth + 0.0f)
        << "it did not sink twice as far";
}

// Only part 0 breaks, at 1 s, before the arena is switched off. Switching it on again must not
// resume the routine, so parts 1 and 2 stay whole up to 20 s.
TEST_F(BattlePlatformTest, DisablingTheArenaStopsItsBreaking) {
    BattlePlatform& arena = Row8();
    arena.breakPatterns = {"0-1-2-3"};
    arena.BeginBreak(1, 1);
    RunTo(1.5f);
    arena.gameObject().SetActive(false);
    RunTo(10);
    arena.gameObject().SetActive(true);
    RunTo(20);
    EXPECT_EQ(Breaking(arena), (std::vector<int>{0}));
}

// Two things run side by side from the break: a flash that takes 0.2 s to the warning colour and
// 0.2 s back, and a sinking that starts after 5 s and ends at 23 s. The flash lasts until the
// sinking is done.
TEST_F(BattlePlatformTest, ABreakingPartFlashesThenSinksEightUnitsAndEndsWhite) {
    BattlePlatform& arena = Row8();
    BattlePlatformPart& part = Part(arena, 1);
    const qb::Color warning = part.warningColor;
    const qb::Color white{1, 1, 1, 1};
    const float start = qb::Time::TimeSinceStart();
    part.Break();
    EXPECT_TRUE(part.IsBreaking());
    EXPECT_EQ(Part(arena, 0).PartRenderer()->sharedMaterials()[0]->MainColor(), white) << "only this part flashes";

    // Takes times counted from the break rather than from the start of the clock. They have to
    // rise, since the clock cannot go back.
    auto at = [&](float t) { RunTo(start + t); };
    at(0.1f);
    qb::Color c = MainColor(part);
    EXPECT_LT(c.g, 0.99f);
    EXPECT_GT(c.g, warning.g + 0.01f) << "on its way to the warning colour";
    at(0.2f);
    EXPECT_NEAR(MainColor(part).g, warning.g, 0.06f);
    at(0.4f);
    EXPECT_NEAR(MainColor(part).g, 1.0f, 0.06f) << "and back: yo-yo";

    at(4.9f);
    EXPECT_FLOAT_EQ(part.transform().Position().y, 0) << "the sinking waits 5 s";
    at(14);
    float y = part.transform().Position().y;
    // Near the middle of the sinking only a range is checked, which leaves the exact curve of the
    // movement open.
    EXPECT_LT(y, -1);
    EXPECT_GT(y, -BattlePlatformPart::SinkDepth);
    at(22.9f);
    EXPECT_NE(MainColor(part), white) << "still flashing";
    at(23.05f);
    EXPECT_FLOAT_EQ(part.transform().Position().y, -BattlePlatformPart::SinkDepth);
    EXPECT_FLOAT_EQ(part.transform().Position().x, 4) << "only y moves";
    // Several times are needed because a flash still running would also pass through white. By its
    // 0.4 s cycle it would be white at 24.0 s, but coloured at 23.3 s.
    for (float t : {23.15f, 23.3f, 24.0f}) {
        at(t);
        EXPECT_EQ(MainColor(part), white) << "the flashing stopped at " << t;
    }
    EXPECT_TRUE(part.IsBreaking()) << "breaking for the rest of the match";
    EXPECT_TRUE(part.gameObject().ActiveSelf()) << "a sunk part is not switched off";
}

TEST_F(BattlePlatformTest, DisablingABreakingPartStopsItsTweensAndLeavesItWhite) {
    BattlePlatform& arena = Row8();
    BattlePlatformPart& part = Part(arena, 4);
    const float start = qb::Time::TimeSinceStart();
    part.Break();
    RunTo(start + 10.1f);
    float y = part.transform().Position().y;
    // Makes sure the sinking is under way; with y still at 0, the later check for an unchanged
    // height would prove little.
    ASSERT_LT(y, -0.5f);
    part.gameObject().SetActive(false);
    // White at once, with no step in between, so the colour is restored by the disabling itself.
    // Enabling the part again resumes neither tween.
    EXPECT_EQ(MainColor(part), qb::Color(1, 1, 1, 1));
    part.gameObject().SetActive(true);
    RunTo(start + 30);
    EXPECT_FLOAT_EQ(part.transform().Position().y, y);
    EXPECT_EQ(MainColor(part), qb::Color(1, 1, 1, 1));
}

// Covers the choice in its order: the part itself if whole, then the passed part if it is a whole
// neighbour, then a random whole neighbour, then a breaking neighbour that is not lower, and
// finally null. Callers have to be ready for null.
TEST_F(BattlePlatformTest, ASafePartIsTheWholeOneNearest) {
    // In a row, part 2's neighbours are parts 1 and 3.
    BattlePlatform& arena = Row8();
    BattlePlatformPart& p1 = Part(arena, 1);
    BattlePlatformPart& p2 = Part(arena, 2);
    BattlePlatformPart& p3 = Part(arena, 3);
    BattlePlatformPart& p6 = Part(arena, 6);

    EXPECT_EQ(p2.GetSafePart(&p6), &p2) << "a whole part is its own safe part, whatever is passed";
    EXPECT_EQ(p2.GetSafePart(nullptr), &p2);

    p2.Break();
    // A whole previous part that is a neighbour wins over other whole neighbours, every draw.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(p2.GetSafePart(&p3), &p3);
    // A previous part that is not a neighbour is passed over: a whole neighbour at random.
    std::set<BattlePlatformPart*> drawn;
    // With two equally likely neighbours, 40 draws miss one of them about once in 2^39 runs, so
    // the random choice does not make the test unstable.
    for (int i = 0; i < 40; ++i) drawn.insert(p2.GetSafePart(&p6));
    EXPECT_EQ(drawn, (std::set<BattlePlatformPart*>{&p1, &p3}));

    // Every neighbour breaking: one at or above this part's height; none when all have sunk below it.
    p1.Break();
    p3.Break();
    // The heights are set by hand and no frame is run, so the sinking cannot change them. Part 1
    // at -3 lies below part 2 at -2 and drops out, which leaves part 3 at the same height as the
    // only choice.
    p1.transform().SetPosition({4, -3, 0});
    p2.transform().SetPosition({8, -2, 0});
    p3.transform().SetPosition({12, -2, 0});
    for (int i = 0; i < 20; ++i) EXPECT_EQ(p2.GetSafePart(&p3), &p3) << "the same height counts as not below";
    // At -2.5 part 3 is now below part 2 as well, so no neighbour is left to offer.
    p3.transform().SetPosition({12, -2.5f, 0});
    EXPECT_EQ(p2.GetSafePart(&p3), nullptr);
}

}  // namespace
}  // namespace quorble

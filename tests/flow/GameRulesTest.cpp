// The game's plain rules by table: places and rewards (coin rounding in 32-bit float), line-up copies, the NPC
// skin choice on its own generator, the interstitial pacing, the daily-login badge and the reward value.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "flow/GameRules.h"
#include "platform/random/Random.h"
#include "support/game/SkinTable.h"

namespace quorble::test {
namespace {

using ::testing::TestWithParam;

// --- A match's place and rewards ------------------------------------------------------------------------------

struct CoinCase {
    // The bonus is a percentage on top of the row's reward: 10 means a factor of 1.1, so a reward
    // of 15 gives 16.5, floored to 16.
    float bonusCoin;
    int rowReward;
    int coins;
};

class CoinRewardTest : public TestWithParam<CoinCase> {};

// The two 4 percent rows pin the precision: 1.04 times 225 is 234 on paper, but the 32-bit product
// lands just below it and the floor takes it to 233. Moving the rule to double would change the
// rewards paid.
TEST_P(CoinRewardTest, FloorOfTheBonusFactorTimesTheRowRewardIn32BitFloat) {
    EXPECT_EQ(GameRules::CoinReward(GetParam().bonusCoin, GetParam().rowReward), GetParam().coins);
}

INSTANTIATE_TEST_SUITE_P(Table, CoinRewardTest,
                         ::testing::Values(CoinCase{10, 15, 16}, CoinCase{0, 7, 7}, CoinCase{50, 3, 4},
                                           CoinCase{4, 225, 233},  // 234 in double precision
                                           CoinCase{4, 950, 987},  // 988 in double precision
                                           CoinCase{0, 0, 0}));

// The place is the player count minus the index, never better than 1: index 3 of 9 gives 6, while
// 9 of 9 would give 0 and 12 of 9 would give -3, and both become 1. Without an index the place is
// the count itself, and an empty board still gives 1.
TEST(GameRulesPlaceTest, TheBoardIndexCountsFromTheLastPlaceAndAMissingEntryTakesTheLast) {
    struct Case {
        std::optional<int> boardIndex;
        int totalPlayer;
        int place;
    };
    for (const Case& c : {Case{0, 9, 9}, Case{8, 9, 1}, Case{3, 9, 6}, Case{std::nullopt, 9, 9},
                          Case{std::nullopt, 0, 1}, Case{9, 9, 1}, Case{12, 9, 1}})
        EXPECT_EQ(GameRules::PlayerPlace(c.boardIndex, c.totalPlayer), c.place)
            << "index " << c.boardIndex.value_or(-1) << " of " << c.totalPlayer;
}

// Places count from 1, so place 3 reads the third entry. A place outside the list gives no value
// rather than 0, which lets a caller tell "no such row" from "a row worth nothing".
TEST(GameRulesPlaceTest, ARowRewardIsThePlacesEntryOrNone) {
    const std::vector<int> rewards{50, 40, 30};
    struct Case {
        int place;
        std::optional<int> reward;
    };
    // INT_MIN is there for the step from place to index: subtracting 1 before checking the range
    // would overflow.
    for (const Case& c : {Case{1, 50}, Case{3, 30}, Case{4, std::nullopt}, Case{0, std::nullopt},
                          Case{-1, std::nullopt}, Case{INT_MIN, std::nullopt}})
        EXPECT_EQ(GameRules::RowReward(rewards, c.place), c.reward) << "place " << c.place;
    EXPECT_EQ(GameRules::RowReward({}, 1), std::nullopt);
}

// --- The line-up ----------------------------------------------------------------------------------------------

TEST(GameRulesLineUpTest, CopiesAddUpARanksEntriesAndIgnoreCountsBelowOne) {
    MatchData row;
    // Bronze adds up to 3 + 1 = 4. A plain sum of its entries would give 2, because the -2 would
    // eat into the valid ones. Gold has just a negative entry and must come out as 0, not -1.
    row.participations = {{eRank::Bronze, 3}, {eRank::Silver, 2},  {eRank::Bronze, 1},
                          {eRank::Bronze, 0}, {eRank::Bronze, -2}, {eRank::Gold, -1}};
    EXPECT_EQ(GameRules::LineUpCopies(row, eRank::Bronze), 4);
    EXPECT_EQ(GameRules::LineUpCopies(row, eRank::Silver), 2);
    EXPECT_EQ(GameRules::LineUpCopies(row, eRank::Gold), 0);
    EXPECT_EQ(GameRules::LineUpCopies(MatchData{}, eRank::Bronze), 0);
}

// The must-have skin takes the first entry, and the range caps its copies. A rate of 0 or a range
// of 1 leaves that single copy, and a range of 20 is cut to the 8 entries asked for.
TEST(GameRulesSkinTest, TheMustHaveSkinLeadsAndRepeatsByRateAndRange) {
    struct Case {
        int rate;
        int rangeY;
        int mustHaveCopies;
    };
    for (const Case& c : {Case{30, 3, 3}, Case{2, 3, 3}, Case{0, 3, 1}, Case{30, 1, 1}, Case{30, 20, 8}}) {
        const SkinConfig table = SkinTable({1, 2, 3, 4}, 1, c.rangeY, c.rate);
        // The copies must come out the same for each seed: the generator may change which other
        // skins are drawn, not how often the must-have one appears.
        for (std::uint64_t seed : {1u, 2u, 3u}) {
            qb::RandomGenerator random(seed);
            const GameRules::EnemySkinChoice choice = GameRules::ChooseEnemySkins(table, 8, random);
            // An assertion, because front() below needs a list that is not empty.
            ASSERT_EQ(choice.skins.size(), 8u);
            EXPECT_EQ(choice.skins.front()->id, 1) << "the list starts with the must-have skin";
            EXPECT_EQ(SkinCount(choice.skins, 1), c.mustHaveCopies) << "rate " << c.rate << ", range " << c.rangeY;
            EXPECT_EQ(std::count(choice.skins.begin(), choice.skins.end(), nullptr), 0);
            EXPECT_FALSE(choice.tableEmpty || choice.mustHaveMissing || choice.onlyMustHave);
        }
    }
}

// The list keeps the length asked for even when the table cannot fill it: with no rows it holds 8
// null entries, so a reader of the list must check for null. A count of zero or below gives an
// empty list and sets none of the flags.
TEST(GameRulesSkinTest, BadTablesAreNamedAndStillGiveOneEntryPerCharacter) {
    struct Case {
        const char* name;
        std::vector<int> ids;
        int count;
        std::size_t size;
        int nulls;
        int mustHaveCopies;
        bool tableEmpty, mustHaveMissing, onlyMustHave;
    };
    // At most one flag is set per table: an empty one reports tableEmpty and not mustHaveMissing
    // as well, although the must-have row is absent there too.
    for (const Case& c : {Case{"only the must-have row", {1}, 8, 8, 0, 8, false, false, true},
                          Case{"no must-have row", {2, 3}, 8, 8, 0, 0, false, true, false},
                          Case{"no rows", {}, 8, 8, 8, 0, true, false, false},
                          Case{"nothing asked", {1, 2}, 0, 0, 0, 0, false, false, false},
                          Case{"a negative count", {1, 2}, -3, 0, 0, 0, false, false, false}}) {
        const SkinConfig table = SkinTable(c.ids, 1, 3, 30);
        qb::RandomGenerator random(5);
        const GameRules::EnemySkinChoice choice = GameRules::ChooseEnemySkins(table, c.count, random);
        EXPECT_EQ(choice.skins.size(), c.size) << c.name;
        EXPECT_EQ(std::count(choice.skins.begin(), choice.skins.end(), nullptr), c.nulls) << c.name;
        EXPECT_EQ(SkinCount(choice.skins, 1), c.mustHaveCopies) << c.name;
        EXPECT_EQ(choice.tableEmpty, c.tableEmpty) << c.name;
        EXPECT_EQ(choice.mustHaveMissing, c.mustHaveMissing) << c.name;
        EXPECT_EQ(choice.onlyMustHave, c.onlyMustHave) << c.name;
    }
}

TEST(GameRulesSkinTest, DrawsComeFromTheGivenGeneratorOnly) {
    const SkinConfig table = SkinTable({1, 2, 3, 4, 5}, 1, 3, 30);
    qb::RandomGenerator first(77);
    qb::RandomGenerator second(77);
    qb::Random::InitState(9);
    // This is a copy taken before the choice runs, so it stays at the seeded position whatever
    // happens to the shared generator afterwards.
    qb::RandomGenerator shared = qb::Random::Shared();
    const std::vector<const SkinData*> a = GameRules::ChooseEnemySkins(table, 8, first).skins;
    // The two numbers agree only if nothing was drawn from the shared generator since the copy was
    // made.
    EXPECT_EQ(qb::Random::Shared().NextUInt(), shared.NextUInt()) << "the shared generator is not drawn from";
    // The lists hold pointers, so equality means the same rows of the same table; both calls must
    // therefore be given this one table.
    EXPECT_EQ(a, GameRules::ChooseEnemySkins(table, 8, second).skins) << "the same seed, the same skins";
    // Equal skins alone would not show an extra unused draw; the next number of each generator
    // does.
    EXPECT_EQ(first.NextUInt(), second.NextUInt()) << "both drew the same number of times";
}

// --- Between matches ------------------------------------------------------------------------------------------

struct ScheduleCase {
    const char* name;
    std::vector<int> levelHasAds;
    int intervalStart;
    int interval;
    std::vector<int> due;       // match counts from 1 to 15 after which an interstitial is due
    std::vector<int> unusable;  // those at which the unusable interval rule was reached
};

class InterstitialRuleTest : public TestWithParam<ScheduleCase> {};

// A match count is due when it is listed, or when it lies past the start by a whole number of
// intervals. With 3 listed, start 5 and interval 3, the due counts are 3, then 8, 11 and 14.
TEST_P(InterstitialRuleTest, DueAfterTheListedMatchesAndEveryIntervalAfterTheStart) {
    const ScheduleCase& c = GetParam();
    // The constructor takes the interval before the start, the reverse of the order in
    // ScheduleCase; both are ints, so a swap would compile.
    const AdsConfig schedule("test", c.levelHasAds, c.interval, c.intervalStart);
    std::vector<int> due;
    std::vector<int> unusable;
    // The bound of 15 is built into the tables' expected lists; raising it means extending them.
    for (int played = 1; played <= 15; ++played) {
        const GameRules::InterstitialCheck check = GameRules::CheckInterstitial(schedule, played);
        if (check.due) due.push_back(played);
        // An interval of zero or below is reported only where the interval rule is consulted: past
        // the start, and not for a listed count. With start 5 and 7 listed, 6 and 8 are reported
        // but 7 is simply due.
        if (check.intervalUnusable) unusable.push_back(played);
    }
    EXPECT_EQ(due, c.due);
    EXPECT_EQ(unusable, c.unusable);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores. A negative start counts like any other: from -2 in steps of 5 the due counts
// are 3, 8 and 13.
INSTANTIATE_TEST_SUITE_P(
    Schedules, InterstitialRuleTest,
    ::testing::Values(
        ScheduleCase{"Shipped", {3}, 5, 3, {3, 8, 11, 14}, {}},
        ScheduleCase{"IntervalZero", {3}, 5, 0, {3}, {6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        ScheduleCase{"NegativeIntervalListedCountsStayDue", {7}, 5, -3, {7}, {6, 8, 9, 10, 11, 12, 13, 14, 15}},
        ScheduleCase{"EveryMatchFromTheStart", {}, 0, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {}},
        ScheduleCase{"ListOnly", {1, 15}, 20, 2, {1, 15}, {}},
        ScheduleCase{"StartItselfIsNotDue", {}, 4, 4, {8, 12}, {}},
        ScheduleCase{"NegativeStart", {}, -2, 5, {3, 8, 13}, {}}),
    [](const ::testing::TestParamInfo<ScheduleCase>& info) { return std::string(info.param.name); });

// Both limits must lie above the number claimed: 3 claimed of 3 days hides the badge, and so does
// 7 claimed of 7 rewards although the ninth day has come.
TEST(GameRulesDailyLoginTest, TheBadgeShowsWhileADayIsUnclaimedAndARewardIsLeft) {
    struct Case {
        long long claimed, days, rewards;
        bool badge;
    };
    for (const Case& c : {Case{0, 1, 7, true}, Case{2, 3, 7, true}, Case{3, 3, 7, false}, Case{7, 9, 7, false},
                          Case{0, 0, 7, false}, Case{0, 1, 0, false}, Case{6, INT_MAX, 7, true}})
        EXPECT_EQ(GameRules::DailyLoginBadge(c.claimed, c.days, c.rewards), c.badge)
            << c.claimed << " claimed, " << c.days << " days, " << c.rewards << " rewards";
}

// Text that is not wholly a number gives no value instead of its leading digits, so "12a" is not
// 12. Spaces and a plus sign are refused too, and 2147483648, one past the int range, is neither
// wrapped nor clamped.
TEST(GameRulesDailyLoginTest, ARewardValueIsADecimalIntegerFillingTheText) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    for (const Case& c :
         {Case{"2000", 2000}, Case{"0", 0}, Case{"-5", -5}, Case{"", std::nullopt}, Case{"12a", std::nullopt},
          Case{" 12", std::nullopt}, Case{"12 ", std::nullopt}, Case{"+3", std::nullopt}, Case{"0x10", std::nullopt},
          Case{"1.5", std::nullopt}, Case{"2147483647", INT_MAX}, Case{"2147483648", std::nullopt}})
        EXPECT_EQ(GameRules::ParseDecimal(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace quorble::test

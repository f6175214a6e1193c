// Character stats and status: the record's operations, modifier sums, the skin bonus, flags and the team draw.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "gameplay/CharacterStatsOps.h"
#include "gameplay/StatSystem.h"
#include "platform/random/Random.h"

namespace quorble {
namespace {

// Exercises the stat record's operations and StatSystem as plain values, with null passed for the
// constructor's pointer arguments and no world running. Base() supplies the common starting
// record. Modifiers go into a positive or a negative sum beside that record, and the getters
// combine the three, while status flags record which kinds of modifier are on. Tests that draw
// random values seed the shared generator first, so their results repeat.
CharacterStats Speed(float speed) {
    CharacterStats stats;
    stats.speed = speed;
    return stats;
}

// The literals expected further down are worked out from these numbers, so changing one means
// recalculating them: speed 5 with a 1.5 slow-down and a 2 speed-up is 5.5, and weights 1 and 3
// put the team boundary at 0.25. Coin and lives keep their defaults, which the bonus tests read as
// 0.
CharacterStats Base() {
    CharacterStats stats;
    stats.speed = 5;
    stats.mass = 2;
    stats.scaleSize = 1;
    stats.detectRadius = 8;
    stats.checkFallDistance = 1.5f;
    stats.dodgeRate = 30;
    stats.powerMultiplier = 1;
    stats.thinkInterval = {0.5f, 1.5f};
    stats.chooseTarget = {{eTeam::Human, 1}, {eTeam::Npc, 3}};
    return stats;
}

TEST(CharacterStatsOpsTest, CopyToTakesEveryNumberAndANewTargetListInOrder) {
    CharacterStats from = Base();
    from.bonusCoin = 12;
    from.bonusLife = 2;
    from.chooseTarget = {{eTeam::Npc, 2}, {eTeam::Human, 5}};
    CharacterStats to;
    // The target starts with an entry of its own, so a copy that appended instead of replacing
    // would fail the list comparison.
    to.chooseTarget = {{eTeam::Human, 9}};
    CharacterStatsOps::CopyTo(from, to);
    EXPECT_EQ(to.speed, 5);
    EXPECT_EQ(to.checkFallDistance, 1.5f);
    EXPECT_EQ(to.bonusCoin, 12);
    EXPECT_EQ(to.bonusLife, 2);
    EXPECT_EQ(to.thinkInterval, from.thinkInterval);
    EXPECT_EQ(to.chooseTarget, from.chooseTarget);
    // Changing the source after the copy shows whether the two records share a list.
    from.chooseTarget[0].second = 7;
    EXPECT_EQ(to.chooseTarget[0].second, 2) << "the copy owns its own list";
}

TEST(CharacterStatsOpsTest, SumAndDifferenceKeepTheLeftSidesListAndInterval) {
    CharacterStats a = Base();
    CharacterStats b;
    b.speed = 1;
    b.mass = 3;
    b.bonusLife = 4;
    b.thinkInterval = {9, 9};
    b.chooseTarget = {{eTeam::Human, 100}};

    // Numbers add field by field, such as speed 5 + 1 and mass 2 + 3, while the interval and
    // target list come from the left operand alone. That is why b carries a conspicuous {9, 9} and
    // a weight of 100: neither may show up in the sum.
    CharacterStats sum = a + b;
    EXPECT_EQ(sum.speed, 6);
    EXPECT_EQ(sum.mass, 5);
    EXPECT_EQ(sum.bonusLife, 4);
    EXPECT_EQ(sum.dodgeRate, 30);
    EXPECT_EQ(sum.thinkInterval, a.thinkInterval);
    EXPECT_EQ(sum.chooseTarget, a.chooseTarget);

    // A larger record subtracted from a smaller one gives 0 in each number, never a negative value.
    CharacterStats difference = b - a;
    // Speed is 1 - 5 = -4, raised to 0, while mass 3 - 2 = 1 passes through. The floor applies to
    // each field separately, so one negative result does not affect its neighbours.
    EXPECT_EQ(difference.speed, 0);
    EXPECT_EQ(difference.mass, 1);
    EXPECT_EQ(difference.scaleSize, 0);
    EXPECT_EQ(difference.dodgeRate, 0);
    EXPECT_EQ(difference.bonusLife, 4);
    CharacterStats lives;
    lives.bonusLife = 1;
    // The integer field has the same floor: 1 - 4 gives 0 lives, not -3.
    EXPECT_EQ((lives - b).bonusLife, 0);
    EXPECT_EQ(difference.chooseTarget, b.chooseTarget);
}

// Two values of the same sign do not stack, and the one further from 0 is kept. In every other
// case they are added, so -5 with 3 gives -2 and a 0 leaves the other value as it is. Swapped
// pairs in the table show that the order of the arguments does not change the result.
TEST(CharacterStatsOpsTest, GetMaxChangeKeepsTheStrongerValue) {
    struct Case {
        float self, stats, expected;
    };
    const Case cases[] = {
        // same sign: the larger magnitude wins
        {20, 30, 30},
        {30, 20, 30},
        // either is 0: added
        {0, 20, 20},
        {20, 0, 20},
        // signs differ: added
        {-5, 3, -2},
        // both below 0: the larger magnitude wins
        {-5, -8, -8},
        {-8, -5, -8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.self << " merged with " << c.stats);
        CharacterStats self, stats;
        // One case value goes into three fields at once, so the rule is checked on each of them
        // and not on speed alone.
        self.speed = self.powerMultiplier = self.bonusCoin = c.self;
        stats.speed = stats.powerMultiplier = stats.bonusCoin = c.stats;
        // The result is written into the first argument, which is why self is read afterwards and
        // both records are built anew for each case.
        CharacterStatsOps::GetMaxChange(self, stats);
        EXPECT_EQ(self.speed, c.expected);
        EXPECT_EQ(self.powerMultiplier, c.expected);
        EXPECT_EQ(self.bonusCoin, c.expected);
    }
    CharacterStats self, stats;
    self.bonusLife = 1;
    stats.bonusLife = 5;
    stats.thinkInterval = {1, 2};
    // Lives and the think interval lie outside the merge: self keeps its 1 against 5, and its
    // default interval against {1, 2}.
    CharacterStatsOps::GetMaxChange(self, stats);
    EXPECT_EQ(self.bonusLife, 1) << "lives are not merged";
    EXPECT_EQ(self.thinkInterval, qb::Vector2(0, 0));
}

// Fields that are 0 leave no trace, not even a separator, so an empty bonus gives an empty string.
// The order is fixed as speed, mass, power, coin, life. Lives are a plain count without a percent
// sign, and 12.5 keeps its fraction while 10 prints without one. The markup is compared character
// for character, so a changed colour or space fails here.
TEST(CharacterStatsOpsTest, BonusDescription) {
    struct Case {
        CharacterStats bonus;
        const char* text;
    };
    CharacterStats speedAndLife;
    speedAndLife.speed = 10;
    speedAndLife.bonusLife = 1;
    CharacterStats all;
    all.speed = 12.5f;
    all.mass = 5;
    all.powerMultiplier = 20;
    all.bonusCoin = 15;
    all.bonusLife = 2;
    all.dodgeRate = 40;  // not part of the line
    const Case cases[] = {
        {CharacterStats{}, ""},
        {speedAndLife, "+<color=green>10%</color> speed, +<color=red>1</color> life"},
        {all,
         "+<color=green>12.5%</color> speed, +<color=#412300>5%</color> mass, +<color=#ff7900>20%</color> power, "
         "+<color=yellow>15%</color> bonus coin, +<color=red>2</color> life"},
    };
    for (const Case& c : cases) EXPECT_EQ(CharacterStatsOps::GetBonusDesc(c.bonus), c.text);
}

TEST(StatSystemTest, EffectiveValuesAreBasePlusPositiveMinusNegativeUnclamped) {
    StatSystem stats(nullptr, Base(), nullptr, eTeam::Npc);
    // The sums are written directly, without AddExtraStats, so no status flag is set. The getters
    // must therefore work from the numbers alone.
    stats.positiveStats.dodgeRate = 10;
    stats.negativeStats.speed = 7;
    stats.negativeStats.powerMultiplier = 0.5f;
    EXPECT_EQ(stats.GetDodgeRate(), 40);
    EXPECT_EQ(stats.GetSpeed(), -2) << "effective values are not clamped";
    EXPECT_EQ(stats.GetPowerMultiplier(), 0.5f);
    // The factor is the net modifier as a share of the base speed, plus 1: -7 / 5 + 1 = -0.4. Like
    // the speed itself it may go below 0.
    EXPECT_FLOAT_EQ(stats.GetSpeedModifying(), (0 - 7) / 5.0f + 1);
    EXPECT_EQ(stats.GetMass(), 2);
    EXPECT_EQ(stats.GetDetectRadius(), 8);
    EXPECT_EQ(stats.GetCheckFallDistance(), 1.5f);
    EXPECT_EQ(stats.GetTeam(), eTeam::Npc);
    EXPECT_EQ(stats.AddKill(2), 2);
    EXPECT_EQ(stats.GetKill(), 2);
    // SetMass returns the mass now in force, which equals the value passed because both mass sums
    // are 0 here.
    EXPECT_EQ(stats.SetMass(4), 4);
    EXPECT_EQ(stats.GetMass(), 4);
    EXPECT_EQ(stats.skill, nullptr);
}

// The factor divides by the base speed, so with a base of 0 the slow-down of 1 would give minus
// infinity, and no modifier at all would give 0 / 0. The expected answer is the neutral factor 1,
// even while a modifier is active.
TEST(StatSystemTest, SpeedFactorOfAZeroBaseSpeedStaysFinite) {
    CharacterStats still = Base();
    still.speed = 0;
    StatSystem stats(nullptr, still, nullptr, eTeam::Npc);
    CharacterStats slow = Speed(1);
    stats.AddExtraStats(&slow, CharacterStatus::SpeedModifying, false);
    EXPECT_EQ(stats.GetSpeedModifying(), 1) << "no division by 0 feeding NaN to the ball";
}

// Adding merges by the stronger value, but withdrawing subtracts. The sum goes 20, 30, then 30 -
// 20 = 10, then 10 - 30 held at 0. The flag follows the sum and not a count of modifiers, so it
// drops only when the sum reaches 0.
TEST(StatSystemTest, SameFlagSpeedUpsMergeAndWithdrawBySubtraction) {
    StatSystem stats(nullptr, Base(), nullptr, eTeam::Human);
    CharacterStats twenty = Speed(20), thirty = Speed(30);
    stats.AddExtraStats(&twenty, CharacterStatus::SpeedModifying, true);
    stats.AddExtraStats(&thirty, CharacterStatus::SpeedModifying, true);
    EXPECT_EQ(stats.positiveStats.speed, 30) << "the stronger one wins, they do not add up";
    stats.RemoveExtraStats(&twenty, CharacterStatus::SpeedModifying, true);
    EXPECT_EQ(stats.positiveStats.speed, 10) << "the merged sum minus the withdrawn one";
    EXPECT_TRUE(stats.IsStatus(CharacterStatus::SpeedModifying));
    stats.RemoveExtraStats(&thirty, CharacterStatus::SpeedModifying, true);
    EXPECT_EQ(stats.positiveStats.speed, 0) << "clamped at 0";
    EXPECT_FALSE(stats.IsStatus(CharacterStatus::SpeedModifying));
}

// The last argument chooses the sum, so a speed-up and a slow-down under one flag never merge: 5 +
// 2 - 1.5 = 5.5. Withdrawal must pass the same value as the matching add, or it would subtract
// from the wrong sum. The flag waits for both speed sums to reach 0.
TEST(StatSystemTest, SlowDownOnASpeedUpUsesTheOtherSumAndKeepsTheFlagUntilBothAreZero) {
    StatSystem stats(nullptr, Base(), nullptr, eTeam::Npc);
    CharacterStats burst = Speed(2), slow = Speed(1.5f);
    stats.AddExtraStats(&burst, CharacterStatus::SpeedModifying, true);
    stats.AddExtraStats(&slow, CharacterStatus::SpeedModifying, false);
    EXPECT_EQ(stats.positiveStats.speed, 2);
    EXPECT_EQ(stats.negativeStats.speed, 1.5f);
    EXPECT_EQ(stats.GetSpeed(), 5.5f);
    stats.RemoveExtraStats(&burst, CharacterStatus::SpeedModifying, true);
    EXPECT_TRUE(stats.IsStatus(CharacterStatus::SpeedModifying)) << "the slow-down is still on";
    stats.RemoveExtraStats(&slow, CharacterStatus::SpeedModifying, false);
    EXPECT_FALSE(stats.IsStatus(CharacterStatus::SpeedModifying));
    EXPECT_EQ(stats.GetSpeed(), 5);
}

TEST(StatSystemTest, WithdrawalRules) {
    StatSystem stats(nullptr, Base(), nullptr, eTeam::Npc);
    CharacterStats power;
    power.powerMultiplier = 0.5f;
    stats.RemoveExtraStats(&power, CharacterStatus::PowerUp, true);
    EXPECT_EQ(stats.positiveStats.powerMultiplier, 0) << "nothing without the flag";
    // A null modifier must leave the flag alone as well as the numbers, otherwise the character
    // would show a status with nothing behind it.
    stats.AddExtraStats(nullptr, CharacterStatus::PowerUp, true);
    EXPECT_FALSE(stats.IsStatus(CharacterStatus::PowerUp)) << "a missing modifier does nothing";

    stats.AddExtraStats(&power, CharacterStatus::PowerUp, true);
    EXPECT_TRUE(stats.IsStatus(CharacterStatus::PowerUp));
    EXPECT_EQ(stats.GetPowerMultiplier(), 1.5f);
    stats.RemoveExtraStats(&power, CharacterStatus::PowerUp, true);
    EXPECT_FALSE(stats.IsStatus(CharacterStatus::PowerUp));

    // Any other flag stays: the skills that use it clear it themselves.
    CharacterStats shield;
    shield.mass = 1;
    stats.AddExtraStats(&shield, CharacterStatus::Shield, true);
    // The numbers are withdrawn although the flag stays on, so a set flag does not prove that its
    // modifier is still in the sums.
    stats.RemoveExtraStats(&shield, CharacterStatus::Shield, true);
    EXPECT_TRUE(stats.IsStatus(CharacterStatus::Shield));
    EXPECT_EQ(stats.positiveStats.mass, 0);
}

// Six fields gain 1 + bonus / 100 as an addition: mass 2 with a bonus of 50 becomes 2 + 1.5 = 3.5,
// and dodge rate 30 becomes 31.5. Speed is multiplied by that same term, 5 × 1.5 = 7.5, so an
// empty bonus leaves it at 5. Coin and lives arrive unscaled.
TEST(StatSystemTest, SkinBonusAddsOnePlusTheHundredth) {
    struct Case {
        const char* name;
        CharacterStats bonus;
        float speed, mass, scale, detect, fall, dodge, power, coin;
        int life;
    };
    CharacterStats empty;
    CharacterStats fifty;
    fifty.speed = fifty.mass = fifty.scaleSize = fifty.detectRadius = fifty.checkFallDistance = fifty.dodgeRate =
        fifty.powerMultiplier = 50;
    fifty.bonusCoin = 10;
    fifty.bonusLife = 1;
    const Case cases[] = {
        // An empty bonus still raises the six by exactly 1 and leaves speed, coin and lives.
        {"empty", empty, 5, 3, 2, 9, 2.5f, 31, 2, 0, 0},
        // 50 gives + 1.5, not × 1.5; speed alone is multiplied.
        {"fifty", fifty, 7.5f, 3.5f, 2.5f, 9.5f, 3, 31.5f, 2.5f, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StatSystem stats(nullptr, Base(), nullptr, eTeam::Npc);
        // The bonus goes into the base record, not into the sums, so it has no flag and is not
        // withdrawn with a modifier.
        stats.AddBonusStats(c.bonus);
        EXPECT_FLOAT_EQ(stats.characterStats.speed, c.speed);
        EXPECT_FLOAT_EQ(stats.characterStats.mass, c.mass);
        EXPECT_FLOAT_EQ(stats.characterStats.scaleSize, c.scale);
        EXPECT_FLOAT_EQ(stats.characterStats.detectRadius, c.detect);
        EXPECT_FLOAT_EQ(stats.characterStats.checkFallDistance, c.fall);
        EXPECT_FLOAT_EQ(stats.characterStats.dodgeRate, c.dodge);
        EXPECT_FLOAT_EQ(stats.GetDodgeRate(), c.dodge) << "the NPC's dodge chance in percent";
        EXPECT_FLOAT_EQ(stats.characterStats.powerMultiplier, c.power);
        EXPECT_FLOAT_EQ(stats.BonusCoin(), c.coin);
        EXPECT_EQ(stats.BonusLife(), c.life);
    }
}

TEST(StatSystemTest, BonusCoinAndLivesComeFromTheBaseRecordOnly) {
    CharacterStats base = Base();
    base.bonusLife = 2;
    StatSystem stats(nullptr, base, nullptr, eTeam::Human);
    CharacterStats extra;
    extra.bonusLife = 5;
    extra.bonusCoin = 50;
    // The extra coin 50 and lives 5 must not reach the getters, which read the base record alone.
    stats.AddExtraStats(&extra, CharacterStatus::Stunning, true);
    EXPECT_EQ(stats.BonusLife(), 2);
    EXPECT_EQ(stats.BonusCoin(), 0);
    // Spending a life lowers the base record's own count, here from 2 to 1.
    stats.DescreaseBonusLife();
    EXPECT_EQ(stats.BonusLife(), 1);
}

// A single value and a braced list ask different questions. Flags joined with | match if one of
// their bits is set, while a list needs each of its entries set. Code that needs both Dead and
// Invisible must therefore pass a list.
TEST(StatSystemTest, FlagTests) {
    StatSystem stats(nullptr, Base(), nullptr, eTeam::Npc);
    stats.SetStatus(CharacterStatus::Invisible);
    EXPECT_EQ(static_cast<int>(CharacterStatus::Dead | CharacterStatus::Invisible), 4100);
    EXPECT_TRUE(stats.IsStatus(CharacterStatus::Dead | CharacterStatus::Invisible)) << "one value: any of its bits";
    EXPECT_FALSE(stats.IsStatus({CharacterStatus::Dead, CharacterStatus::Invisible})) << "a list: all of them";
    stats.SetStatus(CharacterStatus::Dead);
    EXPECT_TRUE(stats.IsStatus({CharacterStatus::Dead, CharacterStatus::Invisible}));
    // An empty list asks for nothing and so holds. The type is spelled out because bare braces
    // could also initialise a single CharacterStatus.
    EXPECT_TRUE(stats.IsStatus(std::initializer_list<CharacterStatus>{}));
    // None has no bits, so the any-bit test cannot succeed for it, whatever is set.
    EXPECT_FALSE(stats.IsStatus(CharacterStatus::None));
    stats.RemoveStatus(CharacterStatus::Dead);
    EXPECT_FALSE(stats.IsStatus(CharacterStatus::Dead));
    stats.SetStatus(CharacterStatus::Ready | CharacterStatus::Grounding);
    stats.ClearStatus();
    EXPECT_EQ(stats.characterStatus, CharacterStatus::None);
}

// Each weight is divided by the total and the first team whose running share exceeds r is picked.
// Weights 1 and 3 give shares 0.25 and 1, so 0.2499 is Human and exactly 0.25 is already Npc. List
// order matters: npcFirst has equal weights, yet Npc owns the lower half. An empty list or a total
// of 0 falls back to Npc, even when Human is the only entry.
TEST(StatSystemTest, TargetTeamDrawWalksTheNormalisedWeightsInOrder) {
    const std::vector<std::pair<eTeam, float>> oneThree = {{eTeam::Human, 1}, {eTeam::Npc, 3}};
    const std::vector<std::pair<eTeam, float>> npcFirst = {{eTeam::Npc, 1}, {eTeam::Human, 1}};
    const std::vector<std::pair<eTeam, float>> none = {};
    const std::vector<std::pair<eTeam, float>> zero = {{eTeam::Human, 0}};
    struct Case {
        const std::vector<std::pair<eTeam, float>>* weights;
        float r;
        eTeam expected;
    };
    const Case cases[] = {
        {&oneThree, 0, eTeam::Human},    {&oneThree, 0.2499f, eTeam::Human}, {&oneThree, 0.25f, eTeam::Npc},
        {&oneThree, 0.99f, eTeam::Npc},  {&npcFirst, 0.49f, eTeam::Npc},     {&npcFirst, 0.5f, eTeam::Human},
        {&npcFirst, 1.0f, eTeam::Human},  // the shared generator's 1 goes to the last weighted team
        {&none, 0.1f, eTeam::Npc},       {&zero, 0.1f, eTeam::Npc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "r = " << c.r << ", " << c.weights->size() << " weights");
        EXPECT_EQ(StatSystem::PickTeam(*c.weights, c.r), c.expected);
    }
}

TEST(StatSystemTest, TargetTeamDrawsComeFromTheSeededSharedGenerator) {
    // Two systems draw in turn from one generator, giving 80 picks in which entries i and i + 1
    // belong to the same tick.
    auto draws = [] {
        StatSystem first(nullptr, Base(), nullptr, eTeam::Npc);
        StatSystem second(nullptr, Base(), nullptr, eTeam::Npc);
        std::vector<eTeam> teams;
        for (int i = 0; i < 40; ++i) {
            teams.push_back(first.ChooseTarget());
            teams.push_back(second.ChooseTarget());  // deciding in the same tick
        }
        return teams;
    };
    qb::Random::InitState(77);
    std::vector<eTeam> once = draws();
    qb::Random::InitState(77);
    EXPECT_EQ(draws(), once) << "same seed, same draws";
    int sameTick = 0, humans = 0;
    for (std::size_t i = 0; i < once.size(); i += 2) {
        // Each comparison adds 0 or 1, so sameTick counts matching pairs out of 40 and humans
        // counts picks out of 80.
        sameTick += once[i] == once[i + 1];
        humans += (once[i] == eTeam::Human) + (once[i + 1] == eTeam::Human);
    }
    EXPECT_LT(sameTick, 40) << "two NPCs deciding together do not always draw alike";
    // Human has a quarter of the weight, so about 20 of 80 picks are expected. The wide bounds
    // catch a draw stuck on one team or ignoring the weights, without depending on the exact
    // sequence.
    EXPECT_GT(humans, 5);
    EXPECT_LT(humans, 40);
}

// Both ends of Base()'s interval, 0.5 and 1.5, are accepted as results. The fixed seed makes a
// failure among the 100 draws repeatable.
TEST(StatSystemTest, DelayThinkStaysWithinTheInterval) {
    qb::Random::InitState(5);
    StatSystem stats(nullptr, Base(), nullptr, eTeam::Npc);
    for (int i = 0; i < 100; ++i) {
        float delay = stats.DelayThink();
        EXPECT_GE(delay, 0.5f);
        EXPECT_LE(delay, 1.5f);
    }
}

}  // namespace
}  // namespace quorble

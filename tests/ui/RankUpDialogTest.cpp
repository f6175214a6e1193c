// The rank-change dialog: the old and new rank, the tier effect of the rank before the change, the direction,
// its self-close after its "Show" clip, an empty effect list, and parameters that are not two ranks.
#include <gtest/gtest.h>

#include <any>

#include "PopupTestWorld.h"
#include "ui/RankUpDialog.h"

namespace quorble::test {
namespace {

// Pushes the rank-change dialog with pairs of ranks from the shipped table and steps the manual
// clock through its life. The push completes only once the dialog has closed itself, so the tests
// keep the task, inspect the dialog while it is up and then check the task's completion or its
// exception.
class RankUpDialogTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        LoadTables();
    }
    const RankData& Rank(eRank rank) const { return *DataTableManager::I()->RankConfig().GetRankByType(rank); }
    RankUpDialog* Shown() const {
        return dynamic_cast<RankUpDialog*>(CanvasManager::IsSpecificUIShown("RankUpDialog"));
    }
    // The "Show" clip's length: how long the dialog stays.
    static float ShowLength(const RankUpDialog& dialog) {
        const qb::AnimatorController* controller = dialog.animator->Controller();
        int state = controller ? controller->FindState(qb::Animator::StringToHash(RankUpDialog::ShowState)) : -1;
        // A missing controller or state gives 0, which the caller's check for more than one second
        // turns into a failure.
        return state < 0 ? 0.0f : controller->States()[static_cast<std::size_t>(state)].length;
    }
};

// Three neighbouring ranks share a tier, and the result is held within the effect list: rank 11 is
// tier 3 with four effects but 1 with two. No effects give -1, and a negative rank gives 0.
TEST(RankUpDialogTier, FollowsTheRankBeforeTheChange) {
    const struct {
        int rank, effects, tier;
    } cases[] = {{0, 4, 0},  {2, 4, 0},  {3, 4, 1}, {5, 4, 1},  {8, 4, 2}, {9, 4, 3},
                 {11, 4, 3}, {11, 2, 1}, {7, 1, 0}, {4, 0, -1}, {-3, 4, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(RankUpDialog::TierOf(c.rank, c.effects), c.tier) << c.rank << "/" << c.effects;
}

TEST_F(RankUpDialogTest, ShowsBothRanksAndTheOldTiersEffectThenClosesItself) {
    const struct {
        eRank from, to;
        int tier;
        bool up;
    } cases[] = {
        {eRank::Silver, eRank::Bronze2, 1, false},  // a drop shows the tier it came from
        {eRank::Bronze2, eRank::Silver, 0, true},
        {eRank::Gold2, eRank::Diamond, 2, true},
        {eRank::Diamond1, eRank::Diamond2, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Rank(c.from).rankName + " -> " + Rank(c.to).rankName);
        qb::Task<qb::Ref<BaseUIComp>> push = Start("RankUpDialog", UIParameters{Rank(c.from), Rank(c.to)});
        world.StepSeconds(0.1f);
        RankUpDialog* dialog = Shown();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->lastRankText->GetText(), Rank(c.from).rankName);
        EXPECT_EQ(dialog->newRankText->GetText(), Rank(c.to).rankName);
        EXPECT_EQ(dialog->lastRankIcon->Sprite().name, Rank(c.from).iconName);
        EXPECT_EQ(dialog->newRankIcon->Sprite().name, Rank(c.to).iconName);
        EXPECT_EQ(dialog->rankUp, c.up);
        ASSERT_EQ(dialog->effects.size(), 4u);
        // Exactly one effect may be active. The tier differs from one case to the next, so an
        // effect left on by the previous showing would be caught.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(dialog->effects[static_cast<std::size_t>(i)]->ActiveSelf(), i == c.tier) << i;

        const float length = ShowLength(*dialog);
        ASSERT_GT(length, 1.0f);
        // With the 0.1 s already run, this stops 0.2 s before the clip ends and the next step goes
        // 0.2 s past it. For a clip of 2 s the checks fall at 1.8 s and 2.2 s.
        world.StepSeconds(length - 0.3f);
        EXPECT_FALSE(push.IsCompleted()) << "it stays for its clip";
        world.StepSeconds(0.4f);
        ASSERT_TRUE(push.IsCompleted());
        EXPECT_EQ(Shown(), nullptr);
    }
}

TEST_F(RankUpDialogTest, AnEmptyEffectListIsHarmless) {
    qb::Task<qb::Ref<BaseUIComp>> first =
        Start("RankUpDialog", UIParameters{Rank(eRank::Bronze), Rank(eRank::Bronze1)});
    world.StepSeconds(0.1f);
    RankUpDialog* dialog = Shown();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(StepUntil([&] { return first.IsCompleted(); }));
    // The dialog has closed but its object lives on and serves the next push, so the emptied list
    // is what the second showing finds. The new rank's name is later read through the same
    // pointer.
    dialog->effects.clear();
    qb::Task<qb::Ref<BaseUIComp>> second = Start("RankUpDialog", UIParameters{Rank(eRank::Gold), Rank(eRank::Silver2)});
    ASSERT_TRUE(StepUntil([&] { return second.IsCompleted(); }));
    EXPECT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_EQ(dialog->newRankText->GetText(), Rank(eRank::Silver2).rankName);
    EXPECT_FALSE(dialog->rankUp);
}

TEST_F(RankUpDialogTest, ParametersThatAreNotTwoRanksAreAnInvalidCast) {
    // No parameters, one rank too few, and two values of the wrong type.
    const UIParameters wrong[] = {{}, {std::any(Rank(eRank::Gold))}, {std::any(1), std::any(2)}};
    for (const UIParameters& parameters : wrong) {
        qb::Task<qb::Ref<BaseUIComp>> push = Start("RankUpDialog", parameters);
        // The failed push must complete promptly, without waiting for a clip. Its exception stays
        // in the task until the result is asked for.
        ASSERT_TRUE(StepUntil([&] { return push.IsCompleted(); }, 1));
        EXPECT_THROW(push.Result(), std::bad_any_cast);
        EXPECT_EQ(Shown(), nullptr);
    }
}

}  // namespace
}  // namespace quorble::test

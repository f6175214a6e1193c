// The store-rating prompt from a fresh install: the game as it starts, matches played from the main menu's Play
// button (every NPC drowned) and taken home through the real result screen by the play session's player, until
// the fifth return home opens the rating popup; rate there runs the review stand-in once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlaySessionTestWorld.h"
#include "data/GameSave.h"
#include "flow/LevelManager.h"
#include "flow/PlaySession.h"
#include "gameplay/BaseCharacter.h"
#include "gameplay/PlayerControl.h"
#include "platform/review/InAppReview.h"
#include "support/game/Water.h"
#include "support/ui/UIDriver.h"
#include "ui/MainMenuUI.h"
#include "ui/RatingPopup.h"

namespace quorble::test {
namespace {

constexpr const char* kPlay = "Canvas/UI/Menu/MainMenuUI/Bottom/PlayButton";
constexpr const char* kRate = "Canvas/UI/Popup/RatingPopup/Panel/ButtonRate";

class RatingPromptFlowTest : public PlaySessionTestBase {
protected:
    void SetUp() override { qb::InAppReview::Reset(); }
    void TearDown() override { qb::InAppReview::Reset(); }

    bool StepUntil(const std::function<bool()>& done, float seconds) {
        return world.StepUntil(done, qb::test::TestWorld::FramesIn(seconds));
    }

    // One match as a player plays it: Play, every NPC in the water, Collect on the result screen, home.
    void PlayAndComeHome() {
        MatchReport report;
        ASSERT_TRUE(session.EnterMatch(report)) << report.failure;
        LevelManager* level = LevelManager::I();
        std::vector<qb::Ref<BaseCharacter>> npcs;
        for (const auto& ref : level->EnemyList())
            if (!dynamic_cast<PlayerControl*>(ref.Get())) npcs.push_back(ref);
        for (const auto& npc : npcs)
            if (BaseCharacter* c = npc.Get()) DrownUntilOut(world, *c);
        ASSERT_TRUE(level->IsEnded());
        ASSERT_TRUE(session.LeaveMatch(report)) << report.failure;
        world.StepSeconds(0.5f);
    }

    qb::test::UIDriver ui{world};
};

TEST_F(RatingPromptFlowTest, TheFifthMatchFromAFreshInstallOpensTheRatingPopupAndRateRunsTheReviewOnce) {
    const StartupReport startup = StartUp();
    ASSERT_TRUE(startup.ok) << startup.failure;
    GameSave* save = GameSave::I();
    ASSERT_EQ(save->PlayCount(), 0) << "a fresh install";
    for (int match = 1; match <= 4; ++match) {
        SCOPED_TRACE("match " + std::to_string(match));
        ASSERT_NO_FATAL_FAILURE(PlayAndComeHome());
        EXPECT_EQ(save->PlayCount(), match);
        EXPECT_EQ(CanvasManager::IsSpecificUIShown("RatingPopup"), nullptr) << "not yet";
    }
    ASSERT_NO_FATAL_FAILURE(PlayAndComeHome());
    EXPECT_EQ(save->PlayCount(), 5);
    ASSERT_TRUE(StepUntil(
        [] {
            auto* popup = dynamic_cast<RatingPopup*>(CanvasManager::IsSpecificUIShown("RatingPopup"));
            return popup && popup->HasEvents();
        },
        5))
        << "the fifth return home opens the rating popup";
    EXPECT_GT(save->LastShowRateTime(), 0) << "the day's prompt is used up";

    ASSERT_TRUE(ui.Click(kRate)) << ui.CanClick(kRate);
    world.StepSeconds(1);
    EXPECT_EQ(qb::InAppReview::Requests(), 1);
    EXPECT_EQ(qb::InAppReview::Launches(), 1);
    EXPECT_TRUE(save->IsRateApp());
    EXPECT_EQ(CanvasManager::IsSpecificUIShown("RatingPopup"), nullptr);
    EXPECT_TRUE(ui.CanClick(kPlay)) << "the menu is usable again";
    for (const auto& line : world.log.Lines()) EXPECT_NE(line.level, qb::LogLevel::Error) << line.text;
}

}  // namespace
}  // namespace quorble::test

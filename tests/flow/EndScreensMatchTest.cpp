// A whole match ended through the real end screens: the revive offer declined by its button, the result
// screen showing the board (and filling in a later fall), collected by its button, and the return home told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MatchTestWorld.h"
#include "support/ui/UIDriver.h"
#include "ui/EndScreenTemplates.h"
#include "ui/ResultDialog.h"
#include "ui/ReviveDialog.h"

namespace quorble::test {
namespace {

class EndScreensMatchTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        // Has to follow the base SetUp, so that these templates replace the test screens and are
        // not replaced by them.
        ASSERT_TRUE(EndScreenTemplates::RegisterTemplates());  // in place of the test screens
    }

    // Looks before it steps, so a screen already open costs no frame; five seconds are about 300
    // steps. A screen of another type gives null without a recorded failure, which is why callers
    // assert on the result.
    template <typename T>
    T* WaitOpen(const char* identifier, float seconds = 5) {
        for (float t = 0; t < seconds; t += 1.0f / 60.0f) {
            if (BaseUIComp* open = CanvasManager::IsSpecificUIShown(identifier); open && open->IsActiveAndEnabled())
                return dynamic_cast<T*>(open);
            world.Step();
        }
        ADD_FAILURE() << identifier << " did not open";
        return nullptr;
    }

    qb::test::UIDriver ui{world};
};

TEST_F(EndScreensMatchTest, ADeclinedReviveAndACollectedRewardTakeTheMatchHome) {
    std::vector<bool> homes;
    manager->onReturnHome = [&](bool doubled) { homes.push_back(doubled); };
    StartMatch();
    std::vector<BaseCharacter*> npcs = Npcs();
    // With nine in the match these three take places 9, 8 and 7, so the player's fall gives place
    // 6, which is index 5 in the list. npcs[0] fell first and stands last, at index 8.
    for (int i = 0; i < 3; ++i) Eliminate(*npcs[static_cast<std::size_t>(i)]);
    PlayerControl* player = manager->Player();
    ASSERT_TRUE(DropInWater(*player));

    ReviveDialog* offer = WaitOpen<ReviveDialog>("ReviveDialog");
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(TestReviveDialog::opened, 0) << "the real offer, not the test screen";
    EXPECT_FALSE(manager->IsEnded());
    ASSERT_TRUE(ui.Click("CloseButton")) << ui.CanClick("CloseButton");

    ResultDialog* result = WaitOpen<ResultDialog>("ResultDialog");
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(manager->IsEnded());
    EXPECT_FALSE(CanvasManager::IsSpecificUIShown("ReviveDialog"));
    EXPECT_EQ(TestResultDialog::opened, 0);
    const int reward = manager->LastCoinReward();
    EXPECT_EQ(result->FreeCoin(), reward);
    // The reward is already in the save, but the screen still shows the balance without it; the
    // full sum is checked after collecting.
    EXPECT_EQ(result->coinText->GetText(), std::to_string(save->Coin() - reward));
    EXPECT_EQ(result->playerRankText->GetText(), "Rank 6");
    ASSERT_EQ(result->RankItems().size(), 9u);
    EXPECT_EQ(result->PlayerRankItem(), result->RankItems()[5].Get());
    EXPECT_EQ(result->RankItems()[8]->nameText->GetText(), npcs[0]->Name());
    EXPECT_EQ(result->RankItems()[4]->nameText->GetText(), "") << "five NPCs still play";

    // Four have fallen, so this NPC takes place 5, index 4, the row that was empty a moment ago.
    Eliminate(*npcs[3]);  // a fall after the end takes the next place up, live
    EXPECT_EQ(result->RankItems()[4]->nameText->GetText(), npcs[3]->Name());

    // 600 frames are ten seconds at 60 a second; the assertion after it reports a timeout.
    world.StepUntil([&] { return result->buttonsContainer->ActiveSelf(); }, 600);
    ASSERT_TRUE(result->buttonsContainer->ActiveSelf());
    world.StepSeconds(1);  // the buttons' pop-in
    ASSERT_TRUE(ui.Click("FreeCoinButton")) << ui.CanClick("FreeCoinButton");
    world.StepUntil([&] { return !homes.empty(); }, 600);
    // One entry that is false: the return home was told once, and the reward was not doubled.
    EXPECT_EQ(homes, std::vector<bool>{false});
    EXPECT_FALSE(CanvasManager::IsSpecificUIShown("ResultDialog"));
    EXPECT_EQ(result->coinText->GetText(), std::to_string(save->Coin())) << "the reward counted in";
    for (const auto& line : world.log.Lines())
        if (line.level == qb::LogLevel::Error) ADD_FAILURE() << line.text;
}

}  // namespace
}  // namespace quorble::test

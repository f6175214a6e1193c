// A whole match with the adverts as shipped: the advert network plays the videos, the IronSource adapter maps
// its events, the offline backend confirms only the rewards the network recorded. The player falls, watches the
// revive advert through the real revive offer and plays on, wins, and doubles the reward through the real
// result screen; the revive and the second credit each come exactly once.
#include <gtest/gtest.h>

#include <vector>

#include "MatchTestWorld.h"
#include "platform/adnetwork/AdNetwork.h"
#include "services/FakeServer.h"
#include "services/KorvexSupportIronsource.h"
#include "support/ui/UIDriver.h"
#include "ui/EndScreenTemplates.h"
#include "ui/PopupScreenTemplates.h"
#include "ui/ResultDialog.h"
#include "ui/ReviveDialog.h"

namespace quorble::test {
namespace {

class AdvertMatchTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        ASSERT_TRUE(EndScreenTemplates::RegisterTemplates());    // the real end screens
        ASSERT_TRUE(PopupScreenTemplates::RegisterTemplates());  // the loading overlay and the notice
        korvex::FakeServer::Instance().ResetAdverts();
        korvex::KorvexSupportIronsource::InitializeOnLoad();
        qb::AdNetworkSettings quick;  // short videos, quick loads; everything watched to the end
        quick.initSeconds = 0.1f;
        quick.loadSecondsMin = quick.loadSecondsMax = 0.2f;
        quick.rewardedSeconds = 2;
        qb::AdNetwork::SetSettings(quick);
        ASSERT_NE(LogIn(), nullptr);  // the shipped settings: the offline backend with its advert side
        ASSERT_TRUE(korvex::KorvexSupportIronsource::Instance()->isInit);
    }
    void TearDown() override {
        korvex::KorvexSupport::SetKorvexAds(nullptr);
        MatchTest::TearDown();
    }

    bool WaitFor(const std::function<bool()>& done, float seconds) {
        return world.StepUntil(done, qb::test::TestWorld::FramesIn(seconds));
    }
    template <typename T>
    T* WaitOpen(const char* identifier) {
        BaseUIComp* open = nullptr;
        WaitFor([&] { return (open = CanvasManager::IsSpecificUIShown(identifier)) && open->IsActiveAndEnabled(); }, 5);
        return dynamic_cast<T*>(open);
    }
    static bool AdvertReady() { return korvex::KorvexSupport::IsRewardedVideoAvailable(); }

    qb::test::UIDriver ui{world};
};

TEST_F(AdvertMatchTest, ThePlayerRevivesByAnAdvertPlaysOnAndDoublesTheRewardEachCreditedOnce) {
    std::vector<bool> homes;
    manager->onReturnHome = [&](bool doubled) { homes.push_back(doubled); };
    ASSERT_TRUE(WaitFor(AdvertReady, 8)) << "the adapter's reload check asks for a video";
    StartMatch();
    std::vector<BaseCharacter*> npcs = Npcs();
    const int coinsBefore = save->Coin();
    const int revivesBefore = save->ReviveCount();

    // The fall: the real revive offer, taken by its advert.
    PlayerControl* player = manager->Player();
    ASSERT_TRUE(DropInWater(*player));
    ReviveDialog* offer = WaitOpen<ReviveDialog>("ReviveDialog");
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(ui.Click("ReviveButton")) << ui.CanClick("ReviveButton");
    ASSERT_TRUE(WaitFor([&] { return qb::AdNetwork::IsShowing(); }, 2)) << "the video plays";
    EXPECT_TRUE(manager->IsReviveOfferOpen()) << "nothing before the reward is confirmed";
    ASSERT_TRUE(WaitFor([&] { return !manager->IsReviveOfferOpen(); }, 10));

    EXPECT_FALSE(manager->IsEnded());
    EXPECT_TRUE(InMatch(*player)) << "back in the match";
    EXPECT_EQ(save->ReviveCount(), revivesBefore + 1);
    ASSERT_EQ(qb::AdNetwork::Shows().size(), 1u);
    EXPECT_TRUE(qb::AdNetwork::Shows()[0].rewarded);
    EXPECT_EQ(korvex::FakeServer::Instance().RecordedRewardCount(), 0u) << "the reward confirmed and consumed";
    EXPECT_FALSE(CanvasManager::IsSpecificUIShown("LoadingDialog")) << "the overlay closed";

    // Plays on, and wins.
    world.StepSeconds(1);
    EXPECT_TRUE(InMatch(*player));
    for (BaseCharacter* npc : npcs)
        if (InMatch(*npc)) Eliminate(*npc);
    ResultDialog* result = WaitOpen<ResultDialog>("ResultDialog");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(Place(*player), 1);
    const int reward = manager->LastCoinReward();
    ASSERT_GT(reward, 0);
    EXPECT_EQ(save->Coin() - coinsBefore, reward) << "credited at the end";

    // The double reward, by the result screen's advert.
    ASSERT_TRUE(WaitFor([&] { return result->buttonsContainer->ActiveSelf(); }, 10));
    world.StepSeconds(1);  // the buttons' pop-in
    ASSERT_TRUE(WaitFor(AdvertReady, 8)) << "the next video is asked for by the reload check";
    ASSERT_TRUE(ui.Click("DoubleCoinButton")) << ui.CanClick("DoubleCoinButton");
    ASSERT_TRUE(WaitFor([&] { return !homes.empty(); }, 15));
    EXPECT_EQ(homes, std::vector<bool>{true});
    EXPECT_EQ(save->Coin() - coinsBefore, 2 * reward);

    // Nothing more comes later: each credit once.
    world.StepSeconds(6);
    EXPECT_EQ(save->Coin() - coinsBefore, 2 * reward);
    EXPECT_EQ(save->ReviveCount(), revivesBefore + 1);
    ASSERT_EQ(qb::AdNetwork::Shows().size(), 2u) << "no interstitial after a doubled reward";
    EXPECT_TRUE(qb::AdNetwork::Shows()[1].rewarded);
    EXPECT_EQ(korvex::FakeServer::Instance().RecordedRewardCount(), 0u);
    EXPECT_EQ(homes.size(), 1u);
    for (const auto& line : world.log.Lines())
        if (line.level == qb::LogLevel::Error) ADD_FAILURE() << line.text;
}

}  // namespace
}  // namespace quorble::test

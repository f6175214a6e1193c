// The way home after a match: every pooled object back and a second match starting clean, the interstitial
// schedule (also with an interval of 0), no interstitial after a doubled reward, and the rating check.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "MatchTestWorld.h"
#include "core/ObjectPool.h"
#include "flow/GameManager.h"
#include "flow/RatingManager.h"
#include "gameplay/Ball.h"
#include "gameplay/Mine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tasks/Tasks.h"
#include "support/game/ScreenTestWorld.h"
#include "support/game/ScriptedAds.h"
#include "ui/GameplayUI.h"
#include "ui/IRatingPopup.h"
#include "ui/IndicatorCanvas.h"
#include "ui/InputCanvas.h"

namespace quorble::test {
namespace {

// The rating popup as the rating manager sees it: it counts its openings.
class CountingRatingPopup : public BaseUIComp, public IRatingPopup {
    QB_COMPONENT(CountingRatingPopup)
public:
    static inline int opened = 0;
    qb::Task<void> Init(const UIParameters*) override {
        ++opened;
        co_return;
    }
    qb::Task<void> Show() override { co_return; }
    qb::Task<void> Hide() override {
        Pop();
        co_return;
    }
    void RegisterEvents(std::function<void()>, std::function<void()>) override {}
};

// The loading overlay the advert front opens around an interstitial.
class PlainOverlay : public BaseUIComp {
    QB_COMPONENT(PlainOverlay)
public:
    qb::Task<void> Init(const UIParameters*) override { co_return; }
    qb::Task<void> Show() override { co_return; }
    qb::Task<void> Hide() override {
        Pop();
        co_return;
    }
};

// The revive offer as the real one opens: its Init takes a frame.
class SlowReviveDialog : public BaseUIComp {
    QB_COMPONENT(SlowReviveDialog)
public:
    qb::Task<void> Init(const UIParameters*) override { co_await qb::Tasks::NextFrame(); }
    qb::Task<void> Show() override { co_return; }
    qb::Task<void> Hide() override {
        Pop();
        co_return;
    }
};

// The pools a match lends from, by template.
const std::vector<std::string> kMatchPools = {"Ball",        "Mine",         "Enemy",     "HitEffect",
                                              "WaterSplash", "ReviveEffect", "Indicator", "HeadIndicator"};

class ReturnHomeTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        CountingRatingPopup::opened = 0;
        RegisterStandInScreen<CountingRatingPopup>("RatingPopup");
        RegisterStandInScreen<PlainOverlay>("LoadingDialog");
        // An advert network whose interstitials answer shown at once and that has no video ready.
        ads.available = false;
        ads.answerAtOnce = false;
        korvex::KorvexSupport::SetKorvexAds(&ads);
        GameManager::I();
        RatingManager::I();
    }
    void TearDown() override {
        korvex::KorvexSupport::SetKorvexAds(nullptr);
        ScreenTemplates::Unregister("RatingPopup");
        ScreenTemplates::Unregister("LoadingDialog");
        MatchTest::TearDown();
    }

    // Every NPC into the water: the player wins and the result screen opens; then as long as the screen takes
    // before a player can close it.
    void WinMatch() {
        for (BaseCharacter* npc : Npcs()) Eliminate(*npc);
        ASSERT_TRUE(manager->IsEnded());
        world.StepSeconds(4.0f);
        ASSERT_TRUE(TestResultDialog::close) << "the result screen opened";
    }

    // Closes the result screen as its buttons do (the screen hides, then tells the match flow) and runs frames
    // until the return home has finished.
    void CloseResult(bool doubled) {
        auto close = TestResultDialog::close;
        ASSERT_TRUE(CanvasManager::Pop("ResultDialog"));
        close(doubled);
        world.StepUntil([&] { return !manager->IsReturningHome(); }, 600);
        ASSERT_FALSE(manager->IsReturningHome()) << "the return home finished";
    }

    static std::string PoolsInUse() {
        std::string used;
        for (const std::string& name : kMatchPools) {
            ObjectPool* pool = ObjectPool::GetPool(name);
            if (pool->IsPoolUsed())
                used +=
                    qb::Format("{0} ({1} of {2} out) ", name, pool->CacheNum() - pool->IdleCount(), pool->CacheNum());
        }
        return used;
    }

    static bool IsOpen(eUIID id) { return CanvasManager::IsSpecificUIShown(GameManager::I()->GetUIString(id)); }

    ScriptedAds ads;
};

TEST_F(ReturnHomeTest, EveryPooledObjectGoesBackAndASecondMatchStartsClean) {
    StartMatch();
    world.StepSeconds(2.0f);  // balls rolling, effects playing
    // A mine laid and still waiting when the match ends.
    Mine* mine = manager->GetMine();
    ASSERT_NE(mine, nullptr);
    mine->DoInitialize(*manager->Player());
    if (auto* body = mine->GetComponent<qb::Rigidbody>()) body->SetKinematic(true);
    mine->transform().SetPosition({0, 30, 0});
    qb::Ref<Mine> laid = mine;
    WinMatch();
    // A ball thrown just before the result screen closes, still in the air.
    Ball* thrown = manager->GetBall();
    ASSERT_NE(thrown, nullptr);
    thrown->DoInitialize(*manager->Player(), manager->Player()->transform(), 0.5f);
    thrown->Throw();
    thrown->transform().SetPosition({0, 200, 0});
    if (qb::Rigidbody* body = thrown->rigidbody.Get()) body->SetPosition({0, 200, 0});
    qb::Ref<Ball> rolling = thrown;
    EXPECT_TRUE(laid->gameObject().ActiveSelf()) << "the mine is still out when the result screen closes";
    EXPECT_FALSE(PoolsInUse().empty()) << "the match holds pooled objects before the return home";
    ASSERT_NO_FATAL_FAILURE(CloseResult(false));
    world.StepSeconds(3.0f);  // the last effects finish and return by themselves

    EXPECT_EQ(PoolsInUse(), "") << "every pooled object is back";
    EXPECT_FALSE(laid->gameObject().ActiveSelf());
    ASSERT_TRUE(rolling);
    EXPECT_FALSE(rolling->IsRolling());
    EXPECT_EQ(rolling->transform().Parent(), &ObjectPool::GetPool("Ball")->transform()) << "the thrown ball is back";
    for (eUIID screen : {eUIID::GameplayUI, eUIID::IndicatorCanvas, eUIID::InputCanvas})
        EXPECT_FALSE(IsOpen(screen)) << ToString(screen) << " is closed";
    EXPECT_FALSE(GameplayUI::I && GameplayUI::I->gameObject().ActiveSelf());
    ASSERT_TRUE(maps->battlefield);
    EXPECT_FALSE(maps->battlefield->ActiveSelf()) << "the battlefield is off";
    ASSERT_TRUE(manager->playerObject);
    EXPECT_FALSE(manager->playerObject->ActiveSelf());
    EXPECT_EQ(manager->Player()->transform().Position(), qb::Vector3(0));

    // The next match: fresh characters from the same pools, nothing left over from the first.
    const int npcCopies = ObjectPool::GetPool("Enemy")->CacheNum();
    ranks.clear();
    TestResultDialog::close = nullptr;
    StartMatch();
    EXPECT_EQ(ObjectPool::GetPool("Enemy")->CacheNum(), npcCopies) << "no NPC was made anew";
    EXPECT_TRUE(manager->LeaderBoard().empty());
    EXPECT_FALSE(manager->IsEnded());
    EXPECT_FALSE(manager->IsContinued());
    EXPECT_TRUE(ranks.empty());
    std::set<BaseCharacter*> distinct;
    for (BaseCharacter* c : Characters()) {
        distinct.insert(c);
        EXPECT_TRUE(c->IsReady()) << c->gameObject().Name();
        EXPECT_EQ(c->GetStatSystem()->GetKill(), 0) << c->gameObject().Name();
        EXPECT_EQ(c->Killer(), nullptr) << c->gameObject().Name();
        EXPECT_TRUE(c->gameObject().ActiveInHierarchy()) << c->gameObject().Name();
    }
    EXPECT_EQ(distinct.size(), 9u);
    EXPECT_TRUE(maps->battlefield->ActiveSelf());
    EXPECT_TRUE(IsOpen(eUIID::GameplayUI) && IsOpen(eUIID::IndicatorCanvas) && IsOpen(eUIID::InputCanvas));
    EXPECT_EQ(manager->EnemyList().front().Get(), manager->Player());

    WinMatch();
    EXPECT_EQ(save->PlayCount(), 2);
    EXPECT_EQ(save->WinCount(), 2);
    ASSERT_NO_FATAL_FAILURE(CloseResult(false));
}

// The player and the last but one NPC fall in the same frame: the match ends while the revive offer is still
// opening. The offer must not come up afterwards over the result screen and the menu, where nothing closes it.
TEST_F(ReturnHomeTest, AnOfferOvertakenByTheEndOfTheMatchClosesAndLeavesNothingOverTheWayHome) {
    RegisterStandInScreen<SlowReviveDialog>("ReviveDialog");
    StartMatch();
    std::vector<BaseCharacter*> npcs = Npcs();
    for (std::size_t i = 0; i + 1 < npcs.size(); ++i) Eliminate(*npcs[i]);
    ASSERT_TRUE(DropInWater(*manager->Player()));
    ASSERT_TRUE(manager->IsReviveOfferOpen()) << "the offer is opening";
    manager->EndGame(false);  // what the last NPC's fall in the same frame does
    world.StepSeconds(4.0f);

    BaseUIComp* offer = CanvasManager::GetMenu("ReviveDialog");
    ASSERT_NE(offer, nullptr) << "the offer was made";
    EXPECT_FALSE(offer->gameObject().ActiveSelf()) << "the offer is not left on screen";
    EXPECT_EQ(CanvasManager::IsSpecificUIShown("ReviveDialog"), nullptr);
    ASSERT_TRUE(TestResultDialog::close);
    ASSERT_NO_FATAL_FAILURE(CloseResult(false));
    EXPECT_FALSE(offer->gameObject().ActiveSelf()) << "nothing covers the menu";
}

// --- The interstitial schedule ----------------------------------------------------------------------------

struct ScheduleCase {
    const char* name;
    std::vector<int> levelHasAds;
    int intervalStart;
    int interval;
    std::vector<int> due;  // match counts from 1 to 15 after which an interstitial is due
};

class InterstitialScheduleTest : public qb::test::EngineTest, public ::testing::WithParamInterface<ScheduleCase> {};

TEST_P(InterstitialScheduleTest, DueAfterTheListedMatchesAndEveryIntervalAfterTheStart) {
    const ScheduleCase& c = GetParam();
    LevelManager* manager = LevelManager::I();
    manager->adsConfig = AdsConfig("test", c.levelHasAds, c.interval, c.intervalStart);
    std::vector<int> due;
    for (int played = 1; played <= 15; ++played) {
        GameSave::I()->SetPlayCount(played);
        if (manager->CanShowInterstitial()) due.push_back(played);
    }
    EXPECT_EQ(due, c.due);
    // An interval that cannot divide is named once, however often the schedule is asked.
    const bool warns = c.interval <= 0 && c.intervalStart < 15;
    EXPECT_EQ(world.log.Count(qb::LogLevel::Warning, "AdsLevelInterval is"), warns ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Schedules, InterstitialScheduleTest,
    ::testing::Values(ScheduleCase{"Shipped", {3}, 5, 3, {3, 8, 11, 14}}, ScheduleCase{"IntervalZero", {3}, 5, 0, {3}},
                      ScheduleCase{"NegativeInterval", {3}, 5, -3, {3}},
                      ScheduleCase{
                          "EveryMatchFromTheStart", {}, 0, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
                      ScheduleCase{"ListOnly", {1, 15}, 20, 2, {1, 15}},
                      ScheduleCase{"StartItselfIsNotDue", {}, 4, 4, {8, 12}}),
    [](const ::testing::TestParamInfo<ScheduleCase>& info) { return std::string(info.param.name); });

TEST_F(ReturnHomeTest, TheShippedScheduleShowsTheInterstitialAfterTheThirdMatch) {
    ASSERT_TRUE(manager->adsConfig) << "the start-up loaded the schedule";
    save->SetPlayCount(2);
    StartMatch();
    WinMatch();
    ASSERT_EQ(save->PlayCount(), 3);
    EXPECT_EQ(ads.interstitials, 0) << "not before the result screen closes";
    ASSERT_NO_FATAL_FAILURE(CloseResult(false));
    world.StepFrames(10);
    EXPECT_EQ(ads.interstitials, 1);
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Info, "Show interstitial ads successfully"));
    EXPECT_FALSE(IsOpen(eUIID::LoadingDialog)) << "the overlay closed again";
}

// The return home on its own (no match left to clear), at a given match count.
struct ReturnCase {
    const char* name;
    int interval;
    int played;
    bool doubled;
    int interstitials;
};

class ReturnHomeScheduleTest : public ReturnHomeTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(ReturnHomeScheduleTest, TheReturnHomeCompletesAndShowsTheInterstitialOnlyWhenDueAndNotDoubled) {
    const ReturnCase& c = GetParam();
    manager->adsConfig = AdsConfig("test", {3}, c.interval, 5);
    save->SetPlayCount(c.played);
    RunToEnd(manager->ReturnHome(c.doubled));
    EXPECT_FALSE(manager->IsReturningHome());
    world.StepFrames(10);
    EXPECT_EQ(ads.interstitials, c.interstitials);
    // The interval rule is asked only past its start; there a zero interval is named instead of dividing.
    EXPECT_EQ(world.log.Count(qb::LogLevel::Warning, "AdsLevelInterval is 0"), c.interval == 0 && c.played > 5 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Returns, ReturnHomeScheduleTest,
    ::testing::Values(ReturnCase{"ListedPlain", 3, 3, false, 1}, ReturnCase{"ListedDoubled", 3, 3, true, 0},
                      ReturnCase{"IntervalPlain", 3, 11, false, 1}, ReturnCase{"IntervalDoubled", 3, 11, true, 0},
                      ReturnCase{"NotDue", 3, 9, false, 0}, ReturnCase{"IntervalZeroPastTheStart", 0, 9, false, 0},
                      ReturnCase{"IntervalZeroListed", 0, 3, false, 1}),
    [](const ::testing::TestParamInfo<ReturnCase>& info) { return std::string(info.param.name); });

// --- The rating prompt ------------------------------------------------------------------------------------

TEST_F(ReturnHomeTest, TheRatingPromptIsCheckedOnTheWayHomeAfterTheMatch) {
    RatingManager::I()->_showRatePopupAfterPlayCount = 5;
    save->SetPlayCount(4);
    StartMatch();
    WinMatch();
    ASSERT_EQ(save->PlayCount(), 5);
    EXPECT_EQ(CountingRatingPopup::opened, 0) << "the end of the match does not ask";
    ASSERT_NO_FATAL_FAILURE(CloseResult(true));
    world.StepFrames(5);
    EXPECT_EQ(CountingRatingPopup::opened, 1) << "the return home asks, and the count is due";
    EXPECT_TRUE(IsOpen(eUIID::RatingPopup));
}

}  // namespace
}  // namespace quorble::test

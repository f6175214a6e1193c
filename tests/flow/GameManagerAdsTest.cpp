// The advert and offer-wall front: rewarded adverts shown, failed, faulting and not available, the advert
// removal flag, interstitials, offer walls, and the loading overlay closed on every path; the services user
// on the loopback backend, the advert network and offer walls scripted.
#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>
#include <vector>

#include "GameManagerTestWorld.h"
#include "data/GameSave.h"
#include "platform/net/Http.h"
#include "services/IKorvexAds.h"
#include "services/IKorvexOfferWall.h"
#include "support/backend/TestBackend.h"
#include "support/game/ScriptedAds.h"
#include "ui/LoadingDialog.h"
#include "ui/NotifyDialog.h"

namespace quorble::test {
namespace {

using korvex::RewardAdsPosition;
using qb::LogLevel;

// How a scripted advert or offer wall ends. Fail is an ordinary negative answer, while Throw is an
// exception the game manager has to catch.
enum class Outcome { Success, Fail, Throw };

class ScriptedWall final : public korvex::IKorvexOfferWall {
public:
    bool has = true;
    Outcome outcome = Outcome::Success;
    int shows = 0;
    bool isHas() const override { return has; }
    qb::Task<bool> ShowAsync() override {
        // Counted before the wait, so a call that later throws is counted too. The wait of one
        // frame keeps the task from completing inside the call, as a real wall would not answer at
        // once either.
        ++shows;
        co_await qb::Tasks::NextFrame();
        if (outcome == Outcome::Throw) throw std::runtime_error("offer wall down");
        co_return outcome == Outcome::Success;
    }
};

constexpr const char* kLoading = "TestLoading";
constexpr const char* kNotice = "TestNotify";
constexpr const char* kInfo = "/api/v1/user/info";

class GameManagerAdsTest : public GameManagerTest {
protected:
    void SetUp() override {
        // A copy, so the changes below reach the game only through Build and leave the shared
        // configuration as it was.
        korvex::KorvexConfig config = korvex::KorvexConfig::Instance();
        config.isFakeServer = false;
        config.domain = backend.BaseUrl();
        GameBootstrap::Build({.services = config, .splashScreen = false, .startGame = false});
        OpenScreensFromTemplates();
        game = GameManager::I();
        // Points the two popups at recording screens, whose openings and parameters can be
        // counted. The theme is filled in first because the game holds it as const.
        UITheme theme;
        theme.popups[eUIID::LoadingDialog] = kLoading;
        theme.popups[eUIID::NotifyDialog] = kNotice;
        game->uiTheme = std::make_shared<const UITheme>(std::move(theme));
        RegisterRecordingScreen(kLoading, eUILayer::AlwaysOnTop);
        RegisterRecordingScreen(kNotice, eUILayer::Popup);

        qb::Task<korvex::KorvexResultRequest> login = korvex::KorvexSupport::LoginAsync();
        ASSERT_TRUE(StepUntil([&] { return login.IsCompleted(); }));
        ASSERT_TRUE(login.Result().isSuccess);
        // The login can leave requests of its own running. They have to end before the list is
        // cleared, or they would be counted among the requests a test provokes.
        ASSERT_TRUE(StepUntil([] { return qb::Http::InFlightCount() == 0; }));
        backend.ClearRequests();

        ScriptRewarded(Outcome::Success);
        // Keeps an advert running for a few frames, so a test can step once and still find the
        // overlay open.
        ads.answerFrames = 3;
        korvex::KorvexSupport::SetKorvexAds(&ads);
        korvex::KorvexSupport::SetTapjoyOfferWall(&tapjoy);
        korvex::KorvexSupport::SetFyberOfferWall(&fyber);
        // The callback captures the fixture, so TearDown removes it before the fixture and its
        // list of texts are gone.
        flyListener =
            CanvasManager::OnShowFlyText().AddListener([this](const std::string& text) { flyTexts.push_back(text); });
        GameSave::I();
    }
    void TearDown() override { CanvasManager::OnShowFlyText().RemoveListener(flyListener); }

    bool StepUntil(const std::function<bool()>& done) { return qb::test::StepUntil(world, done, 1.0f / 60.0f); }
    // Takes the caller's task by reference and steps the world until it ends. A timeout is
    // recorded with EXPECT because ASSERT cannot be used in a function that returns a value; the
    // result is then a default T, since an unfinished task has none to read. For void there is
    // nothing to return.
    template <typename T>
    T Await(qb::Task<T>& task) {
        EXPECT_TRUE(StepUntil([&] { return task.IsCompleted(); })) << "the operation did not end";
        world.StepFrames(2);  // let the overlay's Hide finish its frame
        if constexpr (!std::is_void_v<T>) return task.IsCompleted() ? task.Result() : T{};
    }
    static bool Showing(const char* id) { return CanvasManager::IsSpecificUIShown(id) != nullptr; }
    // Clears what was recorded but not how the adverts are scripted, nor their show counters, so a
    // case in a loop sets its own outcome after this.
    void Reset() {
        RecordingScreen::Records().clear();
        flyTexts.clear();
        world.log.Clear();
        backend.ClearRequests();
    }

    // The advert network answers every show itself, a few frames later as a real one does.
    void ScriptRewarded(Outcome rewarded) {
        // Both switches are written on each call so that nothing stays from the previous outcome;
        // Fail is the case where both are false.
        ads.answerAtOnce = rewarded == Outcome::Success;
        ads.faults = rewarded == Outcome::Throw;
    }
    void ScriptInterstitial(Outcome shown) {
        // Shares the fault switch with rewarded adverts, so the last script call decides for both
        // kinds whether a show throws.
        ads.interstitialShown = shown == Outcome::Success;
        ads.faults = shown == Outcome::Throw;
    }

    qb::test::TestBackend backend;
    ScriptedAds ads;
    ScriptedWall tapjoy, fyber;
    std::vector<std::string> flyTexts;
    qb::ListenerId flyListener = 0;
};

TEST_F(GameManagerAdsTest, RewardedAdvertPathsCloseTheOverlayAndAnswerOnce) {
    // Expected by each test of this fixture: the backend's user record has no IronSource keys. It
    // has no bearing on the scripted adverts.
    world.ExpectError("IronSource: khởi tạo thất bại: the user record carries no IronSource keys");
    world.ExpectError("GameManager: the rewarded advert failed: advert network down");
    struct Case {
        const char* name;
        bool available;
        Outcome outcome;
        const char* reason;
        bool answer;
        const char* line;  // info unless `error`
        bool error;
        bool flyText;
    };
    // A fault ends for the player just like a failure, with false and the fly text; only the log
    // line and its level differ. Success shows no text.
    const Case cases[] = {
        {"shown", true, Outcome::Success, "Shop Free Coin", true, "Get Normal ads for Shop Free Coin successfully",
         false, false},
        {"failed", true, Outcome::Fail, "Double Reward", false, "Get Normal ads for Double Reward failed", false, true},
        {"faulting", true, Outcome::Throw, "Revive Ads", false, "the rewarded advert failed: advert network down", true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        ads.available = c.available;
        ScriptRewarded(c.outcome);
        qb::Task<bool> shown = game->ShowAdsReward(RewardAdsPosition::Normal, c.reason);
        // One frame is enough to open the overlay and too few for the advert to answer.
        world.Step();
        EXPECT_TRUE(Showing(kLoading)) << "the overlay is up while the advert runs";
        EXPECT_EQ(Await(shown), c.answer);
        EXPECT_TRUE(world.log.Contains(c.error ? LogLevel::Error : LogLevel::Info, c.line));
        EXPECT_EQ(Recorded(kLoading).opened, 1);
        // One opening and one hiding: a path that closed the overlay twice would fail here even
        // though it ends up closed.
        EXPECT_EQ(Recorded(kLoading).hidden, 1);
        EXPECT_FALSE(Showing(kLoading)) << "closed on every path";
        EXPECT_EQ(flyTexts, c.flyText ? std::vector<std::string>{"No ads available! Please try again later"}
                                      : std::vector<std::string>{});
        EXPECT_EQ(backend.RequestCount(kInfo), 0) << "a Normal reward refreshes nothing";
        EXPECT_EQ(Recorded(kNotice).opened, 0);
    }
}

TEST_F(GameManagerAdsTest, NoRewardedAdvertOpensTheNoticeWithoutTheOverlay) {
    world.ExpectError("IronSource: khởi tạo thất bại: the user record carries no IronSource keys");
    ads.available = false;
    qb::Task<bool> shown = game->ShowAdsReward(RewardAdsPosition::Shop, "Shop Free Diamond");
    EXPECT_FALSE(Await(shown));
    // Availability is asked before anything is shown, so neither the network nor the overlay is
    // touched.
    EXPECT_EQ(ads.shows, 0);
    EXPECT_EQ(Recorded(kLoading).opened, 0);
    const auto& notice = Recorded(kNotice);
    ASSERT_EQ(notice.opened, 1);
    // The size is asserted before the element is read. The cast needs the exact type and throws if
    // the message was passed as a plain character pointer.
    ASSERT_EQ(notice.parameters[0].size(), 1u);
    EXPECT_EQ(std::any_cast<std::string>(notice.parameters[0][0]), "No reward ads available! Please try again later.");
}

TEST_F(GameManagerAdsTest, AConfirmedShopRewardRefreshesTheUserBeforeTheOverlayCloses) {
    world.ExpectError("IronSource: khởi tạo thất bại: the user record carries no IronSource keys");
    // The backend receives the request but keeps its answer back until Release, which freezes the
    // flow between the reward and the refresh.
    backend.Script(kInfo, {.hold = true});
    qb::Task<bool> shown = game->ShowAdsReward(RewardAdsPosition::Shop, "Shop Free Diamond");
    // A held request means the advert has already been confirmed and the user refresh is under
    // way.
    ASSERT_TRUE(StepUntil([this] { return backend.HeldCount() == 1; }));
    // Extra frames show that the task really waits for the answer and was not merely one frame
    // short of ending.
    world.StepFrames(5);
    EXPECT_FALSE(shown.IsCompleted());
    EXPECT_TRUE(Showing(kLoading)) << "the overlay waits for the refresh";
    backend.Release();
    EXPECT_TRUE(Await(shown));
    EXPECT_FALSE(Showing(kLoading));
    EXPECT_TRUE(world.log.Contains(LogLevel::Info, "Get Shop ads for Shop Free Diamond successfully"));
}

TEST_F(GameManagerAdsTest, RemoveAdsSkipsNormalRewardsAndInterstitialsButNotTheShop) {
    world.ExpectError("IronSource: khởi tạo thất bại: the user record carries no IronSource keys");
    GameSave::I()->SetIsRemoveAds(true);
    qb::Task<bool> normal = game->ShowAdsReward(RewardAdsPosition::Normal, "Revive Ads");
    // No frame is stepped before this check, so the task must have completed inside the call; the
    // result is read only if it did.
    EXPECT_TRUE(normal.IsCompleted() && normal.Result()) << "true at once";
    EXPECT_EQ(ads.shows, 0);

    qb::Task<void> interstitial = game->ShowInterstitialAds();
    Await(interstitial);
    EXPECT_EQ(ads.interstitials, 0);
    EXPECT_EQ(Recorded(kLoading).opened, 0);

    qb::Task<bool> shop = game->ShowAdsReward(RewardAdsPosition::Shop, "Shop Free Diamond");
    EXPECT_TRUE(Await(shop));
    // The counter was still 0 after the two skipped adverts, so this one show belongs to the shop.
    // Its single user request shows that the refresh applies with adverts removed too.
    EXPECT_EQ(ads.shows, 1);
    EXPECT_EQ(backend.RequestCount(kInfo), 1);
}

TEST_F(GameManagerAdsTest, InterstitialPathsCloseTheOverlay) {
    world.ExpectError("IronSource: khởi tạo thất bại: the user record carries no IronSource keys");
    world.ExpectError("GameManager: the interstitial advert failed: advert network down");
    struct Case {
        Outcome outcome;
        LogLevel level;
        const char* line;
        bool flyText;
    };
    // The task carries no value, so the log line and the fly text are what tell the three outcomes
    // apart.
    const Case cases[] = {
        {Outcome::Success, LogLevel::Info, "Show interstitial ads successfully", false},
        {Outcome::Fail, LogLevel::Info, "Show interstitial ads failed", true},
        {Outcome::Throw, LogLevel::Error, "the interstitial advert failed: advert network down", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Reset();
        ScriptInterstitial(c.outcome);
        qb::Task<void> shown = game->ShowInterstitialAds();
        Await(shown);
        EXPECT_TRUE(world.log.Contains(c.level, c.line));
        EXPECT_EQ(Recorded(kLoading).opened, 1);
        EXPECT_FALSE(Showing(kLoading));
        EXPECT_EQ(flyTexts.size(), c.flyText ? 1u : 0u);
    }
}

TEST_F(GameManagerAdsTest, OfferWallsRefreshTheUserOnlyWhenShown) {
    world.ExpectError("IronSource: khởi tạo thất bại: the user record carries no IronSource keys");
    world.ExpectError("GameManager: the Fyber offer wall failed: offer wall down");
    struct Case {
        bool fyberWall;
        Outcome outcome;
        bool answer;
        const char* line;
    };
    // The throwing wall leaves two lines, the error expected above and the same "failed" info line
    // as an ordinary refusal. The user is fetched again only after a success, when the balance may
    // have changed.
    const Case cases[] = {
        {false, Outcome::Success, true, "Show TapJoy successfully"},
        {false, Outcome::Fail, false, "Show TapJoy failed"},
        {true, Outcome::Success, true, "Show Fyber successfully"},
        {true, Outcome::Throw, false, "Show Fyber failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Reset();
        (c.fyberWall ? fyber : tapjoy).outcome = c.outcome;
        qb::Task<bool> shown = c.fyberWall ? game->ShowFyber() : game->ShowTapJoy();
        EXPECT_EQ(Await(shown), c.answer);
        EXPECT_TRUE(world.log.Contains(LogLevel::Info, c.line));
        EXPECT_EQ(backend.RequestCount(kInfo), c.answer ? 1 : 0);
        EXPECT_EQ(Recorded(kLoading).hidden, 1);
        EXPECT_FALSE(Showing(kLoading));
    }
    // HasFyber follows the wall's own answer in both directions.
    fyber.has = false;
    EXPECT_FALSE(game->HasFyber());
    fyber.has = true;
    EXPECT_TRUE(game->HasFyber());
    // The scripted Tapjoy wall does report offers, so the user's missing key is enough to turn the
    // answer to false.
    EXPECT_FALSE(game->HasTapJoy()) << "the backend user carries no Tapjoy key";
}

TEST_F(GameManagerAdsTest, WithoutAnAdvertNetworkTheFailureBranchRuns) {
    world.ExpectError("IronSource: khởi tạo thất bại: the user record carries no IronSource keys");
    // Handled like a network with no video ready: the answer is false, the notice opens and the
    // overlay stays away.
    korvex::KorvexSupport::SetKorvexAds(nullptr);
    qb::Task<bool> shown = game->ShowAdsReward(RewardAdsPosition::Normal, "Double Reward");
    EXPECT_FALSE(Await(shown));
    EXPECT_EQ(Recorded(kNotice).opened, 1);
    EXPECT_EQ(Recorded(kLoading).opened, 0);

    // Asks for a notice while one is still open; the second request opens nothing, so the count
    // stays at 1.
    game->TestNotify();
    world.StepFrames(2);
    EXPECT_EQ(Recorded(kNotice).opened, 1) << "the notice is unique and still open";
}

TEST_F(GameManagerAdsTest, TheGamesOwnOverlayAndNoticeOpenAndClose) {
    world.ExpectError("IronSource: khởi tạo thất bại: the user record carries no IronSource keys");
    // Puts the loaded theme back in place of the recording screens, so the dialogs that open are
    // the game's own classes.
    game->uiTheme = std::make_shared<const UITheme>(UITheme::Load());
    ScriptRewarded(Outcome::Fail);
    qb::Task<bool> failed = game->ShowAdsReward(RewardAdsPosition::Normal, "Double Reward");
    world.Step();
    // The cast checks the class as well as the identifier: another screen under the same name
    // would give null.
    auto* overlay = dynamic_cast<LoadingDialog*>(CanvasManager::IsSpecificUIShown("LoadingDialog"));
    EXPECT_NE(overlay, nullptr) << "the game's loading overlay is up";
    EXPECT_FALSE(Await(failed));
    // Await steps two more frames after the task ends, which gives the overlay time to finish
    // hiding before this check.
    EXPECT_EQ(CanvasManager::IsSpecificUIShown("LoadingDialog"), nullptr);

    ads.available = false;
    qb::Task<bool> none = game->ShowAdsReward(RewardAdsPosition::Normal, "Double Reward");
    EXPECT_FALSE(Await(none));
    auto* notice = dynamic_cast<NotifyDialog*>(CanvasManager::IsSpecificUIShown("NotifyDialog"));
    ASSERT_NE(notice, nullptr);
    // Asserted before use, so a template that leaves the text unbound fails here and does not
    // crash on the next line.
    ASSERT_TRUE(notice->notifyText);
    EXPECT_EQ(notice->notifyText->GetText(), "No reward ads available! Please try again later.");
}

}  // namespace
}  // namespace quorble::test

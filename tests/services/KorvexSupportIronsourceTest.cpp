// The IronSource adapter over the advert network: its start-up, the initialisation over the user record's key
// sets, the reload check on the unscaled clock, the banner's sequences, the network's events mapped onto the
// flows end to end (through the offline backend's reward record), the notification hooks, the pause, and
// ShowHideAds.
#include "services/KorvexSupportIronsource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServicesTest.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/json/Json.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "services/DataSave.h"
#include "services/FakeServer.h"
#include "services/KorvexLoginSupport.h"
#include "services/KorvexSupport.h"
#include "services/ShowHideAds.h"

namespace korvex::test {
namespace {

using qb::AdEvent;
using qb::AdNetwork;
using qb::AdShowOutcome;
using qb::AdUnit;
using qb::LogLevel;

// Runs the adapter against a simulated advert network whose timings are short and whose show
// outcome is fixed by giving one outcome the whole share. Each fixture test starts the SDK,
// installs the adapter and sets the network up; a login then delivers the user record whose keys
// initialise the network. Stepping the world moves loads, videos and events forward, so a test
// acts, steps past the configured delay, then checks. Adapter hooks, the banner position and the
// network's settings are static or shared, which is why tests set or clear them explicitly.
qb::AdNetworkSettings Quick(AdShowOutcome rewarded = AdShowOutcome::Watched) {
    qb::AdNetworkSettings s;
    s.initSeconds = 0.2f;
    s.loadSecondsMin = s.loadSecondsMax = 0.5f;
    s.rewardedSeconds = 1;
    s.interstitialSeconds = 1;
    s.rewardAfterCloseSeconds = 0.5f;
    s.placement.rewardAmount = 7;
    s.rewarded = {0, 0, 0, 0};
    if (rewarded == AdShowOutcome::Watched) s.rewarded.watched = 1;
    if (rewarded == AdShowOutcome::ClosedBeforeReward) s.rewarded.closedBeforeReward = 1;
    if (rewarded == AdShowOutcome::RewardAfterClose) s.rewarded.rewardAfterClose = 1;
    if (rewarded == AdShowOutcome::Failed) s.rewarded.failed = 1;
    return s;
}

// An empty text stands for a key that is not set; the member itself is still present in the
// record.
qb::Json Keys(const char* appId, const char* reward, const char* interstitial, const char* banner) {
    return qb::Json{{"appId", appId}, {"reward", reward}, {"interstitial", interstitial}, {"banner", banner}};
}

class IronsourceTest : public ServicesTest {
protected:
    IronsourceTest() {
        StartSdk();
        KorvexSupportIronsource::InitializeOnLoad();
        AdNetwork::SetSettings(Quick());
    }
    ~IronsourceTest() override {
        // The hook is static and outlives the test, while the lambda a test stores in it captures
        // that test's locals by reference. Left in place, it would be called with dangling
        // references.
        KorvexSupportIronsource::onInitializationCompleted = nullptr;
        // The last banner position is static too. Putting the zero value back keeps one test's
        // banner from deciding whether the next one counts as moved.
        KorvexSupportIronsource::bannerPosition = static_cast<KorvexBannerPosition>(0);
    }
    // Dereferences without a check, so call it only while the adapter's object exists; Instance()
    // is null once that object has been destroyed.
    KorvexSupportIronsource& Ads() { return *KorvexSupportIronsource::Instance(); }

    // Logs in online with these IronSource keys (none: the record carries no "ironSource").
    void LoginWith(const qb::Json* keys) {
        // The member has to be in the backend's record before the login, because the login is what
        // brings the keys to the adapter.
        if (keys) backend.SetUserMember("ironSource", *keys);
        LoginOnline();
    }
    // Logged in on the offline backend with its advert side: stand-in keys, rewards recorded by the network.
    void LoginOffline() {
        Configure(true);
        config.isFakeServerAds = true;
        // Hands the changed config over before the login, so that the advert side of the offline
        // backend is on when the user record is made.
        KorvexConfig::SetInstance(config);
        // An ASSERT in a helper returns from the helper only. The calling test records the failure
        // and carries on.
        ASSERT_TRUE(Await(KorvexSupport::LoginAsync()).isSuccess);
        ASSERT_TRUE(Ads().isInit);
    }
    void Seconds(float seconds) { world.StepSeconds(seconds, 0.05f); }
};

TEST_F(IronsourceTest, StartUpInstallsOneAdapterThatListensForTheInitialisationWhileEnabled) {
    KorvexLoginSupport::SetAdMode(AdMode::Admob);
    KorvexSupportIronsource* first = KorvexSupportIronsource::Instance();
    // A second start-up call must keep the first adapter: a second one would handle every network
    // event again.
    KorvexSupportIronsource::InitializeOnLoad();
    EXPECT_EQ(KorvexSupportIronsource::Instance(), first) << "once per engine";
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().Name(), KorvexSupportIronsource::kObjectName);
    EXPECT_EQ(&KorvexSupport::korvexAds(), static_cast<IKorvexAds*>(first));
    EXPECT_EQ(AdNetwork::HandlerCount(AdEvent::InitializationCompleted), 1u);
    // Disabling takes the handler off and enabling puts one back. The counts 1, 0, 1 show that the
    // pair is balanced and handlers do not pile up.
    first->SetEnabled(false);
    EXPECT_EQ(AdNetwork::HandlerCount(AdEvent::InitializationCompleted), 0u);
    first->SetEnabled(true);
    EXPECT_EQ(AdNetwork::HandlerCount(AdEvent::InitializationCompleted), 1u);

    qb::Destroy(first->gameObject());
    // The destruction is given a frame to take effect before the instance is read.
    world.Step();
    EXPECT_EQ(KorvexSupportIronsource::Instance(), nullptr);
    EXPECT_FALSE(KorvexSupport::IsRewardedVideoAvailable()) << "the facade holds the absent provider again";
}

// Uses a bare world instead of the fixture, so the mode can be set before the adapter's first
// start-up in this world.
TEST(IronsourceAdModeTest, StartUpReportsIronSourceAsTheAdvertMode) {
    qb::test::TestWorld world;
    // Starting from another mode makes the check below meaningful: IronSource can then come only
    // from the start-up call.
    KorvexLoginSupport::SetAdMode(AdMode::Admob);
    KorvexSupportIronsource::InitializeOnLoad();
    EXPECT_EQ(KorvexLoginSupport::adMode(), AdMode::IronSource);
    KorvexLoginSupport::Reset();
    // No fixture cleans up here. The facade still points at the adapter, which lives in the local
    // world, so it has to let go before that world is destroyed.
    KorvexSupport::SetKorvexAds(nullptr);
}

struct InitCase {
    const char* name;
    bool hasKeys;
    const char *appId, *reward, *interstitial, *banner;
    bool initialised;
    // The network calls expected, in order, including one that the network rejects.
    std::vector<qb::AdInitCall> calls;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// InitCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const InitCase& c, std::ostream* os) { *os << c.name; }

class IronsourceInitTest : public IronsourceTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(IronsourceInitTest, TheLoginInitialisesTheNetworkWithTheRecordsKeys) {
    // Both messages are announced for every row, though a row logs one of them at most. A row that
    // initialises is still held to no errors by the count further down.
    world.ExpectError("IronSource: khởi tạo thất bại: the user record carries no IronSource keys");
    world.ExpectError("IronSource: khởi tạo thất bại: the advert network needs an app key");
    const InitCase& c = GetParam();
    const qb::Json keys = Keys(c.appId, c.reward, c.interstitial, c.banner);
    LoginWith(c.hasKeys ? &keys : nullptr);
    KorvexSupportIronsource& ads = Ads();
    EXPECT_EQ(ads.isInit, c.initialised);
    // Stops here on a different size, so the loop cannot index past the recorded calls.
    ASSERT_EQ(AdNetwork::InitCalls().size(), c.calls.size());
    for (std::size_t i = 0; i < c.calls.size(); ++i) {
        EXPECT_EQ(AdNetwork::InitCalls()[i].appKey, c.calls[i].appKey) << i;
        EXPECT_EQ(AdNetwork::InitCalls()[i].units, c.calls[i].units) << i;
    }
    // Holds for the row without keys as well, so the user id does not depend on a successful
    // initialisation.
    EXPECT_EQ(AdNetwork::UserId(), "ads-test-id") << "set before the keys are read";
    if (c.initialised) {
        EXPECT_TRUE(AdNetwork::IsManualLoadRewardedVideo());
        EXPECT_EQ(AdNetwork::LoadRequests(AdUnit::Interstitial), 1);
        // The advert handlers are added after a successful initialisation, and once: a second
        // handler would process one reward twice.
        EXPECT_EQ(AdNetwork::HandlerCount(AdEvent::RewardedRewarded), 1u);
        EXPECT_EQ(world.log.Count(LogLevel::Error), 0);
    } else {
        EXPECT_TRUE(world.log.Contains(LogLevel::Error, "IronSource: khởi tạo thất bại"));
        EXPECT_EQ(AdNetwork::HandlerCount(AdEvent::RewardedRewarded), 0u) << "no handlers without an initialisation";
        EXPECT_EQ(AdNetwork::LoadRequests(AdUnit::Interstitial), 0);
    }
}

const std::vector<AdUnit> kAll = {AdUnit::RewardedVideo, AdUnit::Interstitial, AdUnit::Banner};

// With an app key, one call covers all three units and the unit keys are not used for it. With an
// empty app key, each unit is initialised with its own key in the order rewarded, interstitial,
// banner. In the last row "r" is accepted, the empty interstitial key then throws, the banner is
// not attempted, and the adapter counts as not initialised although one call went through. The
// names must be unique and alphanumeric, since GoogleTest builds test names from them.
INSTANTIATE_TEST_SUITE_P(
    KeySets, IronsourceInitTest,
    ::testing::Values(
        InitCase{"OneAppKey", true, "app", "r", "i", "b", true, {{"app", kAll}}},
        InitCase{"ThreeUnitKeysInOrder",
                 true,
                 "",
                 "r",
                 "i",
                 "b",
                 true,
                 {{"r", {AdUnit::RewardedVideo}}, {"i", {AdUnit::Interstitial}}, {"b", {AdUnit::Banner}}}},
        InitCase{"NoKeys", false, "", "", "", "", false, {}},
        InitCase{"ANetworkInitThatThrows", true, "", "r", "", "b", false, {{"r", {AdUnit::RewardedVideo}}}}),
    [](const ::testing::TestParamInfo<InitCase>& info) { return std::string(info.param.name); });

// Three logins: without keys it fails and leaves the way open, with keys it initialises, and with
// the same keys again it does nothing. The single BannerLoaded handler shows that the third login
// did not subscribe a second time.
TEST_F(IronsourceTest, OnlyTheFirstSuccessfulInitialisationCountsAndAFailedOneIsTriedAgain) {
    world.ExpectError("IronSource: khởi tạo thất bại: the user record carries no IronSource keys");
    LoginWith(nullptr);
    EXPECT_FALSE(Ads().isInit);
    const qb::Json keys = Keys("app", "r", "i", "b");
    LoginWith(&keys);
    EXPECT_TRUE(Ads().isInit) << "the next login tries again";
    LoginWith(&keys);
    EXPECT_EQ(AdNetwork::InitCalls().size(), 1u) << "no second initialisation";
    EXPECT_EQ(AdNetwork::HandlerCount(AdEvent::BannerLoaded), 1u);
}

TEST_F(IronsourceTest, TheReloadCheckCountsRealTimeAndRunsTheFrameAfterItReachesFiveSeconds) {
    const qb::Json keys = Keys("app", "r", "i", "b");
    LoginWith(&keys);
    KorvexSupportIronsource& ads = Ads();
    // One second covers the 0.2 s initialisation and the 0.5 s load that follows it.
    Seconds(1.0f);  // initialised, the interstitial ready
    ASSERT_TRUE(KorvexSupportIronsource::IsInterstitialReady());
    qb::Time::SetTimeScale(0);  // the game stands still; the check does not
    // Sets the counter just under the limit. The frame compares before it adds: it sees 4.99, does
    // not check, and ends at 4.99 + 0.02 = 5.01.
    ads._timeCur = 4.99f;
    world.Step(0.02f);
    EXPECT_FLOAT_EQ(ads._timeCur, 5.01f);
    EXPECT_EQ(AdNetwork::LoadRequests(AdUnit::RewardedVideo), 0);
    world.Step(0.02f);
    // This frame finds 5.01, runs the check and leaves exactly 0, so neither the excess of 0.01
    // nor the frame's own 0.02 is carried over.
    EXPECT_EQ(ads._timeCur, 0.0f);
    EXPECT_EQ(AdNetwork::LoadRequests(AdUnit::RewardedVideo), 1) << "none available: one requested";
    EXPECT_EQ(AdNetwork::LoadRequests(AdUnit::Interstitial), 1) << "the ready one is not asked for again";

    // The time scale is still 0, so the rewarded video's 0.5 s load also has to finish on unscaled
    // time.
    world.StepSeconds(5.0f, 0.5f);
    EXPECT_TRUE(KorvexSupport::IsRewardedVideoAvailable());
    // The time scale is global state and is put back for the code that runs after this.
    qb::Time::SetTimeScale(1);
}

TEST_F(IronsourceTest, TheBannerIsRequestedShownAgainOrMovedAsThePartsSequencesSay) {
    world.ExpectError("IronSource banner: error 509: No fill");
    const qb::Json keys = Keys("app", "r", "i", "b");
    LoginWith(&keys);
    KorvexSupportIronsource& ads = Ads();

    // Twice before it has loaded: two requests at the bottom, nothing destroyed.
    KorvexSupport::ShowBanner(KorvexBannerPosition::BOTTOM);
    KorvexSupport::ShowBanner(KorvexBannerPosition::BOTTOM);
    EXPECT_EQ(AdNetwork::LoadRequests(AdUnit::Banner), 2);
    EXPECT_EQ(KorvexSupportIronsource::bannerPosition, KorvexBannerPosition::BOTTOM);
    Seconds(1.0f);
    EXPECT_TRUE(KorvexSupport::IsLoadBanner());
    EXPECT_TRUE(KorvexSupport::IsBannerDisplay());
    // The network has its own position numbers: 2 goes with BOTTOM, and 1 with TOP further down.
    EXPECT_EQ(AdNetwork::Banner().position, 2);

    // Hidden, then asked for at the same place: shown again without a request.
    KorvexSupport::HideBanner();
    EXPECT_FALSE(KorvexSupport::IsBannerDisplay());
    EXPECT_FALSE(AdNetwork::Banner().displayed);
    // Same place and still loaded, so the adapter displays the hidden banner and the request count
    // stays at 2.
    KorvexSupport::ShowBanner(KorvexBannerPosition::BOTTOM);
    EXPECT_TRUE(AdNetwork::Banner().displayed);
    EXPECT_TRUE(KorvexSupport::IsBannerDisplay());
    EXPECT_EQ(AdNetwork::LoadRequests(AdUnit::Banner), 2);

    // Elsewhere: the loaded banner is destroyed and one is requested at the top. The destroyed banner is no
    // longer counted loaded, so asking again before the new one has loaded requests it anew.
    KorvexSupport::ShowBanner(KorvexBannerPosition::TOP);
    EXPECT_EQ(AdNetwork::LoadRequests(AdUnit::Banner), 3);
    EXPECT_FALSE(KorvexSupport::IsLoadBanner());
    EXPECT_FALSE(KorvexSupport::IsBannerDisplay());
    KorvexSupport::ShowBanner(KorvexBannerPosition::TOP);
    EXPECT_EQ(AdNetwork::LoadRequests(AdUnit::Banner), 4) << "not a display of a banner that is gone";
    Seconds(1.0f);
    EXPECT_TRUE(KorvexSupport::IsBannerDisplay());
    EXPECT_EQ(AdNetwork::Banner().position, 1);

    // The advertiser's page closed: nothing counts loaded.
    std::vector<std::string> hooks;
    ads.bannerOnAdClickedEvent = [&] { hooks.push_back("clicked"); };
    ads.bannerOnAdScreenPresentedEvent = [&] { hooks.push_back("presented"); };
    // Reads the adapter's state from inside the hook. "dismissed" is recorded only if the adapter
    // has already cleared its loaded flag, which proves that its own handling runs before the
    // hook.
    ads.bannerOnAdScreenDismissedEvent = [&] {
        hooks.push_back(KorvexSupport::IsLoadBanner() ? "loaded" : "dismissed");
    };
    ASSERT_TRUE(AdNetwork::ClickBanner());
    // A frame after each action lets the network's events reach the adapter before the next
    // action.
    world.Step();
    ASSERT_TRUE(AdNetwork::CloseBannerScreen());
    world.Step();
    EXPECT_EQ(hooks, (std::vector<std::string>{"clicked", "presented", "dismissed"})) << "each after the adapter's own";
    EXPECT_FALSE(KorvexSupport::IsBannerDisplay());
    EXPECT_TRUE(world.log.Contains(LogLevel::Info, "BannerOnAdScreenDismissedEvent"));

    // A load that fails: the error is logged and nothing is displayed.
    qb::AdNetworkSettings none = Quick();
    // With a fill rate of 0 the network has no advert to give, so the next load fails.
    none.fillRate = 0;
    AdNetwork::SetSettings(none);
    // The place is the same as before, but the dismissal cleared the loaded state. This is
    // therefore a new request, not a display of the old banner, and it can fail.
    KorvexSupport::ShowBanner(KorvexBannerPosition::TOP);
    Seconds(1.0f);
    EXPECT_TRUE(world.log.Contains(LogLevel::Info, "BannerOnAdLoadFailedEvent"));
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "IronSource banner: error 509: No fill"));
    EXPECT_FALSE(KorvexSupport::IsBannerDisplay());
}

TEST_F(IronsourceTest, ABannerAskedForBeforeTheNetworkIsInitialisedLoadsOnceItIs) {
    KorvexSupport::ShowBanner(KorvexBannerPosition::BOTTOM);  // before the login
    // Far longer than the 0.5 s load, so it is the absent initialisation that holds the banner
    // back, not a lack of time.
    Seconds(2.0f);
    EXPECT_FALSE(KorvexSupport::IsLoadBanner());
    const qb::Json keys = Keys("app", "r", "i", "b");
    LoginWith(&keys);
    // No second ShowBanner is made: the earlier request is kept and completes after 0.2 s of
    // initialisation and 0.5 s of loading.
    Seconds(1.0f);
    EXPECT_TRUE(KorvexSupport::IsLoadBanner());
    EXPECT_TRUE(AdNetwork::Banner().displayed);
}

// ---- the events end to end: the network plays the video, the offline backend confirms what it recorded

struct RewardedCase {
    AdShowOutcome outcome;
    RewardAdsPosition position;
    bool success;
    int money;         // the balance gained
    const char* line;  // a log line of the way it went
};

TEST_F(IronsourceTest, ARewardedVideosEventsDecideItsResultThroughTheOfflineBackend) {
    LoginOffline();
    KorvexUser& user = *KorvexSupport::GetUser();
    // The 7 is the placement's reward amount from Quick. A Normal video succeeds without changing
    // the balance, while a Shop video pays. In the late case the reward arrives 0.5 s after the
    // close, so a close alone must not settle the result: the adapter has to leave time for a
    // reward before it reports a failure.
    const std::vector<RewardedCase> cases = {
        {AdShowOutcome::Watched, RewardAdsPosition::Shop, true, 7, "RewardedVideoOnAdRewardedEvent"},
        {AdShowOutcome::Watched, RewardAdsPosition::Normal, true, 0, "RewardedVideoOnAdClosedEvent"},
        {AdShowOutcome::ClosedBeforeReward, RewardAdsPosition::Shop, false, 0, "closed without a reward"},
        {AdShowOutcome::RewardAfterClose, RewardAdsPosition::Shop, true, 7, "RewardedVideoOnAdRewardedEvent"},
        {AdShowOutcome::Failed, RewardAdsPosition::Shop, false, 0, "RewardedVideoOnAdShowFailedEvent"},
    };
    for (const RewardedCase& c : cases) {
        SCOPED_TRACE(std::string(qb::ToString(c.outcome)) + " " + ToString(c.position));
        // The outcome is set before the video is loaded and shown, so each pass plays out in its
        // own way.
        AdNetwork::SetSettings(Quick(c.outcome));
        // Requests the video directly instead of waiting for the five-second reload check.
        AdNetwork::LoadRewardedVideo();
        ASSERT_TRUE(qb::test::StepUntil(
            world, [] { return KorvexSupport::IsRewardedVideoAvailable(); }, 0.05f));
        // Cleared once the video is ready, so the line looked for below must come from this show.
        world.log.Clear();
        // The user record lives through all the passes and its balance grows, so each pass
        // compares against its own starting value.
        const int before = user.Money();
        std::vector<std::string> hooks;
        // Set anew in each pass because the lambdas capture that pass's own vector.
        Ads().rewardedVideoOnAdOpenedEvent = [&] { hooks.push_back("opened"); };
        Ads().rewardedVideoOnAdClosedEvent = [&] { hooks.push_back("closed"); };

        qb::Task<KorvexResutlAds> shown = KorvexSupport::ShowVideoRewardAsync(c.position);
        EXPECT_EQ(Await(shown, 0.1f).isSuccess, c.success);
        EXPECT_EQ(user.Money() - before, c.money);
        EXPECT_TRUE(world.log.Contains(LogLevel::Info, c.line));
        EXPECT_EQ(FakeServer::Instance().RecordedRewardCount(), 0u) << "every recorded reward confirmed once";
        if (c.outcome != AdShowOutcome::Failed) {
            EXPECT_EQ(hooks, (std::vector<std::string>{"opened", "closed"}));
        }
        // Longer than the 0.5 s by which a reward can trail the close, so a second payment would
        // show up here.
        Seconds(3.0f);  // nothing comes after the result
        EXPECT_EQ(user.Money() - before, c.money);
    }
    EXPECT_EQ(world.log.Count(LogLevel::Error), 0);
}

TEST_F(IronsourceTest, WithoutAVideoARewardedShowFailsAtOnceAndAnInterstitialAnswersTrue) {
    LoginOffline();
    // The login leaves no rewarded video loaded, and none is requested here. The task must end
    // with a failure instead of waiting for one.
    qb::Task<KorvexResutlAds> rewarded = KorvexSupport::ShowVideoRewardAsync(RewardAdsPosition::Normal);
    EXPECT_FALSE(Await(rewarded, 0.05f).isSuccess);
    EXPECT_TRUE(world.log.Contains(LogLevel::Info, "không có video"));
    EXPECT_TRUE(AdNetwork::Shows().empty());

    qb::AdNetworkSettings slow = Quick();
    // Any load requested from here on takes 60 s, so it cannot be ready for the call below.
    slow.loadSecondsMin = slow.loadSecondsMax = 60;
    AdNetwork::SetSettings(slow);
    // Not awaited, because the task must already be complete when the call returns. Its true means
    // that the caller may go on, not that an advert was shown.
    qb::Task<bool> interstitial = KorvexSupport::ShowInterstitialAdAsync();
    EXPECT_TRUE(interstitial.IsCompleted()) << "answered inside the call";
    EXPECT_TRUE(interstitial.Result());
    EXPECT_TRUE(world.log.Contains(LogLevel::Info, "Không có video"));
}

TEST_F(IronsourceTest, AnInterstitialAnswersAtItsShowAndFalseWhenTheShowFails) {
    LoginOffline();
    int closed = 0;
    // A static hook holding a reference to a local, so it is cleared again at the end of the test.
    KorvexSupportIronsource::interstitialOnAdClosedEvent = [&] { ++closed; };
    for (AdShowOutcome outcome : {AdShowOutcome::Watched, AdShowOutcome::Failed}) {
        qb::AdNetworkSettings s = Quick();
        // The first share is the watched outcome and the last the failed one; one of them gets 1,
        // which makes the result certain.
        s.interstitial = {outcome == AdShowOutcome::Watched ? 1.0f : 0.0f, 0, 0,
                          outcome == AdShowOutcome::Failed ? 1.0f : 0.0f};
        AdNetwork::SetSettings(s);
        AdNetwork::LoadInterstitial();
        ASSERT_TRUE(qb::test::StepUntil(
            world, [] { return KorvexSupportIronsource::IsInterstitialReady(); }, 0.05f));
        qb::Task<bool> shown = KorvexSupport::ShowInterstitialAdAsync();
        // The answer comes when the show succeeds or fails, not when the advert closes. A caller
        // that must wait for the screen to be free needs the closed hook.
        EXPECT_EQ(Await(shown), outcome == AdShowOutcome::Watched);
        EXPECT_TRUE(AdNetwork::IsShowing() == (outcome == AdShowOutcome::Watched)) << "true while still on screen";
        // Outlasts the 1 s interstitial, so it has closed before the next pass loads another.
        Seconds(1.5f);
    }
    // Two shows but one close: the failed show raises no closed event.
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(world.log.Contains(LogLevel::Info, "InterstitialOnAdShowSucceededEvent"));
    EXPECT_TRUE(world.log.Contains(LogLevel::Info, "InterstitialOnAdShowFailedEvent"));
    KorvexSupportIronsource::interstitialOnAdClosedEvent = nullptr;
}

TEST_F(IronsourceTest, TheInitialisationHookAndThePauseReachTheirEnds) {
    int completed = 0;
    // Set before the login, since the network reports completion 0.2 s after the login has started
    // it.
    KorvexSupportIronsource::onInitializationCompleted = [&] { ++completed; };
    const qb::Json keys = Keys("app", "r", "i", "b");
    LoginWith(&keys);
    Seconds(0.5f);
    EXPECT_EQ(completed, 1);
    // The pause travels from the engine through to the network, and resuming has to undo it.
    world.engine.SendPause(true);
    EXPECT_TRUE(AdNetwork::IsPaused());
    world.engine.SendPause(false);
    EXPECT_FALSE(AdNetwork::IsPaused());
}

// ---- ShowHideAds

TEST_F(IronsourceTest, ShowHideAdsWaitsForAUserRecordAndKeepsTheButtonOnlyWithAdvertKeys) {
    world.ExpectError("IronSource: khởi tạo thất bại: the user record carries no IronSource keys");
    qb::GameObject& withKeys = qb::GameObject::Create("AdsButton");
    withKeys.AddComponent<ShowHideAds>();
    world.StepFrames(5);
    EXPECT_TRUE(withKeys.ActiveSelf()) << "no user record yet: it waits";

    LoginWith(nullptr);  // a record without advert keys
    // The record has arrived but has no advert keys, so the waiting component switches its own
    // object off.
    world.StepFrames(2);
    EXPECT_FALSE(withKeys.ActiveSelf());
    withKeys.SetActive(true);  // enabled again, checked again
    world.StepFrames(2);
    EXPECT_FALSE(withKeys.ActiveSelf());

    const qb::Json keys = Keys("app", "r", "i", "b");
    LoginWith(&keys);
    // A hidden button does not come back by itself when keys arrive. Enabling it runs the check
    // again, and this time the record lets it stay.
    withKeys.SetActive(true);
    world.StepFrames(2);
    EXPECT_TRUE(withKeys.ActiveSelf());
}

}  // namespace
}  // namespace korvex::test

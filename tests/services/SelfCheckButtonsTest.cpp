// The services SDK's developer buttons on the offline backend with its advert side, the simulated advert network
// and the simulated offer walls: what each reports in the log and the label, on success and on failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServicesTest.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/notifications/Notifications.h"
#include "platform/offerwall/Fyber.h"
#include "platform/offerwall/OfferWallSimulation.h"
#include "platform/offerwall/Tapjoy.h"
#include "platform/time/WallClock.h"
#include "platform/vendors/Analytics.h"
#include "services/AnalyticsTest.h"
#include "services/KorvexFyberInit.h"
#include "services/KorvexFyberTest.h"
#include "services/KorvexLoginSupport.h"
#include "services/KorvexSupport.h"
#include "services/KorvexSupportIronsource.h"
#include "services/KorvexSupportTapjoy.h"
#include "services/KorvexTapjoyTest.h"
#include "services/KorvexUser.h"
#include "services/LocalNotificationManager.h"
#include "services/Test.h"
#include "services/TestIronsource.h"

namespace korvex::test {
namespace {

using qb::LogLevel;

qb::AdNetworkSettings Quick(float fillRate, bool interstitialFails) {
    qb::AdNetworkSettings s;
    s.fillRate = fillRate;
    if (interstitialFails) s.interstitial = {0, 0, 0, 1};
    s.initSeconds = 0.2f;
    s.loadSecondsMin = s.loadSecondsMax = 0.5f;
    s.rewardedSeconds = 1;
    s.interstitialSeconds = 1;
    s.rewarded = {1, 0, 0, 0};
    return s;
}

class SelfCheckButtonsTest : public ServicesTest {
public:
    SelfCheckButtonsTest() {
        KorvexSupportTapjoy::Reset();
        qb::OfferWallSimulation::SetSettings(qb::OfferWallSettings{});
        Configure(true);
        config.isFakeServerAds = true;
        KorvexConfig::SetInstance(config);
        StartSdk();
    }
    ~SelfCheckButtonsTest() override {
        KorvexSupportTapjoy::Reset();
        KorvexSupportIronsource::bannerPosition = static_cast<KorvexBannerPosition>(0);
    }

    // The advert network, then a first login that starts it; frames until a video is ready (unless none fills).
    void StartAdverts(float fillRate, bool interstitialFails = false) {
        KorvexSupportIronsource::InitializeOnLoad();
        qb::AdNetwork::SetSettings(Quick(fillRate, interstitialFails));
        Login();
        if (fillRate > 0) {
            ASSERT_TRUE(qb::test::StepUntil(
                world, [] { return KorvexSupport::IsRewardedVideoAvailable(); }, 0.1f, 30.0));
        }
    }
    void StartWalls() {
        KorvexSupportTapjoy::InitializeOnLoad();
        KorvexFyberInit::Initialization();
        Login();
        world.StepFrames(6);
    }
    void Login() { ASSERT_TRUE(Await(KorvexSupport::LoginAsync()).isSuccess); }
    // Runs a button's work on frames of 0.1 s until it ends.
    void Run(qb::Task<void> work) { Await(work, 0.1f); }

    TestIronsource buttons;
    KorvexTapjoyTest tapjoy;
    KorvexFyberTest fyber;
};

// The awaited buttons that report by one log line or the other, each case on a fresh SDK.
struct AwaitedCase {
    const char* name;
    void (*setUp)(SelfCheckButtonsTest&);
    qb::Task<void> (*press)(SelfCheckButtonsTest&);
    LogLevel level;
    const char* line;
};

class AwaitedButtonTest : public SelfCheckButtonsTest, public ::testing::WithParamInterface<AwaitedCase> {};

TEST_P(AwaitedButtonTest, LogsItsOutcome) {
    const AwaitedCase& c = GetParam();
    world.AllowErrors();  // the failing cases log their fail lines
    if (c.setUp) c.setUp(*this);
    world.log.Clear();
    Run(c.press(*this));
    EXPECT_TRUE(world.log.Contains(c.level, c.line)) << c.line;
}

const AwaitedCase kAwaitedCases[] = {
    {"TestIronsourceLogin", nullptr, [](SelfCheckButtonsTest& t) { return t.buttons.Login(); }, LogLevel::Info,
     "Đăng nhập thành công"},
    {"TapjoyLogin", nullptr, [](SelfCheckButtonsTest& t) { return t.tapjoy.Login(); }, LogLevel::Info, "Login success"},
    {"InterstitialFilled", [](SelfCheckButtonsTest& t) { t.StartAdverts(1); },
     [](SelfCheckButtonsTest& t) { return t.buttons.ShowInterstitial(); }, LogLevel::Info, "ShowInterstitial success"},
    {"InterstitialFails", [](SelfCheckButtonsTest& t) { t.StartAdverts(1, true); },
     [](SelfCheckButtonsTest& t) { return t.buttons.ShowInterstitial(); }, LogLevel::Error, "ShowInterstitial fail"},
    // The adapter answers true when no interstitial is ready (nothing is shown).
    {"InterstitialNoneReady", [](SelfCheckButtonsTest& t) { t.StartAdverts(0); },
     [](SelfCheckButtonsTest& t) { return t.buttons.ShowInterstitial(); }, LogLevel::Info, "ShowInterstitial success"},
    {"VideoNoFill", [](SelfCheckButtonsTest& t) { t.StartAdverts(0); },
     [](SelfCheckButtonsTest& t) { return t.buttons.ShowISVideo(); }, LogLevel::Info, "Không có phần thưởng"},
    {"TapjoyWallStarted", [](SelfCheckButtonsTest& t) { t.StartWalls(); },
     [](SelfCheckButtonsTest& t) { return t.tapjoy.ShowOfferWall(); }, LogLevel::Info, "ShowOfferWall success"},
    {"TapjoyNoWall", nullptr, [](SelfCheckButtonsTest& t) { return t.tapjoy.ShowOfferWall(); }, LogLevel::Error,
     "ShowOfferWall failed"},
    {"FyberWallStarted", [](SelfCheckButtonsTest& t) { t.StartWalls(); },
     [](SelfCheckButtonsTest& t) { return t.fyber.Show(); }, LogLevel::Info, "Show result: True"},
    {"FyberNoWall", nullptr, [](SelfCheckButtonsTest& t) { return t.fyber.Show(); }, LogLevel::Info,
     "Show result: False"},
};

INSTANTIATE_TEST_SUITE_P(Buttons, AwaitedButtonTest, ::testing::ValuesIn(kAwaitedCases),
                         [](const ::testing::TestParamInfo<AwaitedCase>& info) { return info.param.name; });

TEST_F(SelfCheckButtonsTest, LoginsThatTheBackendRefusesLogTheirFailLines) {
    world.AllowErrors();  // the refused logins log their own errors besides the fail lines
    Configure(false);
    backend.Script("/api/v1/user/login", {.refuse = true});
    Run(buttons.Login());
    Run(tapjoy.Login());
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "Đăng nhập thất bại"));
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "Login failed"));
}

TEST_F(SelfCheckButtonsTest, AWatchedVideoShowsItsResultInTheLabelAndIsHeld) {
    StartAdverts(1);
    Run(buttons.ShowISVideo());
    EXPECT_EQ(buttons.text, "AdResult { isSuccess = True, rewards = [null] }");
    ASSERT_TRUE(buttons.adResutl.has_value());
    EXPECT_TRUE(buttons.adResutl->isSuccess);
}

TEST_F(SelfCheckButtonsTest, GameDataButtonsWriteAndReadTheRecordsText) {
    Login();
    buttons.SetData();
    EXPECT_EQ(buttons.text, "Save Data Success");
    EXPECT_TRUE(world.log.Contains(LogLevel::Info, "Save Data Success"));
    EXPECT_EQ(KorvexSupport::GetUser()->GameData(), "mmmmmmmmmm");
    buttons.text.clear();
    buttons.GetData();
    EXPECT_EQ(buttons.text, "mmmmmmmmmm");
    // Stored: a fresh login reads it back from the store.
    KorvexSupport::GetUser()->SetGameData("other");
    buttons.SetData();
    ASSERT_TRUE(Await(KorvexLoginSupport::LoginAsync()).isSuccess);
    EXPECT_EQ(KorvexSupport::GetUser()->GameData(), "mmmmmmmmmm");
}

TEST_F(SelfCheckButtonsTest, ButtonsThatNeedTheRecordLogAnErrorAndLeaveTheLabelBeforeALogin) {
    world.ExpectError("no user record");
    for (auto press : {&TestIronsource::GetData, &TestIronsource::SetData}) {
        buttons.text = "before";
        (buttons.*press)();
        EXPECT_EQ(buttons.text, "before");
    }
    EXPECT_EQ(world.log.Count(LogLevel::Error, "no user record"), 2);
}

TEST_F(SelfCheckButtonsTest, TheAdvertisingIdentifierGoesInTheLabel) {
    Run(buttons.GetAdsId());
    EXPECT_EQ(buttons.text, "ads-test-id");
    advertisingId.id.clear();
    buttons.text = "before";
    Run(buttons.GetAdsId());
    EXPECT_EQ(buttons.text, "before");
    EXPECT_TRUE(world.log.Contains(LogLevel::Info, "No advertising ID"));
}

TEST_F(SelfCheckButtonsTest, TheBannerShowsAtTheTopAndHides) {
    StartAdverts(1);
    buttons.ShowBanner();
    ASSERT_TRUE(qb::test::StepUntil(
        world, [] { return KorvexSupport::IsBannerDisplay(); }, 0.1f, 10.0));
    EXPECT_EQ(KorvexSupportIronsource::bannerPosition, KorvexBannerPosition::TOP);
    buttons.HideBanner();
    world.StepFrames(3);
    EXPECT_FALSE(KorvexSupport::IsBannerDisplay());
}

TEST_F(SelfCheckButtonsTest, TheLoginEventIsSentOnceMoreByTheResult) {
    AnalyticsTest analytics;
    Run(analytics.SendEvent());
    int logins = 0;
    for (const qb::AnalyticsEvent& e : qb::Analytics::Events()) {
        if (e.name != "Login") continue;
        ++logins;
        ASSERT_EQ(e.parameters.size(), 1u);
        EXPECT_EQ(e.parameters[0].name, "Login Success");
        EXPECT_EQ(e.parameters[0].value, qb::AnalyticsValue(std::int32_t{1}));
    }
    EXPECT_EQ(logins, 2) << "the login's own and the button's";
}

TEST_F(SelfCheckButtonsTest, TheFyberScreensFirstFrameLogsIn) {
    KorvexFyberTest fyber;
    EXPECT_FALSE(KorvexSupport::IsLoggeds());
    fyber.Start();
    ASSERT_TRUE(qb::test::StepUntil(world, [] { return KorvexSupport::IsLoggeds(); }));
}

TEST_F(SelfCheckButtonsTest, TheNotificationButtonSchedulesOneFiveSecondsAhead) {
    constexpr std::int64_t now = 1714532400000;
    qb::WallClock::SetFixed(now);
    KorvexSupport::localNotificationManager().Reset();
    korvex::Test button;  // gtest has a Test of its own
    button.test();
    const std::vector<qb::ScheduledNotification> pending = qb::Notifications::Pending();
    qb::WallClock::UseSystem();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].channelId, "default_category");
    EXPECT_EQ(pending[0].notification.title, "Title");
    EXPECT_EQ(pending[0].notification.text, "Message");
    EXPECT_EQ(pending[0].fireUnixMilliseconds, now + 5000);
    KorvexSupport::localNotificationManager().Reset();
}

TEST_F(SelfCheckButtonsTest, ShowUserBeforeAnyLoginLogsNoUserAndLeavesTheLabel) {
    buttons.text = "before";
    buttons.ShowUser();
    EXPECT_EQ(buttons.text, "before");
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Info, "No user"));
    buttons.ShowToken();
    EXPECT_EQ(buttons.text, "No token held");
}

TEST_F(SelfCheckButtonsTest, ReceivingARewardWithNothingHeldOrNoRecordReportsTheFailure) {
    world.ExpectError("Nhận thưởng thất bại!");
    for (bool held : {false, true}) {
        buttons.text.clear();
        if (held) buttons.adResutl = KorvexResutlAds::CreateResultSuccess();  // no reward record
        qb::Task<void> task = buttons.ReceivedReward();
        ASSERT_TRUE(qb::test::StepUntil(world, [&] { return task.IsCompleted(); }));
        task.Result();
        EXPECT_EQ(buttons.text, "Nhận thưởng thất bại!") << held;
    }
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Nhận thưởng thất bại!"));
}

}  // namespace
}  // namespace korvex::test

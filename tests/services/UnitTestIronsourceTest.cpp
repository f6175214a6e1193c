// The scripted self-check end to end on the offline backend with the simulated advert network, its total
// waiting on the manual clock, and the configuration checks on their own.
#include "services/UnitTestIronsource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "ServicesTest.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/storage/Preferences.h"
#include "platform/time/Time.h"
#include "services/DataSave.h"
#include "services/JwtUtility.h"
#include "services/KorvexSupport.h"
#include "services/KorvexSupportIronsource.h"

namespace korvex::test {
namespace {

using Kind = UnitTestIronsource::Kind;
using qb::LogLevel;

qb::AdNetworkSettings Quick() {
    qb::AdNetworkSettings s;
    s.initSeconds = 0.2f;
    s.loadSecondsMin = s.loadSecondsMax = 0.5f;
    s.rewardedSeconds = 1;
    s.interstitialSeconds = 1;
    s.rewarded = {1, 0, 0, 0};
    s.placement.rewardAmount = 5;  // the Shop video pays both money checks
    return s;
}

class SelfCheckTest : public ServicesTest {
protected:
    SelfCheckTest() {
        Configure(true);
        config.isFakeServerAds = true;
        config.gameConfig = UnitTestIronsource::SelfCheckGameConfig();
        KorvexConfig::SetInstance(config);
        StartSdk();
        KorvexSupportIronsource::InitializeOnLoad();
        qb::AdNetwork::SetSettings(Quick());
    }
    ~SelfCheckTest() override {
        KorvexSupport::onInternetConnected().RemoveAllListeners();
        KorvexSupport::onInternetDisconnected().RemoveAllListeners();
        KorvexSupportIronsource::bannerPosition = static_cast<KorvexBannerPosition>(0);
    }

    // Runs the whole script on frames of 0.1 s of the manual clock; `eachFrame` runs before every frame.
    void RunScript(const std::function<void()>& eachFrame = {}) {
        const float start = qb::Time::RealtimeSinceStartup();
        qb::Task<void> task = check.Test();
        auto done = [&] {
            if (eachFrame) eachFrame();
            return task.IsCompleted();
        };
        ASSERT_TRUE(qb::test::StepUntil(world, done, 0.1f, 60.0));
        task.Result();
        waited = qb::Time::RealtimeSinceStartup() - start;
    }
    std::vector<std::string> Texts(Kind kind) const {
        std::vector<std::string> texts;
        for (const auto& line : check.Lines())
            if (line.kind == kind) texts.push_back(line.text);
        return texts;
    }

    UnitTestIronsource check;
    float waited = 0;
};

TEST_F(SelfCheckTest, TheScriptPassesEveryCheckInOrderOnTheOfflineBackend) {
    qb::Preferences::SetString("playerProgress", "kept?");
    DataSave::SetString("Coin", "500");
    int earlierHandler = 0;
    KorvexSupport::onInternetConnected().AddListener([&] { ++earlierHandler; });
    RunScript();

    EXPECT_TRUE(Texts(Kind::Fail).empty()) << Texts(Kind::Fail).front();
    const std::vector<std::string> fields = {
        "TestAddCoin pass",       "TestAddExp pass", "TestAddMoney pass", "TestSetLevelMapCurrentAync pass",
        "TestSetHighRecord pass", "TestSetWin pass", "TestSetLose pass"};
    std::vector<std::string> expected = {"TestLogin pass",          "TestLogin pass",
                                         "TestLogin pass",          "TestShowVideo Normal pass",
                                         "TestShowVideo Shop pass", "TestShowInterstitial pass",
                                         "LoadBanner pass",         "TestAddCoin pass"};
    for (int round = 0; round < 2; ++round) expected.insert(expected.end(), fields.begin(), fields.end());
    expected.insert(expected.end(), {"TestSetData pass", "TestSetData pass", "ParseGameConfigToObject pass"});
    for (const char* key : {"number1", "number2", "number3", "number4", "number5", "str1", "str", "isBool1", "isBool2",
                            "jsonArr", "numberArr", "strArr", "jsonItem"})
        expected.push_back(std::string("GameConfig ") + key + " pass");
    EXPECT_EQ(Texts(Kind::Pass), expected);
    EXPECT_EQ(Texts(Kind::Note),
              (std::vector<std::string>{"TestLogin with Token", "TestLogin with Token Expried",
                                        "TestLogin with Token Expried", "TestLogin with Token Expried",
                                        "TestLogin with Token Expried"}));

    // It started from a clean store: the coin check counted from 0, the old preference went.
    EXPECT_FALSE(qb::Preferences::HasKey("playerProgress"));
    ASSERT_NE(KorvexSupport::GetUser(), nullptr);
    EXPECT_EQ(KorvexSupport::GetUser()->Coin(), 300);
    EXPECT_EQ(KorvexSupport::GetUser()->HightRecord(), 50);

    // Four waits of 6 s and two of 2 s, besides the adverts' few seconds.
    EXPECT_GE(waited, 28.0f);
    EXPECT_LT(waited, 50.0f);

    // The script replaces the connectivity callbacks rather than adding to them.
    ASSERT_EQ(KorvexSupport::onInternetConnected().ListenerCount(), 1u);
    KorvexSupport::onInternetConnected().Invoke();
    EXPECT_TRUE(world.log.Contains(LogLevel::Info, "On Internet Conected Pass"));
    EXPECT_EQ(earlierHandler, 0);
}

TEST_F(SelfCheckTest, TheScriptPassesAgainstTheLoopbackBackendWhoseTokensExpireOnTheMovedClock) {
    Configure(false);
    backend.SetUserMember("gameConfig", nlohmann::json::parse(UnitTestIronsource::SelfCheckGameConfig()));
    backend.SetUserMember("ironSource",
                          qb::Json{{"appId", "app"}, {"reward", "r"}, {"interstitial", "i"}, {"banner", "b"}});
    backend.SetRewardAmount(5);
    // Tokens live 5 s: each 6 s wait outlives the one held, on both sides' clocks, moved with the manual one.
    backend.SetTokenLifetime(5);
    constexpr std::int64_t epoch = 1'800'000'000;
    std::atomic<std::int64_t> now{epoch};
    backend.SetClock([&now] { return now.load(); });
    auto follow = [&now] {
        now = epoch + static_cast<std::int64_t>(qb::Time::RealtimeSinceStartup());
        JwtUtility::OverrideNow(now.load());
    };
    follow();
    RunScript(follow);
    backend.SetClock(nullptr);

    EXPECT_TRUE(Texts(Kind::Fail).empty()) << Texts(Kind::Fail).front();
    EXPECT_EQ(Texts(Kind::Pass).size(), 8u + 14u + 3u + 13u);
    EXPECT_GE(backend.RequestCount("/api/v1/user/login"), 20);
}

TEST_F(SelfCheckTest, ScaledWaitsShortenTheRunAndEveryCheckStillPasses) {
    const SelfCheckWaits real;
    EXPECT_EQ(real.tokenExpirySeconds, 6.0f);
    EXPECT_EQ(real.loseSeconds, 2.0f);
    for (float refused : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        EXPECT_EQ(real.Scaled(refused).tokenExpirySeconds, 6.0f) << refused;
    check.waits = real.Scaled(0.25f);
    EXPECT_EQ(check.waits.loseSeconds, 0.5f);
    EXPECT_EQ(check.waits.tokenExpirySeconds, 1.5f);
    EXPECT_EQ(check.waits.bannerSeconds, 30.0f) << "the limits stay";
    EXPECT_EQ(check.waits.videoSeconds, 12.0f);
    RunScript();
    EXPECT_TRUE(Texts(Kind::Fail).empty()) << Texts(Kind::Fail).front();
    EXPECT_EQ(Texts(Kind::Pass).size(), 8u + 14u + 3u + 13u);
    EXPECT_GE(waited, 7.0f);
    EXPECT_LT(waited, 28.0f);
}

TEST_F(SelfCheckTest, FailedChecksLogTheirFailLinesAndTheRunStillEnds) {
    world.AllowErrors();  // every failed check logs its fail line at error level
    // No rewarded video ever fills, and the banner never loads: the run waits for it, fails it and goes on.
    qb::AdNetworkSettings none = Quick();
    none.fillRate = 0;
    qb::AdNetwork::SetSettings(none);
    RunScript();

    const std::vector<std::string> fails = Texts(Kind::Fail);
    ASSERT_FALSE(fails.empty());
    EXPECT_EQ(fails.front(), "TestShowVideo fali");
    EXPECT_NE(std::find(fails.begin(), fails.end(), "LoadBanner fail"), fails.end());
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "TestShowVideo fali"));
    EXPECT_TRUE(world.log.Contains(LogLevel::Info, "LoadBanner fail"));
    // The rest still ran to the configuration checks.
    EXPECT_EQ(Texts(Kind::Pass).back(), "GameConfig jsonItem pass");
    // Each video check waited for a video that never came.
    EXPECT_GE(waited, 28.0f + 2 * SelfCheckWaits{}.videoSeconds);
}

TEST_F(SelfCheckTest, ConfigurationChecksFailTheItemThatIsMissing) {
    world.ExpectError("GameConfig jsonItem fail");
    LoginOnline();
    KorvexUser& user = *KorvexSupport::GetUser();
    user.gameConfig = nlohmann::ordered_json::parse(UnitTestIronsource::SelfCheckGameConfig());
    user.gameConfig->erase("jsonItem");
    check.TestGameConfig();
    EXPECT_EQ(check.FailCount(), 1);
    EXPECT_EQ(check.PassCount(), 12);
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "GameConfig jsonItem fail"));
}

TEST_F(SelfCheckTest, ChecksWithoutAUserRecordEndTheRunAsAFailure) {
    world.AllowErrors();  // the refused login and the checks after it log their failures
    // The offline backend refuses nothing; a backend that refuses the login leaves no record to check.
    Configure(false);
    backend.Script("/api/v1/user/login", {.refuse = true});
    qb::Task<void> task = check.Test();
    ASSERT_TRUE(qb::test::StepUntil(
        world, [&] { return task.IsCompleted(); }, 0.1f, 60.0));
    EXPECT_EQ(Texts(Kind::Fail).front(), "TestLogin fail");
    EXPECT_NE(Texts(Kind::Fail).back().find("no user record"), std::string::npos);
}

}  // namespace
}  // namespace korvex::test

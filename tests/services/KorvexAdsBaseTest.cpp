// The advert providers' base: the rewarded flow (placement report, provider events, reward checks on the real
// clock, the shop's balance re-read), its single-use completions, the interstitial flow, and the do-nothing
// provider. The provider is scripted; the backend is the loopback one.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ScriptedAdsProvider.h"
#include "ServicesTest.h"
#include "platform/net/Http.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "services/KorvexAdsBase.h"
#include "services/KorvexConstants.h"
#include "services/KorvexSupport.h"

namespace korvex::test {
namespace {

using qb::LogLevel;

constexpr const char* kTypeAds = KorvexConstants::Http::typeAds;
constexpr const char* kReward = KorvexConstants::Http::Reward;
constexpr const char* kMoney = "/api/v1/user/money";
constexpr const char* kRetryLine = "không có phần thưởng, đang thử lại";

enum class Event { Reward, Fail, Close };
struct Scripted {
    double at;  // seconds after the video started
    Event event;
};

class KorvexAdsBaseTest : public ServicesTest {
protected:
    static constexpr float kDt = 0.25f;

    KorvexAdsBaseTest() : provider(qb::GameObject::Create("Korvex Ads").AddComponent<ScriptedAdsProvider>()) {
        StartSdk();
    }
    void SetUp() override {
        LoginOnline();
        KorvexSupport::SetKorvexAds(&provider);
        backend.ClearRequests();
        world.log.Clear();
    }

    double Now() const { return world.clock.Now(); }

    // One frame: the clock moves only while no request is in flight, so instant answers take no clock time.
    // Notes the clock at each new reward check.
    void Frame() {
        bool waiting = qb::Http::InFlightCount() > 0;
        world.Step(waiting ? 0.0f : kDt);
        if (waiting) std::this_thread::sleep_for(std::chrono::microseconds(200));
        while (static_cast<int>(checkTimes.size()) < backend.RequestCount(kReward)) checkTimes.push_back(Now());
    }
    // Runs frames until `done` or `seconds` of clock time (with a wall-time bound).
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const double until = Now() + seconds;
        const auto wallUntil = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done() && Now() < until && std::chrono::steady_clock::now() < wallUntil) Frame();
        return done();
    }

    // Starts a rewarded show through the facade, fires `script` on the clock from the video's start, and runs
    // until the result arrives (at most 60 s of clock time).
    qb::Task<KorvexResutlAds> Show(RewardAdsPosition placement, std::vector<Scripted> script) {
        qb::Task<KorvexResutlAds> task = KorvexSupport::ShowVideoRewardAsync(placement);
        RunUntil([&] { return task.IsCompleted() || provider.rewardedShows > 0; }, 5.0);
        const double start = Now();
        std::size_t next = 0;
        RunUntil(
            [&] {
                while (next < script.size() && Now() - start >= script[next].at - 1e-9) {
                    if (script[next].event == Event::Reward && rewardAt < 0) rewardAt = Now();
                    if (script[next].event == Event::Reward) provider.Reward();
                    if (script[next].event == Event::Fail) provider.Fail();
                    if (script[next].event == Event::Close) provider.Close();
                    ++next;
                }
                return task.IsCompleted() && next == script.size();
            },
            60.0);
        endedAt = Now() - start;
        return task;
    }

    ScriptedAdsProvider& provider;
    std::vector<double> checkTimes;  // clock time of each reward check
    double rewardAt = -1;            // clock time of the first reward event
    double endedAt = 0;              // seconds from the video's start until the run ended
};

TEST_F(KorvexAdsBaseTest, RewardedFlowFromPlacementToConfirmedReward) {
    world.ExpectError("Error: HTTP/1.1 500 Internal Server Error");
    world.ExpectError("Reward check: the answer is not the backend's envelope (41 bytes)");
    enum class Report { Answered, Http500, Refused };
    // Each case names only what differs from the defaults: a Normal show with its report answered, one video, and
    // no success.
    struct Case {
        const char* name;
        RewardAdsPosition placement = RewardAdsPosition::Normal;
        Report report = Report::Answered;
        bool noVideo = false;  // the provider fails inside the show call
        std::vector<Scripted> script = {};
        int refusals = 0;      // reward checks answered "not yet" before the confirmation
        bool notJson = false;  // reward checks answered with a body that is not JSON
        // expected
        bool success = false;
        int shows = 1;
        std::vector<double> checksAfterReward = {};
        int moneyReads = 0;
        int retryLines = 0;
    };
    const std::vector<Scripted> rewarded = {{1, Event::Reward}};
    const std::vector<double> fiveChecks = {2, 7, 12, 17, 22};
    const Case cases[] = {
        {.name = "HTTP 500 on the placement report", .report = Report::Http500, .shows = 0},
        {.name = "a refused report still shows", .report = Report::Refused, .script = {{1, Event::Fail}}},
        {.name = "no video", .noVideo = true},
        {.name = "show failed", .script = {{1, Event::Fail}}},
        {.name = "confirmed at the first check", .script = rewarded, .success = true, .checksAfterReward = {2}},
        {.name = "four refusals then success at 22 s",
         .script = rewarded,
         .refusals = 4,
         .success = true,
         .checksAfterReward = fiveChecks,
         .retryLines = 4},
        {.name = "never confirmed",
         .script = rewarded,
         .refusals = 99,
         .checksAfterReward = fiveChecks,
         .retryLines = 5},
        {.name = "Shop re-reads the balance once",
         .placement = RewardAdsPosition::Shop,
         .script = rewarded,
         .refusals = 1,
         .success = true,
         .checksAfterReward = {2, 7},
         .moneyReads = 1,
         .retryLines = 1},
        {.name = "Shop never confirmed reads nothing",
         .placement = RewardAdsPosition::Shop,
         .script = rewarded,
         .refusals = 99,
         .checksAfterReward = fiveChecks,
         .retryLines = 5},
        {.name = "closed before the reward", .script = {{1, Event::Close}}},
        {.name = "reward just after the close",
         .script = {{1, Event::Close}, {2.5, Event::Reward}},
         .success = true,
         .checksAfterReward = {2}},
        {.name = "reward after the close's window", .script = {{1, Event::Close}, {3.5, Event::Reward}}},
        {.name = "a non-JSON answer ends the check", .script = rewarded, .notJson = true, .checksAfterReward = {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.ClearScripts();
        backend.ClearRequests();
        world.log.Clear();
        checkTimes.clear();
        rewardAt = -1;
        provider.rewardedShows = 0;
        provider.failRewardedAtOnce = c.noVideo;
        if (c.report == Report::Http500) backend.Script(kTypeAds, {.status = 500});
        if (c.report == Report::Refused) backend.Script(kTypeAds, {.refuse = true});
        if (c.notJson) backend.Script(kReward, {.notJson = true});
        backend.SetRewardUnconfirmedChecks(c.refusals);
        backend.SetRewardAmount(25);
        KorvexUser& user = *KorvexSupport::GetUser();
        const int moneyBefore = user.Money();
        int balanceEvents = 0;
        auto listener = user.onChangeMoney.AddListener([&](int) { ++balanceEvents; });

        qb::Task<KorvexResutlAds> task = Show(c.placement, c.script);
        ASSERT_TRUE(task.IsCompleted());
        KorvexResutlAds result = task.Result();
        user.onChangeMoney.RemoveListener(listener);

        EXPECT_EQ(result.isSuccess, c.success);
        EXPECT_FALSE(result.reward.has_value());
        EXPECT_EQ(provider.rewardedShows, c.shows);
        ASSERT_EQ(backend.RequestCount(kTypeAds), 1);
        const auto report = backend.Requests(kTypeAds)[0];
        EXPECT_EQ(report.method, "PUT");
        EXPECT_EQ(report.body, qb::json::Indented(qb::Json{{"typeAds", static_cast<int>(c.placement)}}));
        std::vector<double> checks;
        for (double t : checkTimes) checks.push_back(t - rewardAt);
        EXPECT_EQ(checks, c.checksAfterReward);
        for (const auto& check : backend.Requests(kReward)) {
            EXPECT_EQ(check.method, "GET");
            EXPECT_EQ(check.body, "");
        }
        EXPECT_EQ(backend.RequestCount(kMoney), c.moneyReads);
        if (c.moneyReads > 0) {
            EXPECT_EQ(user.Money(), moneyBefore + 25) << "the balance is fresh when the result arrives";
            EXPECT_EQ(balanceEvents, 1);
        }
        EXPECT_EQ(world.log.Count(LogLevel::Info, kRetryLine), c.retryLines);
        EXPECT_EQ(world.log.Count(LogLevel::Error, "Reward check: the answer is not the backend's envelope"),
                  c.notJson ? 1 : 0);
    }
}

TEST_F(KorvexAdsBaseTest, AClosedVideoWaitsAboutTwoSecondsOfRealTimeForItsReward) {
    qb::Task<KorvexResutlAds> task = Show(RewardAdsPosition::Normal, {{1, Event::Close}});
    EXPECT_FALSE(task.Result().isSuccess);
    EXPECT_DOUBLE_EQ(endedAt, 1 + KorvexAdsBase::kClosedRewardGraceSeconds);
    EXPECT_TRUE(world.log.Contains(LogLevel::Info, "closed without a reward"));

    // The window counts real time: a stopped game clock does not stretch it.
    qb::Time::SetTimeScale(0.0f);
    qb::Task<KorvexResutlAds> paused = Show(RewardAdsPosition::Normal, {{1, Event::Close}});
    EXPECT_FALSE(paused.Result().isSuccess);
    EXPECT_DOUBLE_EQ(endedAt, 3.0);
    qb::Time::SetTimeScale(1.0f);
    EXPECT_EQ(backend.RequestCount(kReward), 0);
}

TEST_F(KorvexAdsBaseTest, EachShowCompletesOnceWhateverTheProviderSendsLater) {
    struct Case {
        const char* name;
        std::vector<Scripted> script;
        bool success;
        int checks;
    };
    const Case cases[] = {
        {"a second reward event", {{1, Event::Reward}, {1.5, Event::Reward}}, true, 1},
        {"show-failed after the reward", {{1, Event::Reward}, {1.5, Event::Fail}}, true, 1},
        {"close after the reward", {{1, Event::Reward}, {1.5, Event::Close}}, true, 1},
        {"events after a failed show", {{1, Event::Fail}, {1.5, Event::Reward}, {2, Event::Fail}}, false, 0},
        {"events after the end", {{1, Event::Reward}, {4, Event::Reward}, {4, Event::Fail}}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.ClearRequests();
        provider.rewardedShows = 0;
        qb::Task<KorvexResutlAds> shown = Show(RewardAdsPosition::Normal, c.script);
        ASSERT_TRUE(shown.IsCompleted());
        EXPECT_EQ(shown.Result().isSuccess, c.success);
        RunUntil([] { return false; }, 30.0);  // long enough for any second check to go out
        EXPECT_EQ(backend.RequestCount(kReward), c.checks);
    }
}

TEST_F(KorvexAdsBaseTest, ANewShowEndsTheOneStillWaitingForItsProvider) {
    qb::Task<KorvexResutlAds> first = KorvexSupport::ShowVideoRewardAsync(RewardAdsPosition::Normal);
    ASSERT_TRUE(RunUntil([&] { return provider.rewardedShows == 1; }, 5.0));
    qb::Task<KorvexResutlAds> second = KorvexSupport::ShowVideoRewardAsync(RewardAdsPosition::Normal);
    ASSERT_TRUE(RunUntil([&] { return provider.rewardedShows == 2; }, 5.0));
    ASSERT_TRUE(RunUntil([&] { return first.IsCompleted(); }, 1.0)) << "the replaced show does not hang";
    EXPECT_FALSE(first.Result().isSuccess);
    EXPECT_FALSE(second.IsCompleted());
    provider.Reward();
    ASSERT_TRUE(RunUntil([&] { return second.IsCompleted(); }, 5.0));
    EXPECT_TRUE(second.Result().isSuccess);
    EXPECT_EQ(backend.RequestCount(kReward), 1);

    // A show whose reward check already runs is not cut short by the next show.
    qb::Task<KorvexResutlAds> checking = KorvexSupport::ShowVideoRewardAsync(RewardAdsPosition::Normal);
    ASSERT_TRUE(RunUntil([&] { return provider.rewardedShows == 3; }, 5.0));
    provider.Reward();
    qb::Task<KorvexResutlAds> next = KorvexSupport::ShowVideoRewardAsync(RewardAdsPosition::Normal);
    ASSERT_TRUE(RunUntil([&] { return checking.IsCompleted(); }, 5.0));
    EXPECT_TRUE(checking.Result().isSuccess);
    provider.Fail();
    ASSERT_TRUE(RunUntil([&] { return next.IsCompleted(); }, 1.0));
    EXPECT_FALSE(next.Result().isSuccess);
}

TEST_F(KorvexAdsBaseTest, InterstitialOutcomes) {
    struct Case {
        const char* name;
        ScriptedAdsProvider::Interstitial mode;
        bool fail;  // with Later: the provider reports a failure, else a show
        bool expected;
    };
    const Case cases[] = {
        {"shown", ScriptedAdsProvider::Interstitial::Later, false, true},
        {"failed", ScriptedAdsProvider::Interstitial::Later, true, false},
        {"none ready: reported inside the show call", ScriptedAdsProvider::Interstitial::NoneReady, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        provider.interstitial = c.mode;
        qb::Task<bool> task = KorvexSupport::ShowInterstitialAdAsync();
        if (c.mode == ScriptedAdsProvider::Interstitial::Later) {
            world.StepFrames(3);
            EXPECT_FALSE(task.IsCompleted()) << "waits for the provider";
            if (c.fail)
                provider.InterstitialOnAdFailed();
            else
                provider.InterstitialOnAdSuccess();
            provider.InterstitialOnAdFailed();  // a late second outcome changes nothing
        }
        ASSERT_TRUE(task.IsCompleted()) << "the outcome completes the flow inside the callback";
        EXPECT_EQ(task.Result(), c.expected);
    }
    EXPECT_EQ(provider.interstitialShows, 3);
    EXPECT_EQ(backend.Requests().size(), 0u) << "interstitials talk to no backend";

    // A second show before the first has its outcome: the first ends not shown.
    provider.interstitial = ScriptedAdsProvider::Interstitial::Later;
    qb::Task<bool> first = KorvexSupport::ShowInterstitialAdAsync();
    qb::Task<bool> second = KorvexSupport::ShowInterstitialAdAsync();
    world.StepFrames(2);
    ASSERT_TRUE(first.IsCompleted());
    EXPECT_FALSE(first.Result());
    provider.InterstitialOnAdSuccess();
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_TRUE(second.Result());
}

TEST_F(KorvexAdsBaseTest, ABaseProviderHasNoVideoAndCallbacksBeforeAnyShowDoNothing) {
    EXPECT_FALSE(provider.IsRewardedVideoAvailable());
    provider.Init();
    provider.ShowBanner(KorvexBannerPosition::TOP);
    provider.HideBanner();
    EXPECT_FALSE(provider.IsLoadBanner());
    EXPECT_FALSE(provider.IsBannerDisplay());
    provider.SetIsLoadBanner(true);
    provider.SetIsBannerDisplay(true);
    EXPECT_TRUE(provider.IsLoadBanner() && provider.IsBannerDisplay());
    provider.RewardedOnAdSuccess();
    provider.RewardedOnAdFailed();
    provider.RewardedOnAdClosed();
    provider.InterstitialOnAdSuccess();
    provider.InterstitialOnAdFailed();
    RunUntil([] { return false; }, 5.0);
    EXPECT_EQ(backend.Requests().size(), 0u);
}

TEST_F(KorvexAdsBaseTest, TheDoNothingProviderSucceedsAtOnceWithoutTheBackend) {
    KorvexAdsNull null;
    KorvexSupport::SetKorvexAds(&null);
    EXPECT_FALSE(KorvexSupport::IsRewardedVideoAvailable());
    for (RewardAdsPosition placement : {RewardAdsPosition::Normal, RewardAdsPosition::Shop}) {
        qb::Task<KorvexResutlAds> shown = KorvexSupport::ShowVideoRewardAsync(placement);
        ASSERT_TRUE(shown.IsCompleted());
        EXPECT_TRUE(shown.Result().isSuccess);
    }
    qb::Task<bool> interstitial = KorvexSupport::ShowInterstitialAdAsync();
    ASSERT_TRUE(interstitial.IsCompleted());
    EXPECT_TRUE(interstitial.Result());
    KorvexSupport::Init();
    KorvexSupport::ShowBanner(KorvexBannerPosition::BOTTOM);
    null.SetIsBannerDisplay(true);
    EXPECT_TRUE(KorvexSupport::IsBannerDisplay());
    world.StepFrames(3);
    EXPECT_EQ(backend.Requests().size(), 0u);
}

}  // namespace
}  // namespace korvex::test

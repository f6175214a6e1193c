// The facade: the absent advert and offer-wall providers, connectivity callbacks, the balance re-read on
// focus, and what it forwards before and after a login.
#include <gtest/gtest.h>

#include "ServicesTest.h"
#include "platform/net/Http.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/tasks/Tasks.h"
#include "services/KorvexCore.h"
#include "services/KorvexHttpSupport.h"
#include "services/KorvexSupport.h"

namespace korvex::test {
namespace {

using qb::Json;
using qb::LogLevel;

// Checks the facade that game code calls, with no advert adapter installed. The fixture starts the
// SDK without logging in, so a test first sees the state without a user and logs in itself when it
// needs one. Requests counted at the loopback backend show which calls stay local, and stepping
// the world lets routines and answers finish. Several tests change the config or the backend's
// record and then trigger the re-read, because neither change reaches the SDK's user or objects by
// itself.
class KorvexSupportTest : public ServicesTest {
protected:
    KorvexSupportTest() { StartSdk(); }
};

TEST_F(KorvexSupportTest, TheAbsentAdvertProviderIsHonest) {
    EXPECT_FALSE(KorvexSupport::IsRewardedVideoAvailable());
    EXPECT_FALSE(Await(KorvexSupport::ShowVideoRewardAsync(RewardAdsPosition::Shop)).isSuccess);
    EXPECT_FALSE(Await(KorvexSupport::ShowVideoRewardAsync(RewardAdsPosition::Normal)).isSuccess);
    EXPECT_TRUE(Await(KorvexSupport::ShowInterstitialAdAsync())) << "none ready: true, nothing shown";
    // Init, ShowBanner and HideBanner must be harmless without a provider: no state changes, no
    // request and no log line.
    KorvexSupport::Init();
    KorvexSupport::ShowBanner(KorvexBannerPosition::BOTTOM);
    EXPECT_FALSE(KorvexSupport::IsLoadBanner());
    EXPECT_FALSE(KorvexSupport::IsBannerDisplay());
    KorvexSupport::HideBanner();
    EXPECT_FALSE(Await(KorvexSupport::ShowTapJoyAsync()));
    EXPECT_FALSE(KorvexSupport::fyberOfferWall().isHas());
    EXPECT_FALSE(Await(KorvexSupport::fyberOfferWall().ShowAsync()));
    EXPECT_EQ(backend.Requests().size(), 0u) << "nothing reaches the backend";
    // Not even a warning is logged, so a game without adverts can call the facade freely.
    EXPECT_EQ(world.log.Lines().size(), 0u);
}

TEST_F(KorvexSupportTest, KeyPresenceFollowsTheUserRecord) {
    EXPECT_EQ(KorvexSupport::GetUser(), nullptr);
    EXPECT_FALSE(KorvexSupport::IsHasAds());
    EXPECT_FALSE(KorvexSupport::IsHasTapJoy());
    EXPECT_FALSE(KorvexSupport::IsLoggeds());
    LoginOnline();
    // A login alone is not enough: advert keys count as present only when the record carries them.
    EXPECT_FALSE(KorvexSupport::IsHasAds());
    // Changes the record on the backend only. The facade goes on answering from the copy it has
    // until the refresh below.
    backend.SetUserMember("ironSource", Json{{"appId", "a"}});
    backend.SetUserMember("tapJoy", Json{{"key", "k"}});
    KorvexUser* user = KorvexSupport::GetUser();
    EXPECT_TRUE(Await(KorvexSupport::RefreshUserAsync()).isSuccess);
    // The refresh updates the existing record in place. Pointers and listeners that game code took
    // earlier would be lost if a new object replaced it.
    EXPECT_EQ(KorvexSupport::GetUser(), user);
    EXPECT_TRUE(KorvexSupport::IsHasAds());
    EXPECT_TRUE(KorvexSupport::IsHasTapJoy());
}

TEST_F(KorvexSupportTest, RefreshBeforeAnyLoginIsNoToken) {
    KorvexResultRequest result = Await(KorvexSupport::RefreshUserAsync());
    // The failure is made locally: with no token there is nothing to send, as the request count of
    // zero confirms.
    EXPECT_EQ(result.code, "No Token");
    EXPECT_EQ(backend.Requests().size(), 0u);
}

TEST_F(KorvexSupportTest, ConnectivityCallbacksAreTheHttpClientsAndRunBeforeTheFlagChanges) {
    std::vector<std::string> calls;
    // The callback reads the flag while it runs and still sees the old value, so a listener must
    // rely on which event it got and not on the flag.
    KorvexSupport::onInternetDisconnected().SetListener([&] {
        calls.push_back(std::string("disconnected, flag ") + (KorvexSupport::IsInternetConnected() ? "on" : "off"));
    });
    KorvexSupport::onInternetConnected().SetListener([&] {
        calls.push_back(std::string("connected, flag ") + (KorvexSupport::IsInternetConnected() ? "on" : "off"));
    });
    EXPECT_TRUE(KorvexSupport::IsInternetConnected());
    // The listener was set through the facade and is counted on the HTTP client, which shows that
    // both hand out the same event.
    EXPECT_EQ(KorvexHttpSupport::onInternetConnected().ListenerCount(), 1u);

    // The probe is not started by the SDK; run it here against a closed port, then against the backend.
    config.internetProbeUrl = "http://127.0.0.1:" + std::to_string(qb::test::TestBackend::ClosedPort()) + "/";
    KorvexConfig::SetInstance(config);
    KorvexHttpSupport* http = KorvexHttpSupport::Instance();
    ASSERT_NE(http, nullptr);
    // The routine runs on the client's own object and keeps probing, so it is started once for
    // both halves of the test.
    qb::Tasks::StartRoutine(*http, http->CheckInternet());
    ASSERT_TRUE(qb::test::StepUntil(world, [&] { return !KorvexSupport::IsInternetConnected(); }));

    backend.Script("/probe", {.redirectTo = "/elsewhere"});  // a 3xx answer is not an error
    config.internetProbeUrl = backend.BaseUrl() + "/probe";
    // The running probe takes the new address from the config, so it needs no restart to find the
    // backend.
    KorvexConfig::SetInstance(config);
    ASSERT_TRUE(qb::test::StepUntil(
        world, [&] { return KorvexSupport::IsInternetConnected(); }, 0.25f));
    // One entry for each change, in order: probes that find the same state add nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"disconnected, flag on", "connected, flag off"}));
}

TEST_F(KorvexSupportTest, RegainingFocusReReadsTheBalanceOnceThereIsAUser) {
    world.engine.SendFocus(true);
    // Gives a wrongly sent request a few frames to show up before the count of zero is checked.
    world.StepFrames(3);
    EXPECT_EQ(backend.RequestCount("/api/v1/user/money"), 0) << "no user yet";

    LoginOnline();
    std::vector<int> balances;
    // Added after the login, so the list holds only balances that arrive from the re-read.
    KorvexSupport::GetUser()->onChangeMoney.AddListener([&](int money) { balances.push_back(money); });
    backend.SetUserMember("money", 25);
    // Losing focus and regaining it are sent as a pair. The single request counted below shows
    // that only one of the two triggers the re-read.
    world.engine.SendFocus(false);
    world.engine.SendFocus(true);
    ASSERT_TRUE(qb::test::StepUntil(world, [&] { return !balances.empty(); }));
    // Leaves room for a duplicate request or a second notification before the exact counts are
    // compared.
    world.StepFrames(3);
    EXPECT_EQ(backend.RequestCount("/api/v1/user/money"), 1);
    EXPECT_EQ(balances, std::vector<int>{25});
}

TEST_F(KorvexSupportTest, TheStartUpTemplateCarriesTheSdksObjects) {
    KorvexCore* core = KorvexCore::Instance();
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->gameObject().Name(), "KorvexPlugin");
    EXPECT_NE(core->GetComponent<KorvexHttpSupport>(), nullptr);
    EXPECT_EQ(KorvexHttpSupport::Instance(), core->GetComponent<KorvexHttpSupport>());
    // The core already exists, so this repeated start-up must leave the scene with one.
    KorvexCore::InitializeOnLoad();
    EXPECT_EQ(world.engine.scene().FindObjectsOfType<KorvexCore>().size(), 1u) << "made once";
}

TEST_F(KorvexSupportTest, DebugModeWithoutALogConsoleSaysSo) {
    // The core is made once, so the existing one has to go, and a frame has to pass, before a
    // start-up with the debug config can build another.
    qb::Destroy(KorvexCore::Instance()->gameObject());
    world.Step();
    Configure(false, /*debugMode=*/true);
    KorvexCore::InitializeOnLoad();
    // A missing console template is reported as a warning, not an error, and start-up carries on.
    EXPECT_TRUE(world.log.Contains(LogLevel::Warning, "no log console template"));
    world.log.Clear();
}

}  // namespace
}  // namespace korvex::test

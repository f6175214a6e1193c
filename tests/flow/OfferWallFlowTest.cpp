// The offer walls and the local notifications in the assembled game, offline as shipped: an opened wall shown as
// its panel, a completed offer raising the diamonds, kept after a restart; and after two starts one pending
// notification per template entry, at the second start's times.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "GameManagerTestWorld.h"
#include "platform/notifications/Notifications.h"
#include "platform/offerwall/OfferWallSimulation.h"
#include "platform/offerwall/Tapjoy.h"
#include "platform/scene/GameObject.h"
#include "platform/time/LocalDateTime.h"
#include "platform/time/WallClock.h"
#include "services/FakeServer.h"
#include "services/KorvexSupportTapjoy.h"
#include "services/LocalNotificationManager.h"
#include "services/NotificationInfo.h"
#include "support/backend/TestBackend.h"
#include "support/ui/UIDriver.h"

namespace quorble::test {
namespace {

// 2024-05-01 03:00 UTC: 10:00 in the test's zone (UTC+7).
constexpr std::int64_t kFirstStart = 1714532400000;
// In milliseconds, the unit of kFirstStart: 24 * 60 * 60 * 1000. One step takes the local clock
// from 10:00 on 1 May to 10:00 on 2 May, so "today" moves as well.
constexpr std::int64_t kDay = 86'400'000;

// One start of the game on the same device: its own engine, the shipped offline services, the same data folder.
class Start : public GameStart {
public:
    explicit Start(const std::filesystem::path& folder)
        : GameStart("walls-flow-device", [&folder] {
              // Both starts of a test run in one process, where this static state would outlive
              // the first Start. It is cleared so that the second start doesn't inherit it as
              // leftover memory.
              korvex::KorvexSupportTapjoy::Reset();
              korvex::KorvexSupport::localNotificationManager().Reset();
              korvex::FakeServer::Instance().ResetAdverts();
              // A copy: the two flags set below reach the game through the returned definition and
              // leave the shared instance unchanged.
              korvex::KorvexConfig services = korvex::KorvexConfig::Instance();
              services.isFakeServer = true;
              services.isFakeServerAds = true;
              return GameBootstrapDef{.dataFolder = folder, .services = services, .splashScreen = false};
          }) {}
};

class OfferWallFlowTest : public ::testing::Test {
protected:
    // Fixed before the test body runs, so even the first start reads the known time. The
    // destructor gives the system clock back, or later tests in the process would keep the frozen
    // one.
    OfferWallFlowTest() { qb::WallClock::SetFixed(kFirstStart); }
    ~OfferWallFlowTest() override { qb::WallClock::UseSystem(); }

    // Pins local midnight, from which the expected fire times are counted, whatever zone the
    // machine is in.
    ZoneScope zone{"ICT-7"};
    qb::test::TempFolder device;
};

TEST_F(OfferWallFlowTest, ACompletedOfferRaisesTheDiamondsKeptAfterARestart) {
    // Lives outside the block because the first run's user must not be used once that run has been
    // destroyed.
    int diamonds = 0;
    {
        Start run(device.Path());
        ASSERT_TRUE(run.RunStartup());
        qb::OfferWallSimulation::SetPanelMode(true);
        ASSERT_TRUE(qb::test::StepUntil(
            run.world, [] { return qb::Tapjoy::IsConnected(); }, 1.0f / 60));
        ASSERT_TRUE(run.game->HasTapJoy()) << "the offline user record carries the stand-in key";
        korvex::KorvexUser* user = korvex::KorvexSupport::GetUser();
        const int before = user->Money();

        // The task is held rather than run to its end here: the test first has to complete the
        // offer and close the panel, and checks the result after that.
        qb::Task<bool> shown = run.game->ShowTapJoy();
        ASSERT_TRUE(qb::test::StepUntil(
            run.world, [] { return qb::OfferWallSimulation::IsOpen(qb::OfferWallKind::Tapjoy); }, 1.0f / 60));
        // Read from the open wall, so the test doesn't depend on a set amount. Index 0 is the
        // offer behind the Offer0 button clicked below.
        const int reward = qb::OfferWallSimulation::OpenOffers().at(0).reward;
        qb::test::UIDriver ui(run.world);
        run.world.StepFrames(2);
        EXPECT_EQ(ui.TextOf("OfferWallPanel/Panel/Title"), "Tapjoy offer wall");
        ASSERT_TRUE(ui.Click("OfferWallPanel/Panel/Offer0/Complete"));
        EXPECT_EQ(ui.TextOf("OfferWallPanel/Panel/Offer0/Complete"), "completed");
        EXPECT_FALSE(ui.CanClick("OfferWallPanel/Panel/Offer0/Complete")) << "an offer pays once";
        ASSERT_TRUE(ui.Click("OfferWallPanel/Panel/Close"));
        ASSERT_TRUE(qb::test::StepUntil(
            run.world, [&] { return shown.IsCompleted(); }, 1.0f / 60));
        EXPECT_TRUE(shown.Result());
        EXPECT_TRUE(run.world.log.Contains(qb::LogLevel::Info, "Show TapJoy successfully"));
        // With 100 diamonds before and a reward of 30, both this run and the restarted one must
        // show 130.
        diamonds = before + reward;
        EXPECT_EQ(user->Money(), diamonds) << "the refresh after the opening brings the credited balance";
    }
    qb::WallClock::Advance(kDay);
    Start again(device.Path());
    ASSERT_TRUE(again.RunStartup());
    EXPECT_EQ(korvex::KorvexSupport::GetUser()->Money(), diamonds);
}

TEST_F(OfferWallFlowTest, AfterTwoStartsOnePendingNotificationPerEntryAtTheSecondStartsTimes) {
    {
        Start run(device.Path());
        ASSERT_TRUE(run.RunStartup());
    }
    qb::WallClock::Advance(kDay);  // the first start's notifications are all still pending
    Start again(device.Path());
    ASSERT_TRUE(again.RunStartup());

    auto info = korvex::NotificationInfo::Load();
    ASSERT_TRUE(info);
    const auto& entries = info.Value().notificationDatas;
    ASSERT_GE(entries.size(), 2u);
    std::vector<qb::ScheduledNotification> pending = qb::Notifications::Pending();
    // Rules out duplicates: with 2 entries, two starts must leave 2 pending, not 4.
    ASSERT_EQ(pending.size(), entries.size());
    // Taken after the clock moved, so it is midnight of 2 May. An entry with delayDay 1 at 20:00
    // is expected on 3 May at 20:00, while counting from the first start would give 2 May.
    const qb::LocalDateTime midnight = qb::LocalDateTime::Now().Date();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const korvex::NotificationData& e = entries[i];
        EXPECT_GE(e.delayDay, 1) << "every entry fires on a later day";
        const qb::LocalDateTime at =
            midnight.AddDays(e.delayDay).AddHours(e.Hour).AddMinutes(e.Minute).AddSeconds(e.Second);
        // The entry's index as text is its channel id, so entries are matched by channel and the
        // order of the pending list doesn't matter.
        const std::string channel = std::to_string(i);
        auto found = std::find_if(pending.begin(), pending.end(),
                                  [&](const qb::ScheduledNotification& s) { return s.channelId == channel; });
        ASSERT_NE(found, pending.end()) << channel;
        EXPECT_EQ(found->notification.fireTime, at) << channel;
        EXPECT_EQ(found->notification.title, e.title);
    }
    EXPECT_EQ(qb::Notifications::Recorded().sends.size(), 0u) << "the second start moved the pending ones";
    EXPECT_EQ(qb::Notifications::Recorded().updates.size(), entries.size());
}

}  // namespace
}  // namespace quorble::test

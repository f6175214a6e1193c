// The offer walls' adapters over the simulated services and the loopback backend: the openings as tables over
// the services' scripts (log lines, opening report, result), start-up with and without keys, what the adapters
// send, and a completed offer reaching the backend's balance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServicesTest.h"
#include "platform/net/Http.h"
#include "platform/offerwall/Fyber.h"
#include "platform/offerwall/OfferWallSimulation.h"
#include "platform/offerwall/Tapjoy.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "services/FyberOfferWall.h"
#include "services/KorvexConstants.h"
#include "services/KorvexFyberInit.h"
#include "services/KorvexLoginSupport.h"
#include "services/KorvexSupport.h"
#include "services/KorvexSupportTapjoy.h"

namespace korvex::test {
namespace {

using qb::LogLevel;
using Script = qb::OfferWallScript;

constexpr const char* kTapjoyClick = KorvexConstants::Http::tapjoyClick;
constexpr const char* kFyberClick = KorvexConstants::Http::fyberClick;

// An expected log line. Level and text must both match exactly, so a warning does not pass for an
// information line with the same words.
struct Line {
    LogLevel level;
    std::string text;
};

class OfferWallTest : public ServicesTest {
protected:
    OfferWallTest() {
        KorvexSupportTapjoy::Reset();
        StartSdk();
        // The simulation's settings are static, so the defaults are put back before each test.
        qb::OfferWallSimulation::SetSettings(qb::OfferWallSettings{});
    }
    // Runs before the base fixture is torn down, so the adapter is reset while the world and the
    // backend still exist.
    ~OfferWallTest() override { KorvexSupportTapjoy::Reset(); }

    // Logs in with the wall keys asked for and lets both adapters start.
    void StartWalls(bool tapjoy, bool fyber) {
        // The keys have to be on the backend before the login, because the adapters take them from
        // the user that the login loads. Without a key the wall stays unconnected.
        if (tapjoy) backend.SetUserMember("tapJoy", {{"key", "tj-test-key"}});
        if (fyber) backend.SetUserMember("fyber", {{"appId", "fy-test-app"}});
        LoginOnline();
        KorvexSupportTapjoy::InitializeOnLoad();
        KorvexFyberInit::Initialization();
        world.StepFrames(6);
        // The login and the start-up have left requests and log lines behind. Dropping them lets
        // the tests count only what an opening causes.
        backend.ClearRequests();
        world.log.Clear();
    }

    // One opening through the facade, run until it answers and every report has landed; `seconds` is the clock
    // time it took to answer.
    bool Open(bool fyber) {
        const double start = world.clock.Now();
        qb::Task<bool> task = fyber ? KorvexSupport::fyberOfferWall().ShowAsync() : KorvexSupport::ShowTapJoyAsync();
        bool answered = Await(task, 0.25f);
        seconds = world.clock.Now() - start;
        // The opening can answer while its click report is still on its way. Waiting for the last
        // request makes the count that follows complete.
        EXPECT_TRUE(qb::test::StepUntil(world, [] { return qb::Http::InFlightCount() == 0; }));
        return answered;
    }

    // What one opening comes to: its result, the click reports sent, the lines logged in this order and the
    // ones never logged.
    struct Opening {
        // The defaults describe an opening that shows nothing: no success, no reports and no
        // lines. The case tables fill these members by position, so their order matters.
        bool result = false;
        int reports = 0;
        std::vector<Line> lines;
        std::vector<std::string> absent = {};
    };
    // One opening checked against `expected`; it ends on the service's events, or on the 60 s limit when
    // `timesOut`.
    void ExpectOpening(bool fyber, const Opening& expected, bool timesOut = false) {
        // Expects the log and the request list to be empty of earlier openings, since the report
        // count is exact and the absent lines must not appear at all.
        EXPECT_EQ(Open(fyber), expected.result);
        if (timesOut) {
            // Time is read from the world's clock. A case that should run into the limit must take
            // at least the full 60 s, so an early failure does not pass for a time-out.
            EXPECT_GE(seconds, 60.0);
        } else {
            EXPECT_LT(seconds, 5.0) << "the opening ends on the service's events, not on the time limit";
        }
        EXPECT_EQ(backend.RequestCount(fyber ? kFyberClick : kTapjoyClick), expected.reports);
        EXPECT_TRUE(InOrder(expected.lines));
        // Looks at information lines only, so a text listed as absent has to be one that would be
        // logged at that level.
        for (const std::string& text : expected.absent) EXPECT_FALSE(world.log.Contains(LogLevel::Info, text)) << text;
    }

    // Whether `lines` appear in the log in this order (others may come between).
    ::testing::AssertionResult InOrder(const std::vector<Line>& lines) const {
        // Index of the next expected line. It moves forward on an exact match and does not go
        // back. With A, B expected and B, A logged, A matches the second line and B finds nothing
        // after it, so the index stops at 1 and the failure names B.
        std::size_t next = 0;
        for (const auto& logged : world.log.Lines())
            if (next < lines.size() && logged.level == lines[next].level && logged.text == lines[next].text) ++next;
        if (next == lines.size()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "missing or out of order: \"" << lines[next].text << "\"";
    }

    // Set by Open() and read by ExpectOpening() directly afterwards.
    double seconds = 0;
};

TEST_F(OfferWallTest, TapjoyOpeningsOverTheServicesScripts) {
    world.ExpectError("Tapjoy: the connection failed (simulated)");
    // Each case names only the scripts that differ from a connected wall that fills and is shown then closed.
    struct Case {
        const char* name;
        Script::Connect connect = Script::Connect::Success;
        Script::Request request = Script::Request::Fill;
        Script::Show show = Script::Show::ShownThenClosed;
        // Tapjoy's click report goes with the successful request, not with the wall being shown.
        // "No fill" and "closed without a shown event" therefore expect one report although their
        // result is false, while a failed request expects none.
        Opening expected;
    } cases[] = {
        {.name = "fill",
         .expected = {true,
                      1,
                      {{LogLevel::Info, "Requesting offerwall..."},
                       {LogLevel::Info, "Content available for offerwall"},
                       {LogLevel::Info, "TapJopyOnRequestSuccess"},
                       {LogLevel::Info, "Offerwall content is ready."},
                       {LogLevel::Info, "TapJopyOnContentDismiss"},
                       {LogLevel::Info, "Offerwall has been dismissed."}}}},
        {.name = "no fill",
         .request = Script::Request::NoFill,
         .expected = {false,
                      1,
                      {{LogLevel::Info, "Requesting offerwall..."},
                       {LogLevel::Info, "No content available for offerwall"},
                       {LogLevel::Info, "TapJopyOnRequestSuccess"}},
                      {"Offerwall content is ready.", "TapJopyOnContentDismiss"}}},
        {.name = "request failure",
         .request = Script::Request::Failure,
         .expected = {false,
                      0,
                      {{LogLevel::Info, "Requesting offerwall..."}},
                      {"TapJopyOnRequestSuccess", "Offerwall content is ready."}}},
        {.name = "not connected",
         .connect = Script::Connect::Failure,
         .expected = {false,
                      0,
                      {{LogLevel::Warning, "Tapjoy SDK must be connected before you can request content."}},
                      {"Requesting offerwall..."}}},
        {.name = "closed without a shown event",
         .show = Script::Show::ClosedWithoutShown,
         .expected = {false,
                      1,
                      {{LogLevel::Info, "Offerwall content is ready."},
                       {LogLevel::Info, "TapJopyOnContentDismiss"},
                       {LogLevel::Info, "Offerwall has been dismissed."}}}},
        {.name = "content never comes",
         .request = Script::Request::Never,
         .expected = {false,
                      0,
                      {{LogLevel::Info, "Requesting offerwall..."},
                       {LogLevel::Warning, "Tapjoy: no offer-wall content was shown within 60 s; the opening ends"}},
                      {"TapJopyOnRequestSuccess"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script is set before the walls are started or installed, so the connection made in
        // this round already follows it.
        qb::Tapjoy::Script() = Script{.connect = c.connect, .request = c.request, .show = c.show};
        // Only the first round logs in and creates the adapter. Later rounds find the instance and
        // just connect again, which takes a few frames to be answered.
        if (!KorvexSupportTapjoy::Instance()) StartWalls(true, false);
        // Each case connects afresh under its own connect script.
        KorvexSupportTapjoy::Instance()->InstallTapJoy();
        world.StepFrames(3);
        backend.ClearRequests();
        world.log.Clear();

        // Only a request that is never answered runs into the 60 s limit; the other cases end on
        // an event.
        ExpectOpening(false, c.expected, c.request == Script::Request::Never);
    }
}

TEST_F(OfferWallTest, FyberOpeningsOverTheServicesScripts) {
    world.ExpectError("OfferWall Failed to Show");
    // Each case names only the scripts that differ from a started wall that is shown then closed.
    struct Case {
        const char* name;
        Script::Connect start = Script::Connect::Success;
        Script::Show show = Script::Show::ShownThenClosed;
        // Fyber's report depends on the wall having been shown. Closing without a shown event
        // expects no report here, where the same case on Tapjoy expects one.
        Opening expected;
    };
    // Shared by two cases: a wall that fails to show and one that was not started give the same
    // lines, the same result and no report.
    const Opening notShown = {false,
                              0,
                              {{LogLevel::Info, "Show OfferWall"}, {LogLevel::Error, "OfferWall Failed to Show"}},
                              {"OfferWall Shown"}};
    const Case cases[] = {
        {.name = "fill",
         .expected = {true,
                      1,
                      {{LogLevel::Info, "Show OfferWall"},
                       {LogLevel::Info, "OfferWall Shown"},
                       {LogLevel::Info, "OfferWall Closed"}}}},
        {.name = "closed without a shown event",
         .show = Script::Show::ClosedWithoutShown,
         .expected = {false,
                      0,
                      {{LogLevel::Info, "Show OfferWall"}, {LogLevel::Info, "OfferWall Closed"}},
                      {"OfferWall Shown"}}},
        {.name = "failed to show", .show = Script::Show::FailedToShow, .expected = notShown},
        {.name = "not started", .start = Script::Connect::Failure, .expected = notShown},
    };
    // Login and adapter start-up are needed once. Afterwards each round starts the service
    // directly, so that its own start script takes effect.
    bool started = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qb::Fyber::Script() = Script{.connect = c.start, .show = c.show};
        if (!started) StartWalls(false, true);
        started = true;
        qb::Fyber::Start("fy-test-app", "", false);  // under this case's start script
        world.log.Clear();

        ExpectOpening(true, c.expected);
        // The log is cleared before each opening and the requests after it; for the first round
        // StartWalls has already emptied the request list.
        backend.ClearRequests();
    }
}

TEST_F(OfferWallTest, TwoOpeningsAfterANoContentOpeningShowTheirContentOnceEach) {
    // The first opening gets no content, so its handlers for content events are not used up by an
    // event. They have to be removed when the opening ends, or they would answer the next one as
    // well.
    qb::Tapjoy::Script().request = Script::Request::NoFill;
    StartWalls(true, false);
    EXPECT_FALSE(Open(false));
    qb::Tapjoy::Script().request = Script::Request::Fill;
    EXPECT_TRUE(Open(false));
    EXPECT_TRUE(Open(false));
    // One line for each of the two filled openings. A handler left over from the first opening
    // would push these counts above 2.
    EXPECT_EQ(world.log.Count(LogLevel::Info, "Offerwall content is ready."), 2);
    EXPECT_EQ(world.log.Count(LogLevel::Info, "Offerwall has been dismissed."), 2);
    EXPECT_EQ(qb::Tapjoy::Recorded().shows, 2);
    // One report for the opening without content and one for each of the two filled ones.
    EXPECT_EQ(backend.RequestCount(kTapjoyClick), 3) << "every successful request is reported";
    // Only the adapter's own handlers are left: every one-shot handler went with its opening.
    EXPECT_EQ(qb::Tapjoy::OnContentReady().ListenerCount(), 1u);
    EXPECT_EQ(qb::Tapjoy::OnContentDismiss().ListenerCount(), 1u);
}

TEST_F(OfferWallTest, WithKeysTheAdaptersSendTheUsersIdentityAndSegments) {
    StartWalls(true, true);
    KorvexUser* user = KorvexSupport::GetUser();
    ASSERT_NE(user, nullptr);
    const auto& tapjoy = qb::Tapjoy::Recorded();
    ASSERT_EQ(tapjoy.connects.size(), 1u);
    EXPECT_EQ(tapjoy.connects[0].sdkKey, "tj-test-key");
    EXPECT_EQ(tapjoy.connects[0].flags, (qb::Tapjoy::Flags{{"TJC_OPTION_USER_ID", user->adsId}}));
    // The comparison covers the order as well as the values.
    EXPECT_EQ(tapjoy.userSegments, (std::vector<int>{2, 1, 0, -1}));
    EXPECT_TRUE(qb::Tapjoy::IsConnected());
    EXPECT_TRUE(KorvexSupport::IsHasTapJoy());
    EXPECT_TRUE(KorvexSupport::fyberOfferWall().isHas());

    // A reference to the live record, not a copy, so the opening made further down appears in it
    // without asking again.
    const auto& fyber = qb::Fyber::Recorded();
    EXPECT_EQ(fyber.userIds, std::vector<std::string>{user->adsId});
    ASSERT_EQ(fyber.starts.size(), 1u);
    EXPECT_EQ(fyber.starts[0].appId, "fy-test-app");
    EXPECT_EQ(fyber.starts[0].securityToken, "");
    EXPECT_FALSE(fyber.starts[0].disableAdvertisingId);
    EXPECT_TRUE(Open(true));
    ASSERT_EQ(fyber.shows.size(), 1u);
    EXPECT_FALSE(fyber.shows[0].options.closeOnRedirect);
    // The game package id travels as the custom parameter "pub0" of each show, separately from the
    // user id, which was set at start-up from adsId.
    EXPECT_EQ(fyber.shows[0].options.customParameters,
              (std::map<std::string, std::string>{{"pub0", user->gamePackageId}}));
    EXPECT_FALSE(fyber.shows[0].placementId.has_value());

    // Installing again removes each handler before adding it: still one each.
    KorvexSupportTapjoy::Instance()->InstallTapJoy();
    EXPECT_EQ(qb::Tapjoy::OnConnectSuccess().ListenerCount(), 1u);
    EXPECT_EQ(qb::Tapjoy::OnRequestSuccess().ListenerCount(), 1u);
}

TEST_F(OfferWallTest, WithoutKeysNeitherWallIsEverConnected) {
    StartWalls(false, false);
    // Further frames show that the adapters are really idle and not just slow to connect.
    world.StepFrames(10);
    EXPECT_TRUE(qb::Tapjoy::Recorded().connects.empty());
    EXPECT_TRUE(qb::Fyber::Recorded().starts.empty());
    EXPECT_FALSE(qb::Tapjoy::IsConnected());
    EXPECT_FALSE(KorvexSupport::IsHasTapJoy());
    EXPECT_FALSE(KorvexSupport::fyberOfferWall().isHas());
    // Opening without a key ends at once with a warning and a false result, and no click is
    // reported.
    EXPECT_FALSE(Open(false));
    EXPECT_TRUE(world.log.Contains(LogLevel::Warning, "Tapjoy SDK must be connected before you can request content."));
    EXPECT_EQ(backend.RequestCount(kTapjoyClick), 0);
}

TEST_F(OfferWallTest, ASecondFyberObjectRemovesItself) {
    KorvexFyberInit::Initialization();
    world.Step();
    KorvexFyberInit* first = KorvexFyberInit::Instance();
    ASSERT_NE(first, nullptr);
    KorvexFyberInit::Initialization();
    // The second object takes itself away only once frames run. The first must stay the instance,
    // and the scene must end up with a single object.
    world.StepFrames(2);
    EXPECT_EQ(KorvexFyberInit::Instance(), first);
    EXPECT_EQ(world.engine.scene().FindObjectsOfType<KorvexFyberInit>().size(), 1u);
}

TEST_F(OfferWallTest, AnOfferCompletedOnTheWallRaisesTheBackendsBalance) {
    // Set before the walls start; two offers are then completed during the opening.
    qb::Tapjoy::Script().completeOffers = 2;
    StartWalls(true, false);
    int credited = 0;
    // Plays the part of the payment that reaches the backend outside the game. It changes the
    // backend's balance only, so the local user knows nothing of it yet.
    qb::OfferWallSimulation::SetPayout([&](qb::OfferWallKind, const qb::WallOffer& offer) {
        credited += offer.reward;
        // Adds to the balance the backend holds at that moment, so the offers add up: rewards of
        // 10 and 15 would give 25, not 15.
        backend.SetUserMember("money", backend.User()["money"].get<int>() + offer.reward);
    });
    ASSERT_TRUE(Open(false));
    // Without this check the comparison at the end would also hold if no offer had been paid, as 0
    // equals 0.
    ASSERT_GT(credited, 0);
    // The refresh brings the new balance into the local record. Comparing it with the credited sum
    // alone relies on the backend's balance starting at 0.
    ASSERT_TRUE(Await(KorvexSupport::RefreshUserAsync()).isSuccess);
    EXPECT_EQ(KorvexSupport::GetUser()->Money(), credited);
}

}  // namespace
}  // namespace korvex::test

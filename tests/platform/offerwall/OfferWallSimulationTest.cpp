// The simulated offer walls: events handed out from the frame loop, the settings file's
// defaults, the scripted showing with its payout, the panel, and the seeded offers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/ContentFolder.h"
#include "platform/offerwall/Fyber.h"
#include "platform/offerwall/OfferWallPanel.h"
#include "platform/offerwall/OfferWallSimulation.h"
#include "platform/offerwall/Tapjoy.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/storage/Files.h"
#include "support/TestWorld.h"

namespace qb {
namespace {

using test::EngineTest;

// Tests that drive the walls in the base fixture's world. The constructor puts default settings in
// place, so that results such as three listed offers or rewards from 10 to 50 do not depend on a
// settings file. Tests that need a world of their own, by seed, by case or by content folder, use
// plain TEST instead.
class OfferWallSimulationTest : public EngineTest {
protected:
    OfferWallSimulationTest() { OfferWallSimulation::SetSettings(OfferWallSettings{}); }
};

TEST_F(OfferWallSimulationTest, EventsComeFromTheFrameLoopNeverInsideTheCall) {
    int connected = 0;
    Tapjoy::OnConnectSuccess().AddListener("test", [&] { ++connected; });
    // Connecting only queues the result. Both the event and IsConnected change on the next frame,
    // so a caller may add listeners or finish its own setup after the call.
    Tapjoy::Connect("key", {});
    EXPECT_EQ(connected, 0);
    EXPECT_FALSE(Tapjoy::IsConnected());
    world.Step();
    EXPECT_EQ(connected, 1);
    EXPECT_TRUE(Tapjoy::IsConnected());
}

TEST_F(OfferWallSimulationTest, AScriptedTapjoyOpeningPaysItsOffersBeforeTheDismissal) {
    // Makes the wall complete two offers by itself while it is open, which is where the two "paid"
    // entries come from.
    Tapjoy::Script().completeOffers = 2;
    std::vector<std::string> events;
    std::vector<int> paid;
    // The payout writes to the same list as the listeners, so the final comparison also proves
    // that both payments fall between "shown" and "dismissed".
    OfferWallSimulation::SetPayout([&](OfferWallKind kind, const WallOffer& offer) {
        EXPECT_EQ(kind, OfferWallKind::Tapjoy);
        paid.push_back(offer.reward);
        events.push_back("paid");
    });
    Tapjoy::OnRequestSuccess().AddListener("t", [&](const TJPlacement& p) {
        events.push_back(Tapjoy::IsContentAvailable(p) ? "request: content" : "request: none");
    });
    Tapjoy::OnContentReady().AddListener("t", [&](const TJPlacement& p) {
        events.push_back("ready");
        // Showing is the listener's job: content that is ready is not opened by itself, and
        // without this call the list would end at "ready".
        Tapjoy::ShowContent(p);
    });
    Tapjoy::OnContentShow().AddListener("t", [&](const TJPlacement&) { events.push_back("shown"); });
    Tapjoy::OnContentDismiss().AddListener("t", [&](const TJPlacement&) { events.push_back("dismissed"); });
    Tapjoy::Connect("key", {});
    // Lets the connection complete before a placement is requested.
    world.Step();
    TJPlacement placement = Tapjoy::CreatePlacement("offerwall");
    Tapjoy::RequestContent(placement);
    // Enough frames for the whole chain of request, ready, show, payments and dismissal, with each
    // event coming from the loop.
    world.StepFrames(8);
    EXPECT_EQ(events, (std::vector<std::string>{"request: content", "ready", "shown", "paid", "paid", "dismissed"}));
    ASSERT_EQ(paid.size(), 2u);
    for (int reward : paid) {
        EXPECT_GE(reward, 10);
        EXPECT_LE(reward, 50);
    }
    EXPECT_EQ(OfferWallSimulation::CompletedCount(), 2);
    EXPECT_FALSE(OfferWallSimulation::IsOpen(OfferWallKind::Tapjoy));
}

TEST(OfferWallScriptTest, TheFybersShowScriptsAndANotStartedService) {
    struct Case {
        const char* name;
        bool start;
        OfferWallScript::Show show;
        std::vector<std::string> events;
    } cases[] = {
        {"shown then closed", true, OfferWallScript::Show::ShownThenClosed, {"shown", "closed"}},
        {"closed without shown", true, OfferWallScript::Show::ClosedWithoutShown, {"closed"}},
        {"failed to show",
         true,
         OfferWallScript::Show::FailedToShow,
         {"failed: Fyber: the wall failed to show (simulated)"}},
        {"not started", false, OfferWallScript::Show::ShownThenClosed, {"failed: Fyber is not started"}},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps listeners, the script and the recorded calls apart. The
        // check for exactly one recorded show depends on it.
        test::TestWorld fresh;
        OfferWallSimulation::SetSettings(OfferWallSettings{});
        Fyber::Script().show = c.show;
        std::vector<std::string> events;
        Fyber::OnShown().AddListener("t", [&](const std::string&) { events.push_back("shown"); });
        Fyber::OnClosed().AddListener("t", [&](const std::string&) { events.push_back("closed"); });
        Fyber::OnFailedToShow().AddListener(
            "t", [&](const std::string&, const std::string& e) { events.push_back("failed: " + e); });
        // The last case skips this call. Its script says the wall would be shown, so the failure
        // comes from the missing start and not from the script.
        if (c.start) Fyber::Start("app", "", false);
        Fyber::Show({.closeOnRedirect = false, .customParameters = {{"pub0", "pkg"}}}, std::nullopt);
        // Even the failure for a service that was not started waits for the frame loop instead of
        // arriving inside Show.
        EXPECT_TRUE(events.empty()) << c.name;
        fresh.StepFrames(6);
        EXPECT_EQ(events, c.events) << c.name;
        // The show is recorded with its options in every case, including those where no wall
        // appeared.
        ASSERT_EQ(Fyber::Recorded().shows.size(), 1u);
        EXPECT_EQ(Fyber::Recorded().shows[0].options.customParameters.at("pub0"), "pkg");
    }
}

TEST_F(OfferWallSimulationTest, ThePanelPaysEachOfferOnceAndClosesOnlyWhenAsked) {
    // In panel mode the wall does not run its script: offers are completed and the wall is closed
    // by explicit calls, which the 100 idle frames below confirm.
    OfferWallSimulation::SetPanelMode(true);
    int paid = 0;
    OfferWallSimulation::SetPayout([&](OfferWallKind, const WallOffer&) { ++paid; });
    int closed = 0;
    Fyber::OnClosed().AddListener("t", [&](const std::string&) { ++closed; });
    Fyber::Start("app", "", false);
    Fyber::Show({}, std::nullopt);
    world.StepFrames(100);
    ASSERT_TRUE(OfferWallSimulation::IsOpen(OfferWallKind::Fyber)) << "a person decides when it closes";
    GameObject* panel = world.engine.scene().FindObjectByName(OfferWallPanel::kObjectName);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(OfferWallSimulation::OpenOffers().size(), 3u);
    // Offers are addressed by a zero-based index. With three listed, 1 is the second offer: it
    // pays once, its repeat is refused, and 7 is out of range. The payout therefore runs once in
    // all.
    EXPECT_TRUE(OfferWallSimulation::CompleteOffer(1));
    EXPECT_FALSE(OfferWallSimulation::CompleteOffer(1)) << "paid once";
    EXPECT_FALSE(OfferWallSimulation::CompleteOffer(7));
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(OfferWallSimulation::OpenOffers()[1].completed);
    EXPECT_TRUE(OfferWallSimulation::CloseWall());
    // Closing is reported from the frame loop as well, so the closed event and the removal of the
    // panel object are checked after frames have run.
    world.StepFrames(2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(world.engine.scene().FindObjectByName(OfferWallPanel::kObjectName), nullptr);
}

TEST(OfferWallScriptTest, TheSameSeedListsTheSameOffers) {
    // Builds a world from the seed, opens a wall and returns each offer as its name followed by
    // its reward, so two lists are equal only when offers, rewards and order all agree. Panel mode
    // keeps the wall open, and the offers can be read right after Show.
    auto offersOf = [](std::uint64_t seed) {
        test::TestWorld fresh(seed);
        OfferWallSimulation::SetSettings(OfferWallSettings{});
        OfferWallSimulation::SetPanelMode(true);
        Fyber::Start("app", "", false);
        Fyber::Show({}, std::nullopt);
        std::vector<std::string> listed;
        for (const WallOffer& o : OfferWallSimulation::OpenOffers())
            listed.push_back(o.name + std::to_string(o.reward));
        return listed;
    };
    EXPECT_EQ(offersOf(7), offersOf(7));
    EXPECT_NE(offersOf(7), offersOf(8));
}

TEST(OfferWallSettingsTest, BadMembersKeepTheirDefaultsWithALine) {
    // There is no world here to collect the log, so the test attaches a sink of its own to count
    // the error lines.
    CaptureLogSink log;
    Log::AddSink(&log);
    // The valid "noFill" and offersShown 2 are kept beside the bad members. A wrong word, a number
    // in place of an object and an empty list fall back to the defaults, eventFrames 0 becomes 1,
    // and rewardMax 20 is raised to the minimum of 40 so that the range is not reversed.
    auto parsed = OfferWallSettings::Parse(
        R"({"tapjoy": {"request": "noFill", "connect": "sometimes", "eventFrames": 0}, "fyber": 3,
            "offers": [], "offersShown": 2, "rewardMin": 40, "rewardMax": 20})");
    // Must come before the ASSERT: a failed ASSERT returns at once, and the log would keep a
    // pointer to a sink that no longer exists.
    Log::RemoveSink(&log);
    ASSERT_TRUE(parsed);
    const OfferWallSettings& s = parsed.Value();
    EXPECT_EQ(s.tapjoy.request, OfferWallScript::Request::NoFill);
    EXPECT_EQ(s.tapjoy.connect, OfferWallScript::Connect::Success);
    EXPECT_EQ(s.tapjoy.eventFrames, 1);
    EXPECT_EQ(s.fyber.show, OfferWallScript::Show::ShownThenClosed);
    EXPECT_EQ(s.offers, OfferWallSettings{}.offers);
    EXPECT_EQ(s.offersShown, 2);
    EXPECT_EQ(s.rewardMax, 40);
    EXPECT_EQ(log.Count(LogLevel::Error), 5) << "connect, eventFrames, fyber, offers, rewardMax";
    // Text that is not a JSON object is rejected as a whole instead of being filled in with
    // defaults.
    for (const char* text : {"", "[]", "{", "null"}) EXPECT_FALSE(OfferWallSettings::Parse(text)) << text;
}

}  // namespace
}  // namespace qb

namespace qb {
namespace {

// The settings file absent or unreadable: one error line, and the walls answer with the defaults.
TEST(OfferWallSettingsFileTest, AnAbsentOrCorruptFileIsOneLineAndTheDefaults) {
    // Covers no file, a cut file, and valid JSON of the wrong kind; all three must end in the same
    // single error line.
    for (const char* text : {static_cast<const char*>(nullptr), "{\"tapjoy\": ", "[1, 2]"}) {
        SCOPED_TRACE(text ? text : "absent");
        test::TempFolder content;
        if (text) {
            ASSERT_TRUE(files::WriteAllAtomic(content.Path() / OfferWallSettings::kResourceName, text));
        }
        ContentFolder::SetPath(content.Path());
        {
            // Built without the fixture above, whose constructor sets the settings itself and
            // would hide what comes from the file.
            test::TestWorld world;
            world.ExpectError("Offer walls settings:");
            const OfferWallSettings& settings = OfferWallSimulation::Settings();
            EXPECT_EQ(world.log.Count(LogLevel::Error, "Offer walls settings:"), 1);
            EXPECT_EQ(settings.offers, OfferWallSettings{}.offers);
            EXPECT_EQ(settings.tapjoy.request, OfferWallScript::Request::Fill);
        }
        // The content path is global, so it is reset before the temporary folder goes away and the
        // next round begins.
        ContentFolder::Reset();
    }
}

}  // namespace
}  // namespace qb

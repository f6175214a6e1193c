// The advert network's stand-in: events handed out from the frame loop, keyed handlers, initialisation and
// held loads, each show's order of events, loads held while a video plays, the pause, its own generator, the
// banner, the panel in the window, and the tolerant settings file.
#include "platform/adnetwork/AdNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/assets/ContentFolder.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UILayoutReader.h"
#include "platform/ui/UISystem.h"
#include "support/TestWorld.h"

namespace qb {
namespace {

constexpr AdEvent kEveryEvent[] = {
    AdEvent::InitializationCompleted,
    AdEvent::RewardedAvailable,
    AdEvent::RewardedUnavailable,
    AdEvent::RewardedOpened,
    AdEvent::RewardedClosed,
    AdEvent::RewardedRewarded,
    AdEvent::RewardedShowFailed,
    AdEvent::RewardedClicked,
    AdEvent::InterstitialReady,
    AdEvent::InterstitialLoadFailed,
    AdEvent::InterstitialOpened,
    AdEvent::InterstitialClicked,
    AdEvent::InterstitialShowSucceeded,
    AdEvent::InterstitialShowFailed,
    AdEvent::InterstitialClosed,
    AdEvent::BannerLoaded,
    AdEvent::BannerLoadFailed,
    AdEvent::BannerClicked,
    AdEvent::BannerScreenPresented,
    AdEvent::BannerScreenDismissed,
    AdEvent::BannerLeftApplication,
};

// Every event by name, in the order handed out; the server side's reward calls as "server".
struct Recorder {
    std::vector<std::string> seen;
    std::vector<AdEventInfo> infos;

    // The handlers keep a pointer to this recorder, so it must stay at its address for as long as
    // events can be handed out. One key serves for the whole list because handlers are kept per
    // event.
    void Attach() {
        for (AdEvent event : kEveryEvent)
            AdNetwork::AddHandler(event, "recorder", [this, event](const AdEventInfo& info) {
                seen.push_back(ToString(event));
                infos.push_back(info);
            });
        // A server call goes into seen but not into infos, so after a reward the two lists no
        // longer match index by index.
        AdNetwork::SetServerRewardListener(
            [this](const AdPlacement& p) { seen.push_back("server " + std::to_string(p.rewardAmount)); });
    }
    // Clears infos along with the names, so a test that wants an event's placement or error has to
    // read it before it calls this or During.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(seen);
        infos.clear();
        return out;
    }
};

using Events = std::vector<std::string>;

// Quick settings: everything fills, loads take 1 s, videos 3 s, interstitials 2 s.
AdNetworkSettings QuickSettings() {
    AdNetworkSettings s;
    s.initSeconds = 0.5f;
    // Equal bounds leave nothing to the draw: a load takes 1 s, and the tests can place their
    // steps just before and just after it.
    s.loadSecondsMin = s.loadSecondsMax = 1.0f;
    s.rewardedSeconds = 3;
    s.interstitialSeconds = 2;
    s.rewardAfterCloseSeconds = 0.5f;
    // Differs from the default amount of 1, so "server 7" shows that the configured placement
    // reached the reward call.
    s.placement.rewardAmount = 7;
    return s;
}

class AdNetworkTest : public test::EngineTest {
protected:
    void SetUp() override {
        AdNetwork::SetSettings(QuickSettings());
        recorder.Attach();
    }
    // Initialised, with a rewarded video and an interstitial ready; the events so far taken.
    void Ready() {
        AdNetwork::Init("app-key");
        // Set before the 0.5 s of initialisation are over. Otherwise the network would start a
        // rewarded load on its own, and the load below would not be the one that counts.
        AdNetwork::SetManualLoadRewardedVideo(true);
        world.StepSeconds(0.6f);
        AdNetwork::LoadRewardedVideo();
        AdNetwork::LoadInterstitial();
        world.StepSeconds(1.1f);
        // A failed ASSERT leaves this helper, not the test that called it; the test then runs on
        // with the earlier events still recorded.
        ASSERT_TRUE(AdNetwork::IsRewardedVideoAvailable());
        ASSERT_TRUE(AdNetwork::IsInterstitialReady());
        recorder.Take();
    }
    // Runs frames for `seconds` and gives the events handed out meanwhile.
    Events During(float seconds) {
        // Steps first and takes afterwards, so events recorded before the call and not yet taken
        // are in the result as well.
        world.StepSeconds(seconds);
        return recorder.Take();
    }

    Recorder recorder;
};

TEST_F(AdNetworkTest, EventsComeFromTheFrameLoopNeverFromInsideTheCallThatCausedThem) {
    // No Init and no load came before, so both shows fail, and the two failures arrive in one
    // frame in the order of the calls.
    AdNetwork::ShowRewardedVideo();  // nothing ready
    AdNetwork::ShowInterstitial();
    EXPECT_TRUE(recorder.seen.empty()) << "not inside the calls";
    world.Step();
    EXPECT_EQ(recorder.Take(), (Events{"RewardedShowFailed", "InterstitialShowFailed"}));

    // A call made by a handler while events are handed out: its event waits for the next frame.
    AdNetwork::AddHandler(AdEvent::RewardedShowFailed, "again",
                          [](const AdEventInfo&) { AdNetwork::ShowInterstitial(); });
    // The handler's own show fails too, but its event is not added to the batch being handed out:
    // two steps bring one event each. Otherwise a handler that shows again on a failure could keep
    // one frame busy without end.
    AdNetwork::ShowRewardedVideo();
    world.Step();
    EXPECT_EQ(recorder.Take(), Events{"RewardedShowFailed"});
    world.Step();
    EXPECT_EQ(recorder.Take(), Events{"InterstitialShowFailed"});
}

TEST_F(AdNetworkTest, HandlersAreKeyedAndRunInTheOrderTheirKeysWereFirstAdded) {
    world.ExpectError("Ad network: an empty RewardedShowFailed handler 'empty' is refused");
    world.ExpectError("Ad network: the RewardedShowFailed handler 'b' failed: handler broke");
    std::vector<std::string> calls;
    const AdEvent e = AdEvent::RewardedShowFailed;
    AdNetwork::AddHandler(e, "b", [&](const AdEventInfo&) { calls.push_back("b1"); });
    AdNetwork::AddHandler(e, "a", [&](const AdEventInfo&) { calls.push_back("a"); });
    AdNetwork::AddHandler(e, "b", [&](const AdEventInfo&) { calls.push_back("b2"); });  // replaces, keeps its place
    AdNetwork::RemoveHandler(e, "a");
    AdNetwork::AddHandler(e, "a", [&](const AdEventInfo&) { calls.push_back("a"); });  // remove, then add: one
    // Replacing b left it in its place, while a was taken out and put back at the end. The order
    // is recorder, b, a, the same as before.
    EXPECT_EQ(AdNetwork::HandlerCount(e), 3u) << "the recorder, b and a";
    AdNetwork::ShowRewardedVideo();
    world.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"b2", "a"}));

    // One that throws is logged and the rest still run; one removed by an earlier handler is skipped.
    calls.clear();
    // The order is now recorder, b, a, c. b notes itself, removes a before its turn and throws,
    // and c still runs, which gives b3, c. A removal therefore has to take effect within the
    // handout already under way.
    AdNetwork::AddHandler(e, "b", [&](const AdEventInfo&) {
        calls.push_back("b3");
        AdNetwork::RemoveHandler(AdEvent::RewardedShowFailed, "a");
        throw std::runtime_error("handler broke");
    });
    AdNetwork::AddHandler(e, "c", [&](const AdEventInfo&) { calls.push_back("c"); });
    // Refused when it is added, so the error is in the log before an event has been raised, and no
    // entry is left behind to be called.
    AdNetwork::AddHandler(e, "empty", AdHandler{});
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "an empty RewardedShowFailed handler 'empty' is refused"));
    AdNetwork::ShowRewardedVideo();
    world.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"b3", "c"}));
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "the RewardedShowFailed handler 'b' failed: handler broke"));
}

TEST_F(AdNetworkTest, LoadsAskedForBeforeInitialisationCompletesStartOnceItHas) {
    AdNetwork::SetManualLoadRewardedVideo(true);
    AdNetwork::LoadInterstitial();
    AdNetwork::LoadInterstitial();  // one held load
    AdNetwork::LoadRewardedVideo();
    AdNetwork::LoadBanner(AdBannerSize::Banner, 2);
    // The second call found a load already held. It is not counted, and later one
    // InterstitialReady comes instead of two.
    EXPECT_EQ(AdNetwork::LoadRequests(AdUnit::Interstitial), 1);
    // A held banner load already reports itself as loading, although its time does not run before
    // initialisation.
    EXPECT_TRUE(AdNetwork::Banner().loading);
    EXPECT_EQ(During(3), Events{}) << "nothing before an Init";
    AdNetwork::ShowRewardedVideo();
    EXPECT_EQ(During(0.1f), Events{"RewardedShowFailed"});

    AdNetwork::Init("app-key");
    EXPECT_FALSE(AdNetwork::IsInitialized());
    // 0.45 s and then 0.1 s more enclose the configured 0.5 s, so completion that came too early
    // or too late would show.
    EXPECT_EQ(During(0.45f), Events{});
    EXPECT_EQ(During(0.1f), Events{"InitializationCompleted"});
    // The held loads start at 0.5 s and are due together at 1.5 s; this stretch runs from 0.55 s
    // to 1.55 s. Being due at the same time, they arrive in the order they were asked for.
    EXPECT_EQ(During(1.0f), (Events{"InterstitialReady", "RewardedAvailable", "BannerLoaded"}));
    EXPECT_TRUE(AdNetwork::IsInterstitialReady());
    EXPECT_TRUE(AdNetwork::Banner().displayed);
    EXPECT_EQ(AdNetwork::Banner().position, 2);

    AdNetwork::Init("app-key");  // initialisation completes once
    EXPECT_EQ(During(2), Events{});
    // The repeated Init is still recorded as a call, though it brings no second completion event.
    EXPECT_EQ(AdNetwork::InitCalls().size(), 2u);
}

TEST_F(AdNetworkTest, AnInitSetsUpTheUnitsItNamesAndNeedsAnAppKey) {
    EXPECT_THROW(AdNetwork::Init(""), std::invalid_argument);
    // The key is checked before the call is recorded, so a refused Init leaves no trace.
    EXPECT_TRUE(AdNetwork::InitCalls().empty());
    AdNetwork::Init("reward-key", {AdUnit::RewardedVideo});
    AdNetwork::SetManualLoadRewardedVideo(true);
    world.StepSeconds(0.6f);
    recorder.Take();
    AdNetwork::LoadInterstitial();
    AdNetwork::LoadBanner(AdBannerSize::Banner, 1);
    AdNetwork::LoadRewardedVideo();
    // Units the Init did not name are answered with a load failure rather than with silence; the
    // named one loads as usual.
    EXPECT_EQ(During(1.1f), (Events{"InterstitialLoadFailed", "BannerLoadFailed", "RewardedAvailable"}));
    // A later Init adds its unit to those already set up. Initialisation is complete by then, so
    // the load starts at once and no second completion event is seen.
    AdNetwork::Init("interstitial-key", {AdUnit::Interstitial});
    AdNetwork::LoadInterstitial();
    EXPECT_EQ(During(1.1f), Events{"InterstitialReady"});
    ASSERT_EQ(AdNetwork::InitCalls().size(), 2u);
    EXPECT_EQ(AdNetwork::InitCalls()[0].appKey, "reward-key");
    EXPECT_EQ(AdNetwork::InitCalls()[0].units, std::vector<AdUnit>{AdUnit::RewardedVideo});
}

TEST_F(AdNetworkTest, RewardedVideosLoadOnTheirOwnUnlessManualLoadingIsOn) {
    AdNetwork::Init("app-key");
    // 0.5 s of initialisation and 1 s of loading end at 1.5 s, without a load call from the test.
    EXPECT_EQ(During(1.6f), (Events{"InitializationCompleted", "RewardedAvailable"}));
    AdNetwork::ShowRewardedVideo();
    // The stretch ends 0.1 s after the close at 3 s. The next load starts at that close and is due
    // at 4 s, which is why its event falls into the following stretch.
    EXPECT_EQ(During(3.1f), (Events{"RewardedOpened", "server 7", "RewardedRewarded", "RewardedClosed"}));
    EXPECT_EQ(During(1.1f), Events{"RewardedAvailable"}) << "the next one after the close";
}

// One row of the show test: a forced outcome and the events it must bring, split by stretch of
// time. With the split, an event in the right order but at the wrong time fails as well.
struct ShowCase {
    AdUnit unit;
    AdShowOutcome outcome;
    Events atStart;  // handed out in the frame after the show call
    Events atEnd;    // once its time is up
    Events later;    // the rest
};

TEST_F(AdNetworkTest, EachShowHandsOutTheEventsOfItsOutcomeInOrder) {
    const std::vector<ShowCase> cases = {
        {AdUnit::RewardedVideo,
         AdShowOutcome::Watched,
         {"RewardedOpened"},
         {"server 7", "RewardedRewarded", "RewardedClosed"},
         {}},
        {AdUnit::RewardedVideo, AdShowOutcome::ClosedBeforeReward, {"RewardedOpened"}, {"RewardedClosed"}, {}},
        {AdUnit::RewardedVideo,
         AdShowOutcome::RewardAfterClose,
         {"RewardedOpened"},
         {"RewardedClosed"},
         {"server 7", "RewardedRewarded"}},
        {AdUnit::RewardedVideo, AdShowOutcome::Failed, {"RewardedShowFailed"}, {}, {}},
        {AdUnit::Interstitial,
         AdShowOutcome::Watched,
         {"InterstitialOpened", "InterstitialShowSucceeded"},
         {"InterstitialClosed"},
         {}},
        {AdUnit::Interstitial, AdShowOutcome::Failed, {"InterstitialShowFailed"}, {}, {}},
    };
    // Done once; the end of the loop loads the kind just used again, so a row starts with both
    // kinds ready.
    Ready();
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.unit)) + " " + ToString(c.outcome));
        AdNetworkSettings s = QuickSettings();
        // With a single weight above 0 the draw can give just the wanted outcome. The advert was
        // loaded under the row before's settings, so this relies on the outcome being drawn at the
        // show and not at the load.
        AdNetworkSettings::Weights only{0, 0, 0, 0};
        if (c.outcome == AdShowOutcome::Watched) only.watched = 1;
        if (c.outcome == AdShowOutcome::ClosedBeforeReward) only.closedBeforeReward = 1;
        if (c.outcome == AdShowOutcome::RewardAfterClose) only.rewardAfterClose = 1;
        if (c.outcome == AdShowOutcome::Failed) only.failed = 1;
        (c.unit == AdUnit::RewardedVideo ? s.rewarded : s.interstitial) = only;
        AdNetwork::SetSettings(s);
        const float seconds = c.unit == AdUnit::RewardedVideo ? 3.0f : 2.0f;

        if (c.unit == AdUnit::RewardedVideo)
            AdNetwork::ShowRewardedVideo();
        else
            AdNetwork::ShowInterstitial();
        EXPECT_FALSE(AdNetwork::IsRewardedVideoAvailable() && c.unit == AdUnit::RewardedVideo) << "taken by the show";
        // For a rewarded video the four stretches end at 0.02, 2.92, 3.12 and 4.12 s. The close at
        // 3 s falls into the third, and a reward that comes 0.5 s after it, at 3.5 s, into the
        // fourth.
        EXPECT_EQ(During(0.02f), c.atStart);
        EXPECT_EQ(During(seconds - 0.1f), Events{}) << "nothing while it plays";
        EXPECT_EQ(During(0.2f), c.atEnd);
        EXPECT_EQ(During(1.0f), c.later);
        EXPECT_FALSE(AdNetwork::IsShowing());
        ASSERT_FALSE(AdNetwork::Shows().empty());
        EXPECT_EQ(AdNetwork::Shows().back().outcome, c.outcome);
        // Three events at the end are the server call, the reward and the close, which is the
        // watched video. A late reward is the one case that fills later. The remaining rows have
        // at most one event at the end and expect no reward.
        EXPECT_EQ(AdNetwork::Shows().back().rewarded, !c.later.empty() || c.atEnd.size() == 3);

        // The next show of the kind needs a new load.
        if (c.unit == AdUnit::RewardedVideo)
            AdNetwork::LoadRewardedVideo();
        else
            AdNetwork::LoadInterstitial();
        world.StepSeconds(1.1f);
        // Drops the event of the fresh load, which would otherwise turn up in the next row's first
        // stretch.
        recorder.Take();
    }
}

TEST_F(AdNetworkTest, TheRewardEventCarriesThePlacementAndTheErrorsTheirCode) {
    Ready();
    AdNetwork::ShowRewardedVideo();
    // Steps the world directly instead of using During, which would clear the infos searched
    // below.
    world.StepSeconds(3.1f);
    const auto rewarded = std::find_if(recorder.infos.begin(), recorder.infos.end(),
                                       [](const AdEventInfo& i) { return i.event == AdEvent::RewardedRewarded; });
    ASSERT_NE(rewarded, recorder.infos.end());
    ASSERT_TRUE(rewarded->placement.has_value());
    EXPECT_EQ(rewarded->placement->rewardAmount, 7);
    recorder.Take();
    // The one loaded video is used up, and manual loading keeps the network from fetching another,
    // so this show has to fail.
    AdNetwork::ShowRewardedVideo();  // nothing ready now
    world.Step();
    ASSERT_EQ(recorder.infos.size(), 1u);
    ASSERT_TRUE(recorder.infos[0].error.has_value());
    EXPECT_EQ(recorder.infos[0].error->message, "No advert ready to show");
}

TEST_F(AdNetworkTest, ALoadAskedForWhileAVideoIsOnScreenStartsWhenItCloses) {
    Ready();
    AdNetwork::ShowInterstitial();
    world.Step();
    AdNetwork::LoadInterstitial();
    AdNetwork::ShowRewardedVideo();  // a second show while one is on screen
    // The video is still loaded but reported as unavailable while the interstitial is on screen;
    // the last line of the test finds it again.
    EXPECT_FALSE(AdNetwork::IsRewardedVideoAvailable()) << "nothing shows over a show";
    EXPECT_EQ(During(0.05f), (Events{"InterstitialOpened", "InterstitialShowSucceeded", "RewardedShowFailed"}));
    // Had the load started when it was asked for, InterstitialReady would fall into this stretch,
    // at about 1 s. It starts at the close, at about 2 s, so the 0.8 s after the close bring
    // nothing and the next 0.3 s bring the event.
    EXPECT_EQ(During(1.9f), Events{}) << "the interstitial load waits for the close";
    EXPECT_EQ(During(0.1f), Events{"InterstitialClosed"});
    EXPECT_EQ(During(0.8f), Events{});
    EXPECT_EQ(During(0.3f), Events{"InterstitialReady"});
    EXPECT_TRUE(AdNetwork::IsRewardedVideoAvailable()) << "the failed show did not take the video";
}

TEST_F(AdNetworkTest, AVideoDoesNotPlayOnWhileTheApplicationIsPaused) {
    Ready();
    AdNetwork::ShowRewardedVideo();
    world.StepSeconds(1.0f);
    AdNetwork::OnApplicationPause(true);
    EXPECT_TRUE(AdNetwork::IsPaused());
    // Longer than the whole video. Just unpaused time counts: 1.0 s before the pause and 1.9 s
    // after it make 2.9 of 3 s, so the video still shows, and 0.2 s more end it.
    world.StepSeconds(10.0f);
    EXPECT_TRUE(AdNetwork::IsShowing());
    AdNetwork::OnApplicationPause(false);
    world.StepSeconds(1.9f);
    EXPECT_TRUE(AdNetwork::IsShowing());
    world.StepSeconds(0.2f);
    EXPECT_FALSE(AdNetwork::IsShowing());
}

TEST_F(AdNetworkTest, TheBannerIsReplacedByALaterLoadAndGoneWhenDestroyed) {
    AdNetwork::Init("app-key");
    AdNetwork::SetManualLoadRewardedVideo(true);
    world.StepSeconds(0.6f);
    recorder.Take();
    // The position is checked at the call, so the failure arrives within 0.05 s and not after the
    // load time of 1 s.
    AdNetwork::LoadBanner(AdBannerSize::Banner, 0);
    EXPECT_EQ(During(0.05f), Events{"BannerLoadFailed"}) << "no position 0";
    AdNetwork::LoadBanner(AdBannerSize::Banner, 2);
    world.StepSeconds(0.5f);
    AdNetwork::LoadBanner(AdBannerSize::Banner, 1);
    // Counted from the first load, this stretch runs from 0.5 s to 1.1 s and passes the 1.0 s at
    // which that load was due. The second one, started at 0.5 s, is due at 1.5 s.
    EXPECT_EQ(During(0.6f), Events{}) << "the first load was replaced";
    EXPECT_EQ(During(0.5f), Events{"BannerLoaded"});
    EXPECT_EQ(AdNetwork::Banner().position, 1);
    AdNetwork::HideBanner();
    EXPECT_FALSE(AdNetwork::Banner().displayed);
    // Hiding keeps the loaded banner, so it can be displayed again without another load.
    AdNetwork::DisplayBanner();
    EXPECT_TRUE(AdNetwork::Banner().displayed);
    AdNetwork::LoadBanner(AdBannerSize::Banner, 2);
    // Ends both the banner on display and the load just started, so no BannerLoaded follows in the
    // next 2 s.
    AdNetwork::DestroyBanner();
    EXPECT_EQ(During(2), Events{}) << "a destroyed load brings nothing";
    EXPECT_FALSE(AdNetwork::Banner().loaded);
    // LoadBanner was called four times; three requests fit the call with position 0 being left out
    // of the count.
    EXPECT_EQ(AdNetwork::LoadRequests(AdUnit::Banner), 3);
}

// The shows' draws, from a fresh engine with `seed`: each load's fill and the order of outcomes.
std::vector<std::string> Draws(std::uint64_t seed, float& sharedAfter) {
    // A world of its own for this call, so that two runs with one seed begin from the same state.
    test::TestWorld world(seed);
    world.engine.ReseedRandom(seed);  // a seed of 0 too, which the engine alone takes from the clock
    AdNetworkSettings s = QuickSettings();
    // Half the loads fill on average, load times spread from 0.2 to 2 s and the four outcomes
    // weigh the same, so the fill, the time and the outcome can each show up in the result.
    s.fillRate = 0.5f;
    s.loadSecondsMin = 0.2f;
    s.loadSecondsMax = 2.0f;
    s.rewarded = {1, 1, 1, 1};
    AdNetwork::SetSettings(s);
    // Seeds the shared generator after the engine. If the network drew from it during the rounds,
    // the value taken at the end would not be the first one after seed 99.
    Random::InitState(99);
    std::vector<std::string> out;
    for (AdEvent e : {AdEvent::RewardedAvailable, AdEvent::RewardedUnavailable, AdEvent::RewardedRewarded,
                      AdEvent::RewardedClosed, AdEvent::RewardedShowFailed})
        AdNetwork::AddHandler(e, "draws", [&out, e](const AdEventInfo&) {
            // Adds the time in tenths of a second, cut off: 12.34 s becomes 123. Two runs with the
            // same events but other load times therefore compare as different.
            out.push_back(std::string(ToString(e)) + "@" + std::to_string(static_cast<int>(Time::UnscaledTime() * 10)));
        });
    AdNetwork::Init("app-key");
    AdNetwork::SetManualLoadRewardedVideo(true);
    for (int i = 0; i < 12; ++i) {
        AdNetwork::LoadRewardedVideo();
        // 2.1 s outlast the longest load, so the round's load is settled before the show. The 4 s
        // after it cover the 3 s video and a reward 0.5 s later, and nothing runs over into the
        // next round.
        world.StepSeconds(2.1f);
        AdNetwork::ShowRewardedVideo();
        world.StepSeconds(4.0f);
    }
    sharedAfter = Random::Value();
    return out;
}

TEST(AdNetworkDrawsTest, TheNetworkDrawsFromItsOwnGeneratorSeededFromTheRun) {
    float shared7 = 0, shared7Again = 0, shared8 = 0, shared0 = 0;
    const std::vector<std::string> first = Draws(7, shared7);
    const std::vector<std::string> again = Draws(7, shared7Again);
    const std::vector<std::string> other = Draws(8, shared8);
    EXPECT_EQ(first, again) << "the same seed, the same adverts";
    // Compares two fresh runs with each other; shared0 just fills the output parameter and is not
    // looked at.
    EXPECT_EQ(Draws(0, shared0), Draws(0, shared0)) << "also for the seed 0";
    EXPECT_NE(first, other);
    RandomGenerator fresh(99);
    EXPECT_EQ(shared7, fresh.Value()) << "the shared generator was not drawn from";
    // Different engine seeds give the same shared value because it depends on the 99 alone.
    EXPECT_EQ(shared8, shared7);
    // At least one of the twelve loads must have gone unfilled, or the equal lists would say
    // nothing about the fill draw. The seed is fixed, so this does not vary from run to run.
    EXPECT_NE(std::count_if(first.begin(), first.end(),
                            [](const std::string& s) { return s.starts_with("RewardedUnavailable"); }),
              0);
}

// ---- the panel

GameObject* FindPanel(std::string_view path) {
    // Looked up anew at each call because the canvas may not exist yet. A missing canvas and a
    // missing path both give null.
    GameObject* root = Scene::Current().FindObjectByName("AdvertCanvas");
    return root ? UILayoutReader::FindPath(*root, path) : nullptr;
}

std::string PanelText(std::string_view path) {
    GameObject* object = FindPanel(path);
    Text* text = object ? object->GetComponent<Text>() : nullptr;
    // A missing object or a missing text component gives an empty text, so the comparison in the
    // test fails instead of dereferencing null.
    return text ? text->GetText() : "";
}

bool Press(test::TestWorld& world, std::string_view path) {
    GameObject* object = FindPanel(path);
    // Returns false without sending a tap, so the tests wrap the call in ASSERT_TRUE and stop
    // where the button is not on screen.
    if (!object || !object->ActiveInHierarchy()) return false;
    const Vector2 at = RectTransform::Of(*object)->ScreenCenter();
    // Goes through the pointer input at the object's centre instead of calling a handler, so the
    // wiring of the button is tested too. The step below lets the frame loop hand out what the tap
    // caused.
    UISystem::PointerDown(1, at);
    UISystem::PointerUp(1, at);
    world.Step();
    return true;
}

TEST_F(AdNetworkTest, InThePanelAnEarlyCloseGivesNoRewardAndAWatchedVideoWaitsForItsClose) {
    AdNetwork::UsePanel();
    Ready();
    EXPECT_EQ(FindPanel("AdvertPanel"), nullptr) << "made when first needed";
    AdNetwork::ShowRewardedVideo();
    world.StepSeconds(1.2f);
    ASSERT_NE(FindPanel("AdvertPanel"), nullptr);
    EXPECT_TRUE(FindPanel("AdvertPanel")->ActiveInHierarchy());
    EXPECT_EQ(PanelText("AdvertPanel/Title"), "Rewarded video");
    // 1.2 of the 3 s have passed; the 1.8 s left are shown as 2.
    EXPECT_EQ(PanelText("AdvertPanel/Countdown"), "Reward in 2 s");
    // Taken before the press, since Press runs a frame itself and the close event may already
    // arrive in it.
    recorder.Take();
    ASSERT_TRUE(Press(world, "AdvertPanel/CloseButton"));
    // 5 s is well past the rest of the video and the 0.5 s of a late reward, so a reward still
    // under way would be seen.
    EXPECT_EQ(During(5), Events{"RewardedClosed"}) << "closed early: no reward";
    EXPECT_TRUE(AdNetwork::Shows().back().closedEarly);
    EXPECT_FALSE(FindPanel("AdvertPanel")->ActiveInHierarchy());

    AdNetwork::LoadRewardedVideo();
    world.StepSeconds(1.1f);
    recorder.Take();
    AdNetwork::ShowRewardedVideo();
    // Without the panel the close would come at 3 s as well. Here the reward is given on time, but
    // the show stays open until the button is pressed.
    EXPECT_EQ(During(3.1f), (Events{"RewardedOpened", "server 7", "RewardedRewarded"}));
    EXPECT_EQ(PanelText("AdvertPanel/Countdown"), "Reward earned");
    EXPECT_EQ(During(5), Events{}) << "the person closes it";
    ASSERT_TRUE(Press(world, "AdvertPanel/CloseButton"));
    EXPECT_EQ(During(0.1f), Events{"RewardedClosed"});
    // The button is the same as in the first half; what makes a close early is that the reward had
    // not yet been earned.
    EXPECT_FALSE(AdNetwork::Shows().back().closedEarly);
}

TEST_F(AdNetworkTest, InThePanelTheBannerIsAStripAtItsPositionAndATapOpensTheAdvertisersPage) {
    AdNetwork::UsePanel();
    Ready();
    AdNetwork::LoadBanner(AdBannerSize::Banner, 1);  // top
    world.StepSeconds(1.1f);
    GameObject* strip = FindPanel("BannerStrip");
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->ActiveInHierarchy());
    const UIRect rect = RectTransform::Of(*strip)->ScreenRect();
    // Screen y grows upwards, so the top edge is the screen's full height.
    EXPECT_FLOAT_EQ(rect.max.y, UISystem::ScreenSize().y) << "at the top edge";
    EXPECT_NEAR(rect.Center().x, UISystem::ScreenSize().x / 2, 1.0f);
    AdNetwork::HideBanner();
    world.Step();
    // The strip is switched off, not destroyed: the pointer found above is used again here, after
    // the banner was hidden.
    EXPECT_FALSE(strip->ActiveInHierarchy());
    AdNetwork::DisplayBanner();
    world.Step();
    // Removes the events of the load, so the tap's two events stand alone below.
    recorder.Take();

    ASSERT_TRUE(Press(world, "BannerStrip"));
    EXPECT_EQ(During(0.05f), (Events{"BannerClicked", "BannerScreenPresented"}));
    // The advertiser's page uses the same panel as the videos, with another title, and is closed
    // with the same button.
    EXPECT_EQ(PanelText("AdvertPanel/Title"), "Advertiser's page");
    ASSERT_TRUE(Press(world, "AdvertPanel/CloseButton"));
    EXPECT_EQ(During(0.05f), Events{"BannerScreenDismissed"});
    EXPECT_FALSE(FindPanel("AdvertPanel")->ActiveInHierarchy());
}

// ---- settings

struct SettingsCase {
    const char* text;
    const char* error;  // a fragment of the error line, or empty for none
    // A plain function pointer, so the lambdas in the table must not capture anything.
    bool (*check)(const AdNetworkSettings&);
};

TEST_F(AdNetworkTest, TheSettingsKeepTheirDefaultsForWhatIsMissingOrWrong) {
    // Rows with the same kind of mistake share one entry here: a fillRate of 2 and one of "all"
    // give the same message.
    world.ExpectError("Ad network settings (test): not a JSON object; using the defaults");
    world.ExpectError("Ad network settings (test): \"fillRate\" must be a number from 0 to 1; its default is kept");
    world.ExpectError("Ad network settings (test): \"initSeconds\" must be a number from 0 to 3600; its default is");
    world.ExpectError("Ad network settings (test): \"loadSeconds\" must be [min, max] with 0 <= min <= max <=");
    world.ExpectError("Ad network settings (test): \"rewardAmount\" must be a whole number; its default is kept");
    world.ExpectError("Ad network settings (test): \"rewardName\" must be a text; its default is kept");
    world.ExpectError("Ad network settings (test): \"rewardedOutcomes\" gives every outcome the weight 0; its");
    world.ExpectError("Ad network settings (test): \"closedBeforeReward\" must be a number from 0 to 1e+06; its");
    world.ExpectError("Ad network settings (test): \"interstitialOutcomes\" must be an object of outcome weights");
    // A bad value costs just its own setting; text that is no object costs the whole set. An
    // outcomes object does not add to the defaults: naming rewardAfterClose alone leaves watched
    // at 0, although its default is 1. If the weights given add up to nothing, the default weights
    // return, since no outcome could be drawn.
    const std::vector<SettingsCase> cases = {
        {"not json", "not a JSON object; using the defaults",
         [](const AdNetworkSettings& s) { return s.fillRate == 1.0f; }},
        {"[1, 2]", "not a JSON object", [](const AdNetworkSettings& s) { return s.rewardedSeconds == 10.0f; }},
        {"{}", "", [](const AdNetworkSettings& s) { return s.rewarded.watched == 1.0f && s.rewarded.failed == 0.0f; }},
        {R"({"fillRate": 0.25, "rewardedSeconds": 4})", "",
         [](const AdNetworkSettings& s) { return s.fillRate == 0.25f && s.rewardedSeconds == 4.0f; }},
        {R"({"fillRate": 2})", "\"fillRate\" must be a number from 0 to 1",
         [](const AdNetworkSettings& s) { return s.fillRate == 1.0f; }},
        {R"({"fillRate": "all"})", "\"fillRate\"", [](const AdNetworkSettings& s) { return s.fillRate == 1.0f; }},
        {R"({"initSeconds": -1})", "\"initSeconds\"", [](const AdNetworkSettings& s) { return s.initSeconds == 0.5f; }},
        {R"({"loadSeconds": [3, 1]})", "\"loadSeconds\" must be [min, max]",
         [](const AdNetworkSettings& s) { return s.loadSecondsMin == 0.5f && s.loadSecondsMax == 2.0f; }},
        {R"({"loadSeconds": 1})", "\"loadSeconds\"",
         [](const AdNetworkSettings& s) { return s.loadSecondsMax == 2.0f; }},
        {R"({"loadSeconds": [0, 0]})", "", [](const AdNetworkSettings& s) { return s.loadSecondsMax == 0.0f; }},
        {R"({"rewardAmount": 2.5})", "\"rewardAmount\" must be a whole number",
         [](const AdNetworkSettings& s) { return s.placement.rewardAmount == 1; }},
        {R"({"rewardName": 3})", "\"rewardName\"",
         [](const AdNetworkSettings& s) { return s.placement.rewardName == "Reward"; }},
        {R"({"rewardedOutcomes": {"watched": 0, "failed": 0}})", "gives every outcome the weight 0",
         [](const AdNetworkSettings& s) { return s.rewarded.watched == 1.0f; }},
        {R"({"rewardedOutcomes": {"watched": 1, "closedBeforeReward": -2}})", "\"closedBeforeReward\"",
         [](const AdNetworkSettings& s) {
             // The negative weight falls back to 0 on its own, and the 1 given for watched in the
             // same object is kept.
             return s.rewarded.watched == 1.0f && s.rewarded.closedBeforeReward == 0.0f;
         }},
        {R"({"rewardedOutcomes": {"rewardAfterClose": 3}})", "",
         [](const AdNetworkSettings& s) { return s.rewarded.watched == 0.0f && s.rewarded.rewardAfterClose == 3.0f; }},
        {R"({"interstitialOutcomes": "sometimes"})", "must be an object of outcome weights",
         [](const AdNetworkSettings& s) { return s.interstitial.watched == 1.0f; }},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared for each row, so an error from an earlier row can neither satisfy this one nor
        // spoil its count.
        world.log.Clear();
        const AdNetworkSettings s = AdNetworkSettings::Parse(c.text, "test");
        EXPECT_TRUE(c.check(s));
        if (*c.error) {
            EXPECT_TRUE(world.log.Contains(LogLevel::Error, c.error));
        } else {
            // Keys that are missing are not an error: {} reads without a message.
            EXPECT_EQ(world.log.Count(LogLevel::Error), 0);
        }
    }
}

TEST_F(AdNetworkTest, TheShippedSettingsReadCleanlyAndAnAbsentFileGivesTheDefaults) {
    world.ExpectError("Ad network settings: built-in resource 'AdNetwork.json': Cannot read");
    const AdNetworkSettings shipped = AdNetworkSettings::Load();
    // Counted before the second half of the test, whose load from an empty folder logs the error
    // expected above.
    EXPECT_EQ(world.log.Count(LogLevel::Error), 0);
    EXPECT_EQ(world.log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(shipped.fillRate, 1.0f);
    EXPECT_EQ(shipped.rewarded.watched, 1.0f);
    // Just above 0 rather than a set number, so the length in the shipped file can be changed
    // without touching this test.
    EXPECT_GT(shipped.rewardedSeconds, 0.0f);

    test::TempFolder empty;
    ContentFolder::SetPath(empty.Path());
    const AdNetworkSettings none = AdNetworkSettings::Load();
    // Put back straight after the load and before the checks, so that later reads find the real
    // content folder again.
    ContentFolder::Reset();
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "Ad network settings: "));
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "using the defaults"));
    // Compared with a default-made settings object instead of a number, so the check follows a
    // change of the default.
    EXPECT_EQ(none.rewardedSeconds, AdNetworkSettings{}.rewardedSeconds);
}

}  // namespace
}  // namespace qb

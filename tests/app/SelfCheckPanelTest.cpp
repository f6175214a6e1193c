// The self-check's panel without a window: its buttons, a click run on the next frame (never at once), the report
// label after the operations that write it, and the panel stepping aside while an advert is on screen. On the
// offline backend with its advert side and the simulated advert network, as the window mode runs it.
#include "SelfCheckPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SelfCheckRun.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/assets/ContentFolder.h"
#include "services/KorvexConfig.h"
#include "services/KorvexCore.h"
#include "services/KorvexSupport.h"
#include "support/TestWorld.h"
#include "support/backend/TestBackend.h"

namespace quorble::app {
namespace {

// The tests play the window's part: they step `world` and call the panel's Frame() themselves, so
// a click does nothing until a test lets a frame go by.
class SelfCheckPanelTest : public qb::test::EngineTest {
protected:
    // `screen` is a member, so it is already built when this body runs: the panel is constructed
    // before the content path and the services configuration are set. The configuration goes in
    // before the start-up hooks run.
    SelfCheckPanelTest() {
        qb::ContentFolder::SetPath(QUORBLE_SOURCE_DIR "/content");
        korvex::KorvexConfig::SetInstance(SelfCheckRun::ServicesConfig(""));
        korvex::KorvexCore::RunStartupHooks();
    }
    // The content path is set through a static call and would outlast this fixture, so it is put
    // back for the tests that follow.
    ~SelfCheckPanelTest() override { qb::ContentFolder::Reset(); }

    // Frames of 0.1 s, the panel's own work after each as the window runs it, until `done`.
    bool FramesUntil(const std::function<bool()>& done, double seconds = 30.0) {
        // `done` is asked after Frame(), so it sees what that frame's clicks have done. At 0.1 s a
        // frame, the default limit of 30 s is about 300 frames.
        return qb::test::StepUntil(
            world,
            [&] {
                screen.Frame();
                return done();
            },
            0.1f, seconds);
    }
    // One click, then frames until the label changes from what it was.
    std::string ClickForReport(const std::string& button) {
        // Read before the click, because the wait is for a different text and not merely for some
        // text. An operation that reports exactly what the label already shows would run into the
        // time limit.
        const std::string before = screen.Report();
        EXPECT_TRUE(screen.Panel().Click(button)) << button;
        EXPECT_TRUE(FramesUntil([&] { return screen.Report() != before; })) << button;
        return screen.Report();
    }

    // Built after the base class's `world` and destroyed before it, so the panel has the engine
    // around it for its whole life.
    SelfCheckPanel screen;
};

TEST_F(SelfCheckPanelTest, ItHasAButtonPerOperationInOrderAndTheReportLabel) {
    EXPECT_EQ(screen.Panel().Title(), "SDK self-check");
    const std::vector<std::string> expected = {"AnalyticsTest.SendEvent()",
                                               "KorvexFyberTest.Show()",
                                               "KorvexTapjoyTest.Login()",
                                               "KorvexTapjoyTest.ShowOfferWall()",
                                               "Test.test()",
                                               "TestIronsource.Login()",
                                               "TestIronsource.ShowISVideo()",
                                               "TestIronsource.ShowUser()",
                                               "TestIronsource.ReceivedReward()",
                                               "TestIronsource.GetData()",
                                               "TestIronsource.SetData()",
                                               "TestIronsource.GetAdsId()",
                                               "TestIronsource.ShowToken()",
                                               "TestIronsource.ShowBanner()",
                                               "TestIronsource.ShowInterstitial()",
                                               "TestIronsource.HideBanner()",
                                               "UnitTestIronsource.Test()",
                                               "UnitTestIronsource.TestGameConfig()"};
    // Comparing whole vectors pins the order and the number as well as the names: a nineteenth
    // button fails here too.
    EXPECT_EQ(screen.Panel().ButtonLabels(), expected);
    EXPECT_EQ(screen.Panel().LabelTexts(), (std::vector<std::string>{""}));
    // Every button is bound.
    for (const qb::ToolPanel::Item& item : screen.Panel().Items()) {
        if (item.kind == qb::ToolPanel::ItemKind::Button) {
            EXPECT_TRUE(static_cast<bool>(item.action)) << item.text;
        }
    }
}

TEST_F(SelfCheckPanelTest, TheFirstFrameLogsInAndAClickRunsOnTheNextFrameIntoTheReportLabel) {
    // Nothing has been clicked yet, so this login can only come from the frames themselves.
    ASSERT_TRUE(FramesUntil([] { return korvex::KorvexSupport::IsLoggeds(); })) << "the Fyber screen's first frame";
    ASSERT_TRUE(screen.Panel().Click("TestIronsource.SetData()"));
    EXPECT_EQ(screen.Report(), "") << "a click only queues";
    // The world is not stepped here. One Frame() runs the queued click, and the save's report is
    // in the label when it returns.
    screen.Frame();
    EXPECT_EQ(screen.Report(), "Save Data Success");
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Info, "Save Data Success"));
    EXPECT_EQ(ClickForReport("TestIronsource.GetData()"), "mmmmmmmmmm");
    EXPECT_EQ(ClickForReport("TestIronsource.ShowUser()"), korvex::KorvexSupport::GetUser()->ToString());
}

TEST_F(SelfCheckPanelTest, ThePanelStepsAsideWhileTheVideoPlaysAndTheLabelThenShowsItsResult) {
    ASSERT_TRUE(FramesUntil([] { return korvex::KorvexSupport::IsRewardedVideoAvailable(); }));
    ASSERT_TRUE(screen.Panel().Click("TestIronsource.ShowISVideo()"));
    ASSERT_TRUE(FramesUntil([] { return qb::AdNetwork::IsShowing(); }));
    // The video may have begun inside the last Frame(), after the panel had settled its
    // visibility, so it gets one more frame to notice.
    screen.Frame();
    EXPECT_FALSE(screen.Panel().IsVisible());
    // Twice the usual limit, because the label stays empty until the video has played through.
    ASSERT_TRUE(FramesUntil([&] { return !screen.Report().empty(); }, 60.0));
    EXPECT_EQ(screen.Report(), "AdResult { isSuccess = True, rewards = [null] }");
    screen.Frame();
    EXPECT_TRUE(screen.Panel().IsVisible());
}

TEST_F(SelfCheckPanelTest, TheConfigurationChecksLogTheirLinesAndTheScriptedRunIsNotStartedTwice) {
    ASSERT_TRUE(FramesUntil([] { return korvex::KorvexSupport::IsLoggeds(); }));
    ASSERT_TRUE(screen.Panel().Click("UnitTestIronsource.TestGameConfig()"));
    screen.Frame();
    // One Frame() was enough for these lines, so the configuration checks finish within the click
    // and wait for nothing.
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Info, "GameConfig number1 pass"));
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Info, "GameConfig jsonItem pass"));
    EXPECT_EQ(screen.ScriptedRun().FailCount(), 0);

    ASSERT_TRUE(screen.Panel().Click("UnitTestIronsource.Test()"));
    // Both clicks are queued before a frame runs. The next Frame() takes them in turn: the first
    // starts the scripted run, and the second finds it going and only logs that.
    ASSERT_TRUE(screen.Panel().Click("UnitTestIronsource.Test()"));
    screen.Frame();
    // The test does not wait for the run to end, so the fixture is taken down with the run still
    // under way.
    EXPECT_TRUE(screen.ScriptedRunGoing());
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Info, "UnitTestIronsource.Test(): the scripted run is still going"));
}

}  // namespace
}  // namespace quorble::app

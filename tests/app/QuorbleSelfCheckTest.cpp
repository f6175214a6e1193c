// `quorble --self-check` end to end against a backend on loopback: every check passes, one line each, exit 0,
// and the player's data folder is never touched. The run's fixed waits are a quarter of the real ones (--wait-scale;
// its limits stay; the tokens' expiry on the real waits is the scripted run's own test, on the manual clock) and
// the adverts are short (a content folder of the shipped files with a quick advert network), so it takes
// seconds. `--self-check --window` opens its panel under a display and ends when the window is closed.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>

#include "ProgramRun.h"
#include "platform/storage/Files.h"
#include "services/UnitTestIronsource.h"
#include "support/TestWorld.h"
#include "support/backend/TestBackend.h"
#include "support/window/TestDisplay.h"

namespace {

namespace fs = std::filesystem;
using quorble::test::RunProgram;

// The shipped content with a quick advert network in its place.
fs::path QuickAdvertsContent(const fs::path& sandbox) {
    const fs::path content = sandbox / "content";
    fs::create_directories(content);
    for (const fs::directory_entry& entry : fs::directory_iterator(QUORBLE_SOURCE_DIR "/content"))
        if (entry.path().filename() != "AdNetwork.json")
            fs::create_symlink(entry.path(), content / entry.path().filename());
    EXPECT_TRUE(qb::files::WriteAllAtomic(content / "AdNetwork.json", R"({
  "fillRate": 1.0, "initSeconds": 0.2, "loadSeconds": [0.2, 0.5], "rewardedSeconds": 1, "interstitialSeconds": 1,
  "rewardAfterCloseSeconds": 0.2, "rewardName": "Diamond", "rewardAmount": 5,
  "rewardedOutcomes": {"watched": 1, "closedBeforeReward": 0, "rewardAfterClose": 0, "failed": 0},
  "interstitialOutcomes": {"watched": 1, "failed": 0}
})"));
    return content;
}

void ServeTheSelfCheck(qb::test::TestBackend& backend) {
    backend.SetUserMember("gameConfig", qb::Json::parse(korvex::UnitTestIronsource::SelfCheckGameConfig()));
    backend.SetUserMember("ironSource",
                          qb::Json{{"appId", "app"}, {"reward", "r"}, {"interstitial", "i"}, {"banner", "b"}});
    backend.SetRewardAmount(5);
}

TEST(QuorbleSelfCheckTest, EveryCheckPassesAgainstTheLoopbackBackend) {
    qb::test::TempFolder sandbox;
    qb::test::TestBackend backend;
    ServeTheSelfCheck(backend);
    const quorble::test::ProgramOutcome run =
        RunProgram({"--self-check", "--backend", backend.BaseUrl(), "--wait-scale", "0.25", "--content",
                    QuickAdvertsContent(sandbox.Path()).string()},
                   sandbox.Path());
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("FAIL: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("pass: TestShowVideo Shop pass\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("pass: GameConfig jsonItem pass\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("self-check: 38 passed, 0 failed\n"), std::string::npos) << run.out;
    EXPECT_GE(backend.RequestCount("/api/v1/user/login"), 20);
    // Nothing was written where the player's progress lives.
    EXPECT_FALSE(fs::exists(sandbox.Path() / "xdg" / "quorble"));
}

TEST(QuorbleSelfCheckTest, TheWindowOpensItsPanelRunsItsFramesAndEndsWhenClosed) {
    if (!qb::test::TestDisplay::Ensure()) GTEST_SKIP() << "no display: " << qb::test::TestDisplay::SkipReason();
    qb::test::TempFolder sandbox;
    qb::test::TestBackend backend;
    ServeTheSelfCheck(backend);
    const quorble::test::StartedProgram program =
        quorble::test::StartProgram({"--self-check", "--window", "--backend", backend.BaseUrl()}, sandbox.Path(),
                                    {.keepDisplay = true, .ignoreGlLeaks = true});
    ASSERT_GT(program.pid, 0);
    auto err = [&] { return quorble::test::ReadWholeFile(sandbox.Path() / "stderr.txt"); };
    // The panel is up and the frame loop drives it: the Fyber screen's first-frame login reaches the backend.
    const bool open = quorble::test::WaitUntil(
        [&] {
            return err().find("\"SDK self-check\" panel is open") != std::string::npos &&
                   backend.RequestCount("/api/v1/user/login") >= 1;
        },
        60);
    ::kill(program.pid, SIGINT);  // as Ctrl+C: the window closes
    const quorble::test::ProgramOutcome run = quorble::test::WaitForProgram(program);
    ASSERT_TRUE(open) << run.err;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Its sandbox went with it.
    const std::size_t at = run.err.find("self-check data folder: ");
    ASSERT_NE(at, std::string::npos) << run.err;
    const std::size_t from = at + std::string("self-check data folder: ").size();
    const fs::path folder = run.err.substr(from, run.err.find(' ', from) - from);
    EXPECT_FALSE(fs::exists(folder)) << folder;
}

TEST(QuorbleSelfCheckTest, TheWindowWithoutADisplaySaysSoAndExitsWith3) {
    qb::test::TempFolder sandbox;
    const quorble::test::ProgramOutcome run = RunProgram({"--self-check", "--window"}, sandbox.Path());
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_NE(run.err.find("no display found; the self-check window needs one"), std::string::npos) << run.err;
}

}  // namespace

// `quorble --self-check` end to end against a backend on loopback: every check passes, one line each, exit 0,
// and the player's data folder is never touched. (The run waits its real 28 s plus the shipped adverts.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ProgramRun.h"
#include "services/UnitTestIronsource.h"
#include "support/TestWorld.h"
#include "support/backend/TestBackend.h"

namespace {

using quorble::test::RunProgram;

TEST(QuorbleSelfCheckTest, EveryCheckPassesAgainstTheLoopbackBackend) {
    qb::test::TempFolder sandbox;
    qb::test::TestBackend backend;
    backend.SetUserMember("gameConfig", qb::Json::parse(korvex::UnitTestIronsource::SelfCheckGameConfig()));
    backend.SetUserMember("ironSource",
                          qb::Json{{"appId", "app"}, {"reward", "r"}, {"interstitial", "i"}, {"banner", "b"}});
    backend.SetRewardAmount(5);
    const quorble::test::ProgramOutcome run =
        RunProgram({"--self-check", "--backend", backend.BaseUrl()}, sandbox.Path());
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("FAIL: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("pass: TestShowVideo Shop pass\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("pass: GameConfig jsonItem pass\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("self-check: 38 passed, 0 failed\n"), std::string::npos) << run.out;
    EXPECT_GE(backend.RequestCount("/api/v1/user/login"), 20);
}

}  // namespace

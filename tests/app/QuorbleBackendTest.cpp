// `--backend URL` from every kind of run: the headless run, the screenshot run and the game in its window log in
// at a backend on loopback instead of playing offline; a bad address is refused.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "support/TestWorld.h"
#include "support/backend/TestBackend.h"
#include "support/window/TestDisplay.h"

namespace {

namespace fs = std::filesystem;

using Outcome = quorble::test::ProgramOutcome;
using quorble::test::ProgramEnv;
using quorble::test::RunProgram;

// Serves both for counting requests and for fetching their recorded bodies, so the two lookups ask
// about the same path.
constexpr const char* kLogin = "/api/v1/user/login";

// The login the program sent: the shipped package identifier and a device of its own.
void ExpectAShippedLogin(const qb::test::TestBackend& backend) {
    // A void helper, because ASSERT_FALSE returns from the function it stands in. A failure here
    // ends this helper and not the calling test, and it keeps front() off an empty vector.
    const std::vector<qb::test::RecordedRequest> logins = backend.Requests(kLogin);
    ASSERT_FALSE(logins.empty());
    EXPECT_EQ(logins.front().method, "POST");
    EXPECT_NE(logins.front().body.find("\"com.quorble.game\""), std::string::npos) << logins.front().body;
}

TEST(QuorbleBackendTest, AHeadlessRunLogsInAtTheBackendNamed) {
    qb::test::TestBackend backend;
    qb::test::TempFolder sandbox;
    // The trailing slash is deliberate: the login must still be recorded under kLogin, with no
    // doubled slash in the path. The window and screenshot tests pass the address without it.
    const Outcome run = RunProgram({"--headless", "--seed", "7", "--backend", backend.BaseUrl() + "/"}, sandbox.Path());
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("match 1 of 1\n"), std::string::npos) << run.out;
    EXPECT_GE(backend.RequestCount(kLogin), 1) << run.err;
    ExpectAShippedLogin(backend);
    EXPECT_GE(backend.RequestCount("/api/v1/user/win-lose"), 1) << "the match's result went to the backend";
}

TEST(QuorbleBackendTest, AnAddressThatIsNoHttpAddressIsRefused) {
    qb::test::TempFolder sandbox;
    // In order: no scheme, a scheme other than http, no host, a path without a host, and a space
    // in the host.
    for (const char* address : {"127.0.0.1:8080", "ftp://host", "http://", "http:///path", "http://host name"}) {
        const Outcome run = RunProgram({"--headless", "--backend", address}, sandbox.Path());
        EXPECT_EQ(run.exitCode, 2) << address;
        EXPECT_NE(run.err.find("--backend takes an address such as http://127.0.0.1:8080, not '" +
                               std::string(address) + "'"),
                  std::string::npos)
            << run.err;
    }
}

TEST(QuorbleBackendTest, AScreenshotRunLogsInAtTheBackendNamed) {
    if (!qb::test::TestDisplay::Ensure()) GTEST_SKIP() << "no display: " << qb::test::TestDisplay::SkipReason();
    qb::test::TestBackend backend;
    qb::test::TempFolder sandbox;
    const fs::path shot = sandbox.Path() / "shot.png";
    // StartProgram strips the display variables unless keepDisplay is set, so without it this run
    // would find no window to draw in.
    const Outcome run =
        RunProgram({"--screenshot", shot.string(), "--frames", "1", "--seed", "3", "--backend", backend.BaseUrl()},
                   sandbox.Path(), {.keepDisplay = true, .ignoreGlLeaks = true});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(fs::is_regular_file(shot));
    EXPECT_GE(backend.RequestCount(kLogin), 1) << run.err;
    ExpectAShippedLogin(backend);
}

TEST(QuorbleBackendTest, TheGameInItsWindowLogsInAtTheBackendNamed) {
    if (!qb::test::TestDisplay::Ensure()) GTEST_SKIP() << "no display: " << qb::test::TestDisplay::SkipReason();
    qb::test::TestBackend backend;
    qb::test::TempFolder sandbox;
    const quorble::test::StartedProgram game =
        quorble::test::StartProgram({"--data", (sandbox.Path() / "data").string(), "--backend", backend.BaseUrl()},
                                    sandbox.Path(), {.keepDisplay = true, .ignoreGlLeaks = true});
    // StartProgram returns pid -1 on failure, and kill(-1, ...) would signal every process this
    // user may signal, so the test has to stop here.
    ASSERT_GT(game.pid, 0);
    // The result is kept and checked after the program has been stopped and waited for; asserting
    // at once would leave the game running.
    const bool reached = quorble::test::WaitUntil([&] { return backend.RequestCount(kLogin) >= 1; }, 60);
    ::kill(game.pid, SIGINT);  // as Ctrl+C: the window closes and the game saves
    // A program killed by the signal would come back as 128 + 2 = 130, so exit code 0 shows that
    // it handled SIGINT and ended by itself.
    const Outcome run = quorble::test::WaitForProgram(game);
    EXPECT_TRUE(reached) << run.err;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ExpectAShippedLogin(backend);
}

}  // namespace

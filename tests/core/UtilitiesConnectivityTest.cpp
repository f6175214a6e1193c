// Tests of the connectivity answers of Utilities against a loopback backend: the probe address of the
// services' settings, and the 3-second keeping of the answer.
#include "core/Utilities.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/net/Http.h"
#include "services/KorvexConfig.h"
#include "support/backend/TestBackend.h"

namespace quorble {
namespace {

// Checks the reachability answers by pointing the configured probe address at a local backend that
// replies with scripted status codes. HasInternet is asked once per address, while
// DelayHasInternet is followed along the clock to see when it reuses its last answer. The kept
// answer and the configuration outlive a test, so the fixture resets them. An answer that needs a
// request arrives while frames run, so tests read it through Await.
class UtilitiesConnectivityTest : public qb::test::EngineTest {
protected:
    void SetUp() override { Utilities::ResetCachesForTests(); }
    void TearDown() override {
        Utilities::ResetCachesForTests();
        korvex::KorvexConfig::Reset();
    }
    void UseProbe(const std::string& url) {
        // Works on a copy and stores it back whole, so the other settings keep their values.
        korvex::KorvexConfig config = korvex::KorvexConfig::Instance();
        config.internetProbeUrl = url;
        korvex::KorvexConfig::SetInstance(config);
    }
    // Runs frames with the clock standing still until the task ends.
    bool Await(qb::Task<bool>& task) {
        EXPECT_TRUE(qb::test::StepUntil(world, [&] { return task.IsCompleted(); }));
        // If the task never ends, Result is not read and the answer is false.
        return task.IsCompleted() && task.Result();
    }

    qb::test::TestBackend backend;
};

TEST_F(UtilitiesConnectivityTest, HasInternetIsWhetherTheProbeAddressAnswersWithASuccess) {
    backend.Script("/probe", {.status = 200});
    backend.Script("/broken", {.status = 503});
    struct Case {
        std::string url;
        bool reachable;
    };
    const Case cases[] = {
        {backend.BaseUrl() + "/probe", true},
        {backend.BaseUrl() + "/broken", false},
        {backend.BaseUrl() + "/nothing-here", false},
        {"http://127.0.0.1:" + std::to_string(qb::test::TestBackend::ClosedPort()) + "/probe", false},
        {"", false},
    };
    for (const Case& c : cases) {
        UseProbe(c.url);
        qb::Task<bool> answer = Utilities::HasInternet();
        EXPECT_EQ(Await(answer), c.reachable) << "probe '" << c.url << "'";
    }
    // The closed-port row uses the same path but another port, so the backend sees just the first
    // row's request.
    EXPECT_EQ(backend.RequestCount("/probe"), 1);
    EXPECT_EQ(qb::Http::InFlightCount(), 0u);
}

TEST_F(UtilitiesConnectivityTest, DelayHasInternetAsksAgainOnlyAfterThreeSecondsOfRealTime) {
    UseProbe(backend.BaseUrl() + "/probe");
    backend.Script("/probe", {.status = 200});
    qb::Task<bool> first = Utilities::DelayHasInternet();
    // No frame has run since the first call, so its probe is still pending.
    qb::Task<bool> meanwhile = Utilities::DelayHasInternet();
    EXPECT_TRUE(meanwhile.IsCompleted()) << "while the probe runs, the last answer (true at start) at once";
    EXPECT_TRUE(meanwhile.Result());
    EXPECT_TRUE(Await(first));
    EXPECT_EQ(backend.RequestCount("/probe"), 1);

    // From here a new request would give false, so a true answer can only be the kept one.
    backend.Script("/probe", {.status = 503});
    world.StepSeconds(2.5f);
    qb::Task<bool> kept = Utilities::DelayHasInternet();
    EXPECT_TRUE(Await(kept)) << "within 3 s the kept answer";
    EXPECT_EQ(backend.RequestCount("/probe"), 1);

    // 2.5 s and 0.6 s make 3.1 s, just past the limit.
    world.StepSeconds(0.6f);
    qb::Task<bool> asked = Utilities::DelayHasInternet();
    EXPECT_FALSE(Await(asked));
    EXPECT_EQ(backend.RequestCount("/probe"), 2);
    qb::Task<bool> keptFailure = Utilities::DelayHasInternet();
    EXPECT_FALSE(Await(keptFailure)) << "the failed answer is kept too";
    EXPECT_EQ(backend.RequestCount("/probe"), 2);
}

}  // namespace
}  // namespace quorble

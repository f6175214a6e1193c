// The in-app review stand-in: answers from the frame loop, scripted failures, recorded requests.
#include <gtest/gtest.h>

#include "platform/review/InAppReview.h"
#include "support/TestWorld.h"

namespace qb {
namespace {

// Drives the review calls one frame at a time: a call returns a pending answer, a world step
// completes it, and only then is the result read. The info from a successful request is what the
// launch takes. Script and counters are reached through static calls, so the fixture resets them
// before and after each test to keep one test's script or counts out of the next.
class InAppReviewTest : public test::EngineTest {
protected:
    void SetUp() override { InAppReview::Reset(); }
    void TearDown() override { InAppReview::Reset(); }
};

TEST_F(InAppReviewTest, RequestThenLaunchSucceedsOnLaterFramesAndIsRecorded) {
    auto request = InAppReview::RequestReviewFlow();
    EXPECT_FALSE(request.IsCompleted()) << "answers come from the frame loop, not inside the call";
    world.Step();
    ASSERT_TRUE(request.IsCompleted());
    ReviewRequestResult info = request.Result();
    ASSERT_TRUE(info.ok);

    auto launch = InAppReview::LaunchReviewFlow(info.info);
    world.Step();
    ASSERT_TRUE(launch.IsCompleted());
    EXPECT_TRUE(launch.Result().ok);
    EXPECT_EQ(InAppReview::Requests(), 1);
    EXPECT_EQ(InAppReview::Launches(), 1);
    EXPECT_TRUE(world.log.Contains(LogLevel::Info, "In-app review: flow requested"));
    EXPECT_TRUE(world.log.Contains(LogLevel::Info, "In-app review: flow launched"));
}

TEST_F(InAppReviewTest, ScriptedFailuresCarryTheirCodes) {
    struct Case {
        InAppReview::ScriptDef script;
        bool requestOk;
        bool launchOk;
        ReviewErrorCode expected;
    };
    const Case cases[] = {
        {{ReviewErrorCode::NetworkError, ReviewErrorCode::NoError}, false, false, ReviewErrorCode::NetworkError},
        {{ReviewErrorCode::NoError, ReviewErrorCode::StoreUnavailable}, true, false, ReviewErrorCode::StoreUnavailable},
    };
    for (const Case& c : cases) {
        // The first code of a script answers the request, the second the launch. The first case
        // therefore stops at the request with NetworkError; the second passes the request and
        // fails the launch with StoreUnavailable.
        InAppReview::Script(c.script);
        auto request = InAppReview::RequestReviewFlow();
        world.Step();
        ReviewRequestResult info = request.Result();
        EXPECT_EQ(info.ok, c.requestOk);
        if (!info.ok) {
            EXPECT_EQ(info.error, c.expected);
            continue;
        }
        auto launch = InAppReview::LaunchReviewFlow(info.info);
        world.Step();
        ReviewLaunchResult launched = launch.Result();
        EXPECT_EQ(launched.ok, c.launchOk);
        EXPECT_EQ(launched.error, c.expected);
        // Only the second case gets here, the first having left at the continue, so the expected
        // name can be a fixed string.
        EXPECT_STREQ(ToString(launched.error), "StoreUnavailable");
    }
}

TEST_F(InAppReviewTest, LaunchWithInfoThatNoRequestGaveIsRefused) {
    // No script is set here, so the refusal comes from the info itself and not from a scripted
    // failure.
    auto launch = InAppReview::LaunchReviewFlow(ReviewInfo{});
    world.Step();
    ReviewLaunchResult r = launch.Result();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, ReviewErrorCode::InvalidRequest);
}

}  // namespace
}  // namespace qb

// Analytics start-up and the SDK's events: "Start Game" once the client is ready, a failing dependency
// check, and events that fail inside the outside client without reaching the caller.
#include <gtest/gtest.h>

#include "ServicesTest.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/vendors/Analytics.h"
#include "services/KorvexAnalytics.h"
#include "services/KorvexCore.h"
#include "services/KorvexFirebaseManager.h"
#include "services/KorvexSupport.h"

namespace korvex::test {
namespace {

using qb::LogLevel;

// Analytics is driven through the start-up hooks, a login or direct LogEvent calls, and what
// reached the client is read back from qb::Analytics::Events(). Start-up is spread over frames:
// the hooks create the named objects, the dependency check finishes some frames later, and "Start
// Game" follows once that check has succeeded. SetScript decides how the client behaves, such as a
// missing dependency or events that fail. Events are counted by exact name, so that sending one
// twice shows up as well as not sending it.
int CountEvents(const std::string& name) {
    int n = 0;
    for (const auto& e : qb::Analytics::Events()) n += e.name == name ? 1 : 0;
    return n;
}

using AnalyticsTest = ServicesTest;

TEST_F(AnalyticsTest, StartGameIsSentOnceTheClientIsReady) {
    KorvexCore::RunStartupHooks();
    for (const char* name : {"KorvexPlugin", "Korvex Firebase", "Korvex Analytics"}) {
        EXPECT_NE(world.engine.scene().FindObjectByName(name), nullptr) << name;
    }
    // The hooks only start the check; its result needs frames to arrive, so nothing may be
    // initialised yet.
    EXPECT_FALSE(KorvexFirebaseManager::IsInitialized());
    world.StepFrames(5);
    EXPECT_TRUE(KorvexFirebaseManager::IsInitialized());
    EXPECT_TRUE(world.log.Contains(LogLevel::Info, "Firebase initialized successfully."));
    world.StepFrames(30);
    ASSERT_EQ(CountEvents("Start Game"), 1);
    for (const auto& e : qb::Analytics::Events()) {
        if (e.name == "Start Game") {
            EXPECT_TRUE(e.parameters.empty());
        }
    }
}

TEST_F(AnalyticsTest, AMissingDependencyIsLoggedAndStartGameNeverSent) {
    world.ExpectError("Firebase initialization failed: UnavailableMissing");
    // The script is set before the hooks run, because they start the check that reads this status.
    qb::Analytics::SetScript({.dependencyStatus = qb::AnalyticsDependencyStatus::UnavailableMissing});
    KorvexCore::RunStartupHooks();
    // Well beyond the 35 frames the successful start is given, so a count of zero means never
    // sent, not merely late.
    world.StepFrames(60);
    EXPECT_FALSE(KorvexFirebaseManager::IsInitialized());
    EXPECT_EQ(world.log.Count(LogLevel::Error, "Firebase initialization failed: UnavailableMissing"), 1);
    EXPECT_EQ(CountEvents("Start Game"), 0);
    // Other events are still attempted.
    KorvexSupport::Analytics().LogEvent("Login", "Login Success", std::int32_t{1});
    EXPECT_EQ(CountEvents("Login"), 1);
    world.log.Clear();
}

TEST_F(AnalyticsTest, EveryEventShapeKeepsItsParameterType) {
    KorvexAnalytics& analytics = KorvexSupport::Analytics();
    analytics.LogEvent("e1", "text", std::string_view("v"));
    analytics.LogEvent("e2", "double", 0.5);
    // The shift is done on a 64-bit 1, as the result does not fit in 32 bits.
    analytics.LogEvent("e3", "long", std::int64_t{1} << 40);
    analytics.LogEvent("e4", "int", std::int32_t{7});
    analytics.LogEvent("e5");
    analytics.LogEvent("e6", {{"a", std::int32_t{1}}, {"b", "x"}});
    const auto& events = qb::Analytics::Events();
    // The checks below find events by position, in the order of the calls above, so the count must
    // be right first.
    ASSERT_EQ(events.size(), 6u);
    // The text was passed as a string_view but is held as a std::string, so the event owns its
    // characters.
    EXPECT_TRUE(std::holds_alternative<std::string>(events[0].parameters[0].value));
    EXPECT_TRUE(std::holds_alternative<double>(events[1].parameters[0].value));
    EXPECT_TRUE(std::holds_alternative<std::int64_t>(events[2].parameters[0].value));
    EXPECT_TRUE(std::holds_alternative<std::int32_t>(events[3].parameters[0].value));
    EXPECT_TRUE(events[4].parameters.empty());
    EXPECT_EQ(events[5].parameters.size(), 2u);
}

TEST_F(AnalyticsTest, AFailingClientNeverReachesTheCaller) {
    world.ExpectError("Analytics event failed (scripted failure)");
    KorvexCore::InitializeOnLoad();
    qb::Analytics::SetScript({.failEvents = true});
    KorvexResultRequest result = Await(KorvexSupport::LoginAsync());
    EXPECT_TRUE(result.isSuccess) << "the login and its requests go on";
    // A login sends more than one event, and a failure of the first must not keep the later ones
    // from being tried.
    EXPECT_GE(world.log.Count(LogLevel::Error), 2) << "each failed event is logged";
    // An event that failed is not recorded as sent.
    EXPECT_TRUE(qb::Analytics::Events().empty());
    world.log.Clear();
}

}  // namespace
}  // namespace korvex::test

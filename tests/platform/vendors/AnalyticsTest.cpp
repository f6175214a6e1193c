// The analytics stand-in: typed event records, the scripted dependency check, scripted failures and the
// JSON-lines file.
#include "platform/vendors/Analytics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "platform/json/Json.h"
#include "support/TestWorld.h"

namespace qb {
namespace {

using AnalyticsTest = test::EngineTest;

// Logs events through the static Analytics interface and reads them back from its in-memory list,
// and in some tests from its file. Scripts set beforehand decide the dependency status and whether
// logging throws. Stepping the test world lets a waiting dependency check finish and gives the
// file writer its turn, so checks on either come after a step. The recorded list is independent of
// the file: it grows whether or not file logging is on or able to write.
TEST_F(AnalyticsTest, EachShapeIsRecordedWithItsParameterType) {
    Analytics::LogEvent("Start Game");
    Analytics::LogEvent("Login", "Login Success", 1);
    Analytics::LogEvent("Network", "Success", std::string("Url: http://127.0.0.1/api/v1/user/login"));
    Analytics::LogEvent("Network", "Error", "Error: Request timeout");
    Analytics::LogEvent("Rate", "stars", 4.5);
    // This value does not fit in 32 bits, so storing it as the smaller integer type would lose
    // digits.
    Analytics::LogEvent("Clock", "ms", std::int64_t{1722504661003});
    Analytics::LogEvent("Shop", {{"item", "skin"}, {"price", 40}, {"discount", 0.25}});

    const auto& events = Analytics::Events();
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].name, "Start Game");
    EXPECT_TRUE(events[0].parameters.empty());

    ASSERT_EQ(events[1].parameters.size(), 1u);
    EXPECT_EQ(events[1].parameters[0].name, "Login Success");
    // The assertion on the held type comes first because std::get throws when the variant holds
    // another type.
    ASSERT_TRUE(std::holds_alternative<std::int32_t>(events[1].parameters[0].value));
    EXPECT_EQ(std::get<std::int32_t>(events[1].parameters[0].value), 1);

    ASSERT_TRUE(std::holds_alternative<std::string>(events[2].parameters[0].value));
    EXPECT_EQ(std::get<std::string>(events[2].parameters[0].value), "Url: http://127.0.0.1/api/v1/user/login");
    ASSERT_TRUE(std::holds_alternative<std::string>(events[3].parameters[0].value));
    EXPECT_EQ(std::get<std::string>(events[3].parameters[0].value), "Error: Request timeout");
    EXPECT_TRUE(std::holds_alternative<double>(events[4].parameters[0].value));
    ASSERT_TRUE(std::holds_alternative<std::int64_t>(events[5].parameters[0].value));
    EXPECT_EQ(std::get<std::int64_t>(events[5].parameters[0].value), 1722504661003);

    ASSERT_EQ(events[6].parameters.size(), 3u);
    // In a braced list each value picks its type by itself: a literal becomes a string, 40 a
    // 32-bit integer and 0.25 a double.
    EXPECT_TRUE(std::holds_alternative<std::string>(events[6].parameters[0].value));
    EXPECT_TRUE(std::holds_alternative<std::int32_t>(events[6].parameters[1].value));
    EXPECT_TRUE(std::holds_alternative<double>(events[6].parameters[2].value));

    Analytics::ClearEvents();
    EXPECT_TRUE(Analytics::Events().empty());
}

// The coroutine keeps references to both arguments across its suspension, so the caller's
// variables must live until it finishes. The flag is set after the answer is stored, so a true
// flag means the status can be read.
Task<void> Check(AnalyticsDependencyStatus& out, bool& done) {
    out = co_await Analytics::CheckAndFixDependencies();
    done = true;
}

TEST_F(AnalyticsTest, TheDependencyCheckAnswersTheScriptedStatusOnTheNextFrame) {
    struct Case {
        AnalyticsDependencyStatus status;
        const char* name;
    };
    const Case cases[] = {{AnalyticsDependencyStatus::Available, "Available"},
                          {AnalyticsDependencyStatus::UnavailableMissing, "UnavailableMissing"},
                          {AnalyticsDependencyStatus::UnavailableUpdateRequired, "UnavailableUpdateRequired"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Analytics::SetScript(AnalyticsScript{.dependencyStatus = c.status});
        // The start value is a status that no case uses, so a check that never wrote its answer
        // cannot pass by chance.
        AnalyticsDependencyStatus got = AnalyticsDependencyStatus::UnavailableOther;
        bool done = false;
        // The task stays in a local variable until after the step that resumes it.
        Task<void> task = Check(got, done);
        EXPECT_FALSE(done) << "never inside the call";
        world.Step();
        EXPECT_TRUE(done);
        EXPECT_EQ(got, c.status);
        EXPECT_STREQ(ToString(got), c.name);
    }
}

// Both a bare event and one with a parameter must throw, and neither may leave a record. The
// script is then reset to show that logging works again, and the single event counted is the one
// logged after the reset.
TEST_F(AnalyticsTest, AScriptedFailureThrowsAndRecordsNothing) {
    Analytics::SetScript(AnalyticsScript{.failEvents = true});
    EXPECT_THROW(Analytics::LogEvent("Start Game"), std::runtime_error);
    EXPECT_THROW(Analytics::LogEvent("Login", "Login Fail", 1), std::runtime_error);
    EXPECT_TRUE(Analytics::Events().empty());
    Analytics::SetScript(AnalyticsScript{});
    Analytics::LogEvent("Start Game");
    EXPECT_EQ(Analytics::Events().size(), 1u);
}

// A file that cannot be opened gives an empty list, which a caller's check on the number of lines
// then catches.
std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(AnalyticsTest, TheFileTakesOneJsonLinePerEventOnlyWhenTurnedOn) {
    // This event is recorded while the file is off. It must not turn up in the file later, when
    // logging is turned on.
    Analytics::LogEvent("Before");
    world.Step();
    EXPECT_FALSE(std::filesystem::exists(Analytics::FilePath()));
    EXPECT_EQ(Analytics::FilePath(), world.dataFolder.Path() / "analytics.jsonl");

    Analytics::SetFileLogging(true);
    Analytics::LogEvent("Login", "Login Success", 1);
    Analytics::LogEvent("Network", "Success", "Url: x");
    // The step writes the two waiting events. "Start Game" comes after it and reaches the file
    // through the switch-off instead.
    world.Step();
    Analytics::LogEvent("Start Game");
    Analytics::SetFileLogging(false);  // writes what is waiting
    Analytics::LogEvent("After");
    world.Step();

    auto lines = ReadLines(Analytics::FilePath());
    // Of the five events logged, "Before" and "After" fall outside the time the file was on, which
    // leaves three lines in the order of logging.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], R"({"event":"Login","parameters":[{"name":"Login Success","type":"int","value":1}]})");
    EXPECT_EQ(lines[1], R"({"event":"Network","parameters":[{"name":"Success","type":"string","value":"Url: x"}]})");
    EXPECT_EQ(lines[2], R"({"event":"Start Game","parameters":[]})");
    EXPECT_EQ(Analytics::Events().size(), 5u) << "recording does not depend on the file";
}

TEST_F(AnalyticsTest, AFileThatCannotBeWrittenIsLoggedOnceAndRecordingGoesOn) {
    world.ExpectError("Analytics: cannot append to");
    // A directory at the file's own path makes opening it for appending fail on any platform.
    std::filesystem::create_directories(Analytics::FilePath());  // a folder where the file should be
    Analytics::SetFileLogging(true);
    for (int i = 0; i < 3; ++i) {
        Analytics::LogEvent("Tick", "i", i);
        world.Step();
    }
    // Three frames each have an event to write, but the error appears once, and the check on the
    // total shows that no other line was logged.
    EXPECT_EQ(world.log.Count(LogLevel::Error, "Analytics: cannot append to"), 1);
    EXPECT_EQ(world.log.Lines().size(), 1u);
    EXPECT_EQ(Analytics::Events().size(), 3u);
}

// This uses a plain TEST because it needs two worlds, one after the other. Script and events are
// reached through static calls, so they could carry over from one engine to the next. The inner
// scope destroys the first world, with its changed script and its event, before the second is
// built.
TEST(AnalyticsEngine, AFreshEngineStartsWithNoEventsAndTheDefaultScript) {
    {
        test::TestWorld world;
        Analytics::SetScript(AnalyticsScript{.dependencyStatus = AnalyticsDependencyStatus::UnavailableOther});
        Analytics::LogEvent("Start Game");
    }
    test::TestWorld world;
    EXPECT_TRUE(Analytics::Events().empty());
    EXPECT_EQ(Analytics::Script().dependencyStatus, AnalyticsDependencyStatus::Available);
    EXPECT_FALSE(Analytics::Script().failEvents);
}

}  // namespace
}  // namespace qb

// Tests of the table import's cell rules in Utilities: splitting a CSV line and parsing a cell by type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Utilities.h"
#include "data/RankData.h"
#include "platform/log/Log.h"

namespace quorble {
namespace {

class UtilitiesParseTest : public ::testing::Test {
protected:
    void SetUp() override { qb::Log::AddSink(&log); }
    void TearDown() override { qb::Log::RemoveSink(&log); }
    qb::CaptureLogSink log;
};

TEST_F(UtilitiesParseTest, SplitFollowsTheQuotesAndDropsOnlyAnEmptyLastField) {
    struct Case {
        std::string line;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {R"(a,"b,c",d)", {"a", "b,c", "d"}},     // a quoted comma stays in its field
        {"a,b,", {"a", "b"}},                    // the empty last field is lost
        {R"(a,"b")", {"a", "b"}},                // a closing quote at the end adds the field once
        {"x,y,x", {"x", "y", "x"}},              // a last field equal to an earlier one is kept
        {"a,,b", {"a", "", "b"}},                // an empty middle field is kept
        {R"(a,"")", {"a", ""}},                  // an empty quoted last field is added by its quote
        {R"(a,"say ""hi""")", {"a", "say hi"}},  // a doubled quote flips twice and leaves none
        {R"("1,2,3",x)", {"1,2,3", "x"}},
        {"", {}},
        {"solo", {"solo"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Utilities::Split(c.line), c.fields) << c.line;
}

TEST_F(UtilitiesParseTest, ParseReadsEachTypeAndFlagsWhatDoesNotParse) {
    const ParseType rank = ParseTypeOf<eRank>();
    struct Case {
        ParseType type;
        std::string text;
        ParsedValue expected;
        bool error;
    };
    const Case cases[] = {
        {ParseTypeOf<std::string>(), " Bronze I", std::string(" Bronze I"), false},
        {ParseTypeOf<int>(), " -12 ", -12, false},
        {ParseTypeOf<int>(), "+7", 7, false},
        {ParseTypeOf<int>(), "1.5", 0, true},
        {ParseTypeOf<int>(), "", 0, true},
        {ParseTypeOf<int>(), "99999999999", 0, true},
        {ParseTypeOf<float>(), "1,5", 1.5f, false},  // a comma is a decimal point
        {ParseTypeOf<float>(), "-2.5e1", -25.0f, false},
        {ParseTypeOf<float>(), " 3 ", 3.0f, false},
        {ParseTypeOf<float>(), "abc", 0.0f, true},
        {ParseTypeOf<float>(), "inf", 0.0f, true},
        {ParseTypeOf<float>(), "nan", 0.0f, true},
        {ParseTypeOf<float>(), "1e39", 0.0f, true},  // beyond the float range
        {ParseTypeOf<bool>(), "YES", true, false},
        {ParseTypeOf<bool>(), "False", false, false},
        {ParseTypeOf<bool>(), "no", false, false},
        {ParseTypeOf<bool>(), "1", false, true},
        {ParseTypeOf<std::vector<std::string>>(), "a,,b", std::vector<std::string>{"a", "", "b"}, false},
        {ParseTypeOf<std::vector<int>>(), "1, 2,3", std::vector<int>{1, 2, 3}, false},
        {ParseTypeOf<std::vector<int>>(), "1,2,x", std::vector<int>{1, 2, 0}, true},
        {ParseTypeOf<std::vector<int>>(), "1,x,3", std::vector<int>{1, 0, 3}, false},  // the flag of the last part
        {ParseTypeOf<std::vector<float>>(), "1.5,2", std::vector<float>{1.5f, 2.0f}, false},
        {ParseTypeOf<qb::Vector3>(), "1,2", qb::Vector3(1, 2, 0), false},
        {ParseTypeOf<qb::Vector3>(), "1,2,3,4", qb::Vector3(1, 2, 3), false},
        {ParseTypeOf<qb::Vector3>(), "x", qb::Vector3(0, 0, 0), true},
        {ParseTypeOf<qb::Vector2>(), "3", qb::Vector2(3, 0), false},
        {ParseTypeOf<qb::Vector2>(), "3,y", qb::Vector2(3, 0), true},
        {rank, "gold1", EnumValue{rank.name, 7}, false},  // any letter case
        {rank, "DIAMOND2", EnumValue{rank.name, 11}, false},
        {rank, "3", EnumValue{rank.name, 3}, false},  // a number is a member value
        {rank, "12", std::monostate{}, true},         // no member has it
        {rank, "Platinum", std::monostate{}, true},
        {ParseType{}, "anything", std::monostate{}, false},  // a type Parse does not read
    };
    for (const Case& c : cases) {
        bool error = !c.error;
        EXPECT_EQ(Utilities::Parse(c.text, c.type, error), c.expected) << c.type.name << " '" << c.text << "'";
        EXPECT_EQ(error, c.error) << c.type.name << " '" << c.text << "'";
        EXPECT_EQ(Utilities::Parse(c.text, c.type), c.expected) << "without the flag: " << c.type.name;
    }
}

TEST_F(UtilitiesParseTest, IntegersAndListsWarnNamingTheTextWhileFloatsAndBoolsStayQuiet) {
    bool error = false;
    Utilities::ParseInt("seven", error);
    EXPECT_TRUE(log.Contains(qb::LogLevel::Warning, "Error at parsing 'seven' to Integer"));
    Utilities::ParseVector3("1,b", error);
    EXPECT_TRUE(log.Contains(qb::LogLevel::Warning, "Error at parsing '1,b' to ParseVector3"));
    Utilities::ParseIntArray("4,q", error);
    EXPECT_TRUE(log.Contains(qb::LogLevel::Warning, "'4,q'"));
    log.Clear();
    Utilities::ParseFloat("seven", error);
    EXPECT_TRUE(error);
    Utilities::ParseBool("maybe", error);
    EXPECT_TRUE(error);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace quorble

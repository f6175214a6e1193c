// NPC names: the draw order, middle parts, and lists that cannot serve.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "gameplay/RandomNameGenerator.h"
#include "platform/log/Log.h"

namespace quorble {
namespace {

// With one entry in each list, only the choice of the sex and the drawn initials can vary, so the
// results can be written out in full.
constexpr const char* kTiny = R"({"boys": ["Tom"], "girls": ["Ann"], "last": ["Lee"]})";

// With these lists exactly two names are possible. Of 400 draws about 200 should fall to each, so
// a floor of 150 allows for chance but not for a lopsided choice. The seed is fixed, so the
// outcome does not change between runs.
TEST(RandomNameGeneratorTest, OneNameIsAFirstNameOfEitherSexAndALastName) {
    qb::RandomGenerator rng(7);
    RandomNameGenerator names(rng, kTiny);
    std::map<std::string, int> seen;
    for (int i = 0; i < 400; ++i) {
        auto one = names.RandomNames(1, 0);
        ASSERT_EQ(one.size(), 1u);
        ++seen[one[0]];
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_GT(seen["Tom Lee"], 150);
    EXPECT_GT(seen["Ann Lee"], 150);
}

// In "Tom K. R. Lee" the initials are random but their places are not: letters at 4 and 7, ". " at
// 5 and 8, the last name from 10. Without initials the middle part comes from the first names of
// the same sex, here only "Ann".
TEST(RandomNameGeneratorTest, MiddlePartsAsInitialsOrFirstNames) {
    qb::RandomGenerator rng(3);
    RandomNameGenerator names(rng, kTiny);
    std::string initials = names.Generate(RandomNameGenerator::Sex::Male, 2, true);
    ASSERT_EQ(initials.size(), std::string("Tom K. R. Lee").size()) << initials;
    EXPECT_EQ(initials.substr(0, 4), "Tom ");
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(initials[4])));
    EXPECT_EQ(initials.substr(5, 2), ". ");
    EXPECT_EQ(initials.substr(8, 2), ". ");
    EXPECT_EQ(initials.substr(10), "Lee");
    EXPECT_EQ(names.Generate(RandomNameGenerator::Sex::Female, 1, false), "Ann Ann Lee");
}

// Both generators start from one seed, and only the first is handed to the name generator. If a
// count of zero or less drew anything, their next numbers would differ.
TEST(RandomNameGeneratorTest, NoNamesDrawNothing) {
    qb::RandomGenerator a(11), b(11);
    RandomNameGenerator names(a, kTiny);
    EXPECT_TRUE(names.RandomNames(0, 3).empty());
    EXPECT_TRUE(names.RandomNames(-2, 3).empty());
    EXPECT_EQ(a.NextUInt(), b.NextUInt()) << "the generator was not touched";
}

// The names must depend on nothing but the seed and the lists.
TEST(RandomNameGeneratorTest, SameSeedSameNames) {
    qb::RandomGenerator a(99), b(99);
    RandomNameGenerator first(a, kTiny), second(b, kTiny);
    EXPECT_EQ(first.RandomNames(20, 2), second.RandomNames(20, 2));
}

TEST(RandomNameGeneratorTest, UnusableListsAreLoggedAndPlaceholdersStandIn) {
    // The number is the least count of errors expected. The last row has two separate faults,
    // entries that are not strings and a missing "girls" list.
    const std::pair<const char*, int> cases[] = {
        {"not json", 1},
        {"[]", 1},
        {R"({"boys": ["Tom"], "girls": [], "last": ["Lee"]})", 1},
        {R"({"boys": [1, 2], "last": ["Lee"]})", 2},
    };
    for (const auto& [text, errors] : cases) {
        SCOPED_TRACE(text);
        qb::CaptureLogSink log;
        // Listens only while the generator is built, and is removed again because the sink is a
        // local that ends with this loop pass.
        qb::Log::AddSink(&log);
        qb::RandomGenerator rng(1);
        RandomNameGenerator names(rng, text);
        qb::Log::RemoveSink(&log);
        EXPECT_GE(log.Count(qb::LogLevel::Error), errors);
        // After an error the generator must still be usable, with placeholders where a list could
        // not serve.
        for (const auto& n : names.RandomNames(10, 1)) EXPECT_FALSE(n.empty());
    }
}

TEST(RandomNameGeneratorTest, ShippedListHasEnoughDistinctNames) {
    std::ifstream in(std::string(QUORBLE_SOURCE_DIR) + "/content/NpcNames.json");
    std::stringstream text;
    // Reads the whole file into memory, as the generator takes the text and not a path.
    text << in.rdbuf();
    qb::CaptureLogSink log;
    qb::Log::AddSink(&log);
    qb::RandomGenerator rng(5);
    RandomNameGenerator names(rng, text.str());
    qb::Log::RemoveSink(&log);
    EXPECT_TRUE(log.Lines().empty());
    for (const auto* list : {&names.Male(), &names.Female(), &names.Last()}) {
        EXPECT_GE(list->size(), 30u);
        // A set drops repeats, so the sizes agree only when all entries differ.
        EXPECT_EQ(std::set<std::string>(list->begin(), list->end()).size(), list->size()) << "no repeats";
    }
}

}  // namespace
}  // namespace quorble

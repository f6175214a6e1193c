// Tests of ListExtensions::Random: the draw follows the shared generator, removal, and the empty list.
#include "core/ListExtensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/random/Random.h"

namespace quorble {
namespace {

// Checks random drawing from a list against generators with known seeds. Each test seeds the
// shared generator first, so its results repeat from run to run. Where the exact draw matters, a
// second generator with the same seed predicts it, which works only while each draw from a filled
// list takes one number and an empty list takes none.
TEST(ListExtensionsTest, DrawsTheIndexTheSharedGeneratorGives) {
    std::vector<std::string> list = {"a", "b", "c", "d", "e"};
    qb::RandomGenerator expected(99);
    qb::Random::InitState(99);
    for (int i = 0; i < 50; ++i) {
        std::optional<std::string> drawn = ListExtensions::Random(list, false);
        ASSERT_TRUE(drawn.has_value());
        EXPECT_EQ(*drawn, list[static_cast<std::size_t>(expected.Range(0, 5))]);
    }
    EXPECT_EQ(list.size(), 5u);
}

TEST(ListExtensionsTest, RemovingTakesTheElementOutAndKeepsTheRestInOrder) {
    qb::Random::InitState(5);
    std::vector<int> list = {10, 20, 30};
    std::optional<int> drawn = ListExtensions::Random(list, true);
    ASSERT_TRUE(drawn.has_value());
    ASSERT_EQ(list.size(), 2u);
    std::vector<int> rest = {10, 20, 30};
    // std::erase removes every equal element, so the list needs distinct values for this to match
    // a single removal.
    std::erase(rest, *drawn);
    EXPECT_EQ(list, rest);
}

TEST(ListExtensionsTest, DrawingEveryElementWithRemovalReturnsEachOnce) {
    for (std::uint64_t seed : {1ull, 2ull, 3ull, 42ull}) {
        qb::Random::InitState(seed);
        std::vector<int> list = {1, 2, 3};
        std::vector<int> drawn;
        // value() throws on an empty result, so a draw that fails too early ends the test.
        for (int i = 0; i < 3; ++i) drawn.push_back(ListExtensions::Random(list, true).value());
        EXPECT_TRUE(list.empty());
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, (std::vector<int>{1, 2, 3})) << "seed " << seed;
    }
}

TEST(ListExtensionsTest, EveryIndexIsReachable) {
    qb::Random::InitState(7);
    std::vector<int> list = {0, 1, 2, 3};
    std::vector<int> seen(4, 0);
    // Drawn values double as indexes because the list holds 0 to 3. With 400 draws each should
    // come up about 100 times, and the fixed seed rules out chance failures.
    for (int i = 0; i < 400; ++i) ++seen[static_cast<std::size_t>(*ListExtensions::Random(list, false))];
    for (int count : seen) EXPECT_GT(count, 0);
}

TEST(ListExtensionsTest, EmptyListYieldsNothingAndDrawsNoNumber) {
    std::vector<int> empty;
    qb::Random::InitState(11);
    EXPECT_FALSE(ListExtensions::Random(empty, false).has_value());
    EXPECT_FALSE(ListExtensions::Random(empty, true).has_value());
    // The shared generator is where a fresh seed leaves it.
    qb::RandomGenerator fresh(11);
    // Equal numbers mean that neither call above advanced the shared generator.
    EXPECT_EQ(qb::Random::Range(0, 1000), fresh.Range(0, 1000));
}

}  // namespace
}  // namespace quorble

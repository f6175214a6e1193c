// The random module's contract: the named generator and seeding (so seeded runs repeat), the ranges with
// their ends, the integer range's empty case, and the shapes' radii.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/random/Random.h"

namespace qb {
namespace {

// Pins the generator to fixed output words and then checks the properties that callers rely on:
// repeatable runs, ranges with known ends and shapes of known radius. Most tests draw from a local
// generator with a fixed seed, so the statistical checks give the same result on every run. Only
// the repeat test touches the shared generator, and it seeds it before drawing.
TEST(RandomTest, TheGeneratorIsXoshiro128StarStarSeededBySplitMix) {
    // Values from a separate implementation of the published algorithms: splitmix64 twice gives the four
    // words of state (low half first), then xoshiro128** draws.
    struct Case {
        std::uint64_t seed;
        std::uint32_t first[4];
    };
    // Seed 0 matters because xoshiro128** returns nothing but zeros from an all-zero state; the
    // splitmix step has to turn even this seed into a usable one.
    const Case cases[] = {
        {12345, {0x89f4befdu, 0x94e95a78u, 0x7a8293bcu, 0xf0f3ccf8u}},
        {0, {0xdec9045du, 0x9a089d75u, 0xab77d362u, 0xc3e16405u}},
        {7, {0x6b5a8e41u, 0x5ca521a4u, 0xb262844au, 0xd5eb7f3cu}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        RandomGenerator generator(c.seed);
        for (std::uint32_t expected : c.first) EXPECT_EQ(generator.NextUInt(), expected);
    }
}

TEST(RandomTest, TheSameSeedRepeatsAndReseedingTheSharedGeneratorStartsOver) {
    Random::InitState(99);
    std::vector<float> first;
    for (int i = 0; i < 8; ++i) first.push_back(Random::Value());
    Random::InitState(99);
    for (float value : first) EXPECT_EQ(Random::Value(), value);

    RandomGenerator a(99), b(100);
    int same = 0;
    // Adds 1 for each position where both draws agree. One chance match in eight is tolerated.
    for (int i = 0; i < 8; ++i) same += a.NextUInt() == b.NextUInt();
    EXPECT_LT(same, 2) << "neighbouring seeds give unrelated draws";
}

TEST(RandomTest, FloatDrawsStayWithinTheirEndsBothIncluded) {
    RandomGenerator generator(5);
    // The extremes start at the opposite ends, so the first draw replaces both. The sum is a
    // double because adding 200000 floats in single precision would lose digits that the mean
    // needs.
    float low = 1, high = 0;
    double sum = 0;
    const int draws = 200000;
    for (int i = 0; i < draws; ++i) {
        float v = generator.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        low = std::min(low, v);
        high = std::max(high, v);
        sum += v;
        float r = generator.Range(-2.5f, 4.0f);
        ASSERT_GE(r, -2.5f);
        ASSERT_LE(r, 4.0f);
    }
    EXPECT_NEAR(sum / draws, 0.5, 0.005);
    EXPECT_LT(low, 1e-4f);
    EXPECT_GT(high, 1 - 1e-4f);
    EXPECT_EQ(generator.Range(3.0f, 3.0f), 3.0f);
}

TEST(RandomTest, IntegerDrawsLeaveOutTheMaximumAndGiveTheMinimumForAnEmptyRange) {
    RandomGenerator generator(11);
    int counts[7] = {};
    const int draws = 70000;
    for (int i = 0; i < draws; ++i) {
        int v = generator.Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        // The value -3 goes to slot 0 and 3 to slot 6. The two assertions above stop the test
        // before a value out of range could index outside the array.
        ++counts[v + 3];
    }
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k - 3);
        // The expected count is 70000 / 7 = 10000 and the tolerance 10000 / 20 = 500.
        EXPECT_NEAR(counts[k], draws / 7, draws / 7 / 20) << "each value about as often";
    }

    struct Case {
        int min, maxExclusive, expected;
    };
    // A maximum at or below the minimum gives the minimum. This has to be decided before the width
    // is computed, as a negative width read as unsigned would look like a huge range.
    const Case empty[] = {{5, 5, 5}, {5, 4, 5}, {0, INT_MIN, 0}, {INT_MAX, INT_MAX, INT_MAX}};
    for (const Case& c : empty) EXPECT_EQ(generator.Range(c.min, c.maxExclusive), c.expected);
    EXPECT_EQ(generator.Range(7, 8), 7);

    // The widest range does not overflow.
    for (int i = 0; i < 1000; ++i) {
        // The width here is 2^32 - 1, too large for an int. The lower end needs no check, as no
        // int lies below INT_MIN.
        int v = generator.Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
    }
}

TEST(RandomTest, ShapesKeepTheirRadii) {
    RandomGenerator generator(3);
    for (int i = 0; i < 10000; ++i) {
        Vector2 circle = generator.InsideUnitCircle();
        // The small margin allows for float rounding in the length.
        ASSERT_LE(glm::length(circle), 1.0f + 1e-6f);
        Vector3 ball = generator.InsideUnitSphere();
        ASSERT_LE(glm::length(ball), 1.0f + 1e-6f);
        Vector3 surface = generator.OnUnitSphere();
        ASSERT_NEAR(glm::length(surface), 1.0f, 1e-5f);
    }
}

}  // namespace
}  // namespace qb

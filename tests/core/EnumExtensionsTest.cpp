// Tests of EnumExtensions and FlagValueCache: bit operations, widths, and enumerations not marked as flags.
#include "core/EnumExtensions.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace quorble::tests {

// Checks that bit operations on enumerations marked as flags give exact results, and that on other
// enumerations they only log an error. The enumerations declared first are registered through
// macros, and static_asserts check at compile time the masks and markers that come out of this.
// The first group of tests then compares results with values worked out by hand, using Raw for bit
// patterns that no enumerator defines. The second group runs in a fixture that listens to the
// shared log, because there the logged line is part of the expected result.
enum class Bits : std::int32_t { None = 0, Bit0 = 1, Bit1 = 2, Bit2 = 4, Bit3 = 8 };
// Declared out of order: GetFlags must still come out ascending.
QUORBLE_FLAG_ENUM(Bits, "quorble::tests::Bits", Bits::Bit3, Bits::Bit1, Bits::None, Bits::Bit2, Bits::Bit0)

constexpr Bits operator|(Bits a, Bits b) {
    // A scoped enumeration has no built-in bitwise operators, so the test combines flags through
    // the underlying integer. This keeps the expected values independent of EnumExtensions.
    return static_cast<Bits>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
// Makes values outside the declared set, such as Raw(1 << 20). The cast is well defined because
// Bits has a fixed 32-bit underlying type.
constexpr Bits Raw(std::int32_t bits) { return static_cast<Bits>(bits); }

// Widths other than 32 bits, and a flag in the sign bit.
enum class Wide : std::uint64_t { Low = 1, High = 1ull << 40, Top = 1ull << 63 };
// Top is the largest value here because the underlying type is unsigned, so it sorts last. The
// sign bit of SignBit sorts first instead.
QUORBLE_FLAG_ENUM(Wide, "quorble::tests::Wide", Wide::Low, Wide::High, Wide::Top)

enum class Small : std::uint8_t { A = 1, B = 0x80 };
QUORBLE_FLAG_ENUM(Small, "quorble::tests::Small", Small::A, Small::B)

enum class SignBit : std::int32_t { Low = 1, Sign = std::numeric_limits<std::int32_t>::min() };
// Sign is negative, so ascending order puts it before Low even though its bit is the highest.
QUORBLE_FLAG_ENUM(SignBit, "quorble::tests::SignBit", SignBit::Sign, SignBit::Low)

// An unscoped enumeration inside a class, declared in the namespace around it.
struct Holder {
    // ModeAll equals ModeA | ModeB (1 | 2 = 3), so it covers the case of a defined value made of
    // several bits.
    enum Mode { ModeA = 1, ModeB = 2, ModeAll = 3 };
};
QUORBLE_FLAG_ENUM(Holder::Mode, "quorble::tests::Holder::Mode", Holder::ModeA, Holder::ModeB, Holder::ModeAll)

// Not flags: one with a declared name, one without.
enum class Plain : std::int32_t { A = 1, B = 2, C = 4 };
// Gives the type a name for log lines without marking it as flags, so isFlags stays false.
QUORBLE_ENUM_NAME(Plain, "quorble::tests::Plain")
enum class Anonymous : std::int32_t { A = 1, B = 2 };

// The mask is the OR of the defined values: 1 | 2 | 4 | 8 = 15. None adds nothing to it.
static_assert(FlagValueCache<Bits>::AllFlagsSetValue == Raw(15));
// Fails to compile if the mask is cut to 32 bits, since two of its three bits lie above that.
static_assert(FlagValueCache<Wide>::AllFlagsSetValue == static_cast<Wide>((1ull << 63) | (1ull << 40) | 1));
// Without the flags marker the mask stays 0, although the enumerators would add up to 7.
static_assert(FlagValueCache<Plain>::AllFlagsSetValue == static_cast<Plain>(0));
static_assert(FlagEnumTraits<Bits>::isFlags && !FlagEnumTraits<Plain>::isFlags && !FlagEnumTraits<Anonymous>::isFlags);

namespace {

// Copies a range into a vector so that it can be compared as a whole, order included. T must be
// named by the caller. The view may be a temporary, because the values are copied out before it
// ends.
template <typename T>
std::vector<T> Collect(auto&& view) {
    std::vector<T> out;
    for (T v : view) out.push_back(v);
    return out;
}

TEST(EnumExtensionsTest, ContainsMeansAtLeastOneSharedBit) {
    struct Case {
        Bits flag;
        bool expected;
    };
    const Bits value = Bits::Bit0 | Bits::Bit2;
    const Case cases[] = {
        {Bits::Bit2, true},
        {Bits::Bit1 | Bits::Bit2, true},  // one common bit is enough
        {Bits::Bit1 | Bits::Bit3, false},
        {Bits::None, false},  // zero is never contained
        {Raw(1 << 20), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnumExtensions::Contains(value, c.flag), c.expected) << static_cast<int>(c.flag);
    EXPECT_FALSE(EnumExtensions::Contains(Bits::None, Bits::None));
}

TEST(EnumExtensionsTest, ArrayFormNeedsEveryElement) {
    const Bits value = Bits::Bit0 | Bits::Bit2;
    // An empty array asks for nothing, so the answer is true whatever the value, even for None.
    // This differs from passing None as a single flag, which gives false.
    EXPECT_TRUE(EnumExtensions::Contains(value, std::vector<Bits>{}));
    EXPECT_TRUE(EnumExtensions::Contains(Bits::None, std::vector<Bits>{}));
    // The missing Bit1 comes last here and first in the next line, so stopping at the first match
    // or looking only at the last element would fail one of the two.
    EXPECT_FALSE(EnumExtensions::Contains(value, std::array{Bits::Bit0, Bits::Bit1}));
    EXPECT_FALSE(EnumExtensions::Contains(value, std::array{Bits::Bit1, Bits::Bit0}));
    EXPECT_TRUE(EnumExtensions::Contains(value, std::array{Bits::Bit2, Bits::Bit0}));
    // Within one element the single-flag rule still holds: Bit1 is missing, but Bit2 is enough for
    // the composite.
    EXPECT_TRUE(EnumExtensions::Contains(value, std::vector{Bits::Bit1 | Bits::Bit2}));
}

TEST(EnumExtensionsTest, SetAndClearAreInversesAndIdempotent) {
    Bits value = Bits::Bit0 | Bits::Bit2;
    EnumExtensions::SetFlags(value, Bits::Bit3);
    EXPECT_EQ(value, Bits::Bit0 | Bits::Bit2 | Bits::Bit3);
    EnumExtensions::ClearFlags(value, Bits::Bit3);
    EXPECT_EQ(value, Bits::Bit0 | Bits::Bit2);

    EnumExtensions::SetFlags(value, Bits::Bit2);
    EXPECT_EQ(value, Bits::Bit0 | Bits::Bit2);
    EnumExtensions::ClearFlags(value, Bits::Bit1);  // not set: nothing changes
    EXPECT_EQ(value, Bits::Bit0 | Bits::Bit2);

    // Both calls take composites: 5 | 10 = 15, then removing 9 leaves 6, which is Bit1 | Bit2.
    EnumExtensions::SetFlags(value, Bits::Bit1 | Bits::Bit3);
    EnumExtensions::ClearFlags(value, Bits::Bit0 | Bits::Bit3);
    EXPECT_EQ(value, Bits::Bit1 | Bits::Bit2);
}

TEST(EnumExtensionsTest, ClearAllKeepsUndefinedBits) {
    Bits value = Bits::Bit0 | Bits::Bit2 | Raw(1 << 20);
    // Removes only the bits in the mask 15, so bit 20 survives. Code that needs a true zero must
    // assign it.
    EnumExtensions::ClearAll(value);
    EXPECT_EQ(value, Raw(1 << 20));
    Bits none = Bits::None;
    EnumExtensions::ClearAll(none);
    EXPECT_EQ(none, Bits::None);
}

TEST(EnumExtensionsTest, GetFlagsYieldsDefinedValuesAscendingWithoutZero) {
    EXPECT_EQ(Collect<Bits>(EnumExtensions::GetFlags(Bits::Bit3 | Bits::Bit0 | Bits::Bit2 | Raw(1 << 20))),
              (std::vector<Bits>{Bits::Bit0, Bits::Bit2, Bits::Bit3}));
    EXPECT_TRUE(Collect<Bits>(EnumExtensions::GetFlags(Bits::None)).empty());
    // A composite defined value is yielded when it shares any bit.
    EXPECT_EQ(Collect<Holder::Mode>(EnumExtensions::GetFlags(Holder::ModeB)),
              (std::vector<Holder::Mode>{Holder::ModeB, Holder::ModeAll}));
}

TEST(EnumExtensionsTest, HasAnyFlagIgnoresUndefinedBits) {
    EXPECT_FALSE(EnumExtensions::HasAnyFlag(Bits::None));
    // Non-zero is not the same as having a flag: bit 20 lies outside the mask 15.
    EXPECT_FALSE(EnumExtensions::HasAnyFlag(Raw(1 << 20)));
    EXPECT_TRUE(EnumExtensions::HasAnyFlag(Bits::Bit1));
    EXPECT_TRUE(EnumExtensions::HasAnyFlag(Bits::Bit3 | Raw(1 << 20)));
}

TEST(EnumExtensionsTest, OtherWidthsAndTheSignBitKeepEveryBit) {
    Wide wide = Wide::Low;
    // Top and High both lie above bit 31, so any step through a 32-bit integer would lose them.
    EnumExtensions::SetFlags(wide, Wide::Top);
    EnumExtensions::SetFlags(wide, Wide::High);
    EXPECT_TRUE(EnumExtensions::Contains(wide, Wide::Top));
    EXPECT_TRUE(EnumExtensions::Contains(wide, Wide::High));
    EnumExtensions::ClearFlags(wide, Wide::Low);
    EXPECT_EQ(wide, static_cast<Wide>((1ull << 63) | (1ull << 40)));
    EXPECT_EQ(Collect<Wide>(EnumExtensions::GetFlags(wide)), (std::vector<Wide>{Wide::High, Wide::Top}));
    EnumExtensions::ClearAll(wide);
    EXPECT_EQ(wide, static_cast<Wide>(0));

    Small small = Small::A;
    EnumExtensions::SetFlags(small, Small::B);
    // 0x01 | 0x80 = 0x81, which uses the top bit of the 8-bit type.
    EXPECT_EQ(small, static_cast<Small>(0x81));
    EnumExtensions::ClearFlags(small, Small::A);
    EXPECT_EQ(small, Small::B);

    // Widening sign-extends; the low 32 bits must come back unchanged.
    SignBit sign = SignBit::Low;
    EnumExtensions::SetFlags(sign, SignBit::Sign);
    EXPECT_TRUE(EnumExtensions::Contains(sign, SignBit::Sign));
    EXPECT_EQ(Collect<SignBit>(EnumExtensions::GetFlags(sign)), (std::vector<SignBit>{SignBit::Sign, SignBit::Low}));
    EnumExtensions::ClearFlags(sign, SignBit::Sign);
    EXPECT_EQ(sign, SignBit::Low);
    EXPECT_FALSE(EnumExtensions::Contains(sign, SignBit::Sign));
}

// Collects what the operations log. The log keeps a pointer to log_, so TearDown must remove the
// sink before the fixture and its member are destroyed.
class EnumExtensionsNotFlagsTest : public ::testing::Test {
protected:
    void SetUp() override { qb::Log::AddSink(&log_); }
    void TearDown() override { qb::Log::RemoveSink(&log_); }
    qb::CaptureLogSink log_;
};

TEST_F(EnumExtensionsNotFlagsTest, EveryOperationLogsTheDeclaredNameAndChangesNothing) {
    const std::string line = "Type 'quorble::tests::Plain' doesn't have the 'Flags' attribute";
    struct Case {
        const char* name;
        std::function<bool(Plain&)> run;  // the answer where there is one, else false
    };
    const Case cases[] = {
        {"SetFlags",
         [](Plain& v) {
             EnumExtensions::SetFlags(v, Plain::C);
             return false;
         }},
        {"ClearFlags",
         [](Plain& v) {
             EnumExtensions::ClearFlags(v, Plain::A);
             return false;
         }},
        {"ClearAll",
         [](Plain& v) {
             EnumExtensions::ClearAll(v);
             return false;
         }},
        {"Contains", [](Plain& v) { return EnumExtensions::Contains(v, Plain::A); }},
        {"Contains array", [](Plain& v) { return EnumExtensions::Contains(v, std::array{Plain::A}); }},
        {"Contains empty array", [](Plain& v) { return EnumExtensions::Contains(v, std::vector<Plain>{}); }},
        {"GetFlags", [](Plain& v) { return !Collect<Plain>(EnumExtensions::GetFlags(v)).empty(); }},
        {"HasAnyFlag", [](Plain& v) { return EnumExtensions::HasAnyFlag(v); }},
    };
    for (const Case& c : cases) {
        log_.Clear();
        Plain value = static_cast<Plain>(3);
        EXPECT_FALSE(c.run(value)) << c.name;
        EXPECT_EQ(value, static_cast<Plain>(3)) << c.name;
        EXPECT_EQ(log_.Count(qb::LogLevel::Error, line), 1) << c.name;
        EXPECT_EQ(log_.Lines().size(), 1u) << c.name;
    }
}

// Anonymous went through neither macro, so the log line has to use the fallback text in place of a
// name.
TEST_F(EnumExtensionsNotFlagsTest, AnUndeclaredEnumerationIsNamedByTheFallback) {
    Anonymous value = Anonymous::A;
    EnumExtensions::SetFlags(value, Anonymous::B);
    EXPECT_EQ(value, Anonymous::A);
    EXPECT_TRUE(log_.Contains(qb::LogLevel::Error, "Type '(unnamed enum)' doesn't have the 'Flags' attribute"));
}

TEST_F(EnumExtensionsNotFlagsTest, FlagEnumerationsLogNothing) {
    Bits value = Bits::Bit0;
    EnumExtensions::SetFlags(value, Bits::Bit1);
    EnumExtensions::ClearAll(value);
    (void)EnumExtensions::Contains(value, Bits::Bit1);
    (void)EnumExtensions::HasAnyFlag(value);
    // The counterpart of the tests above: with a marked type even a Contains that answers false is
    // no error.
    EXPECT_TRUE(log_.Lines().empty());
}

}  // namespace
}  // namespace quorble::tests

// Positional formatting as the game's messages use it.
#include <gtest/gtest.h>

#include "platform/base/Format.h"

namespace qb {
namespace {

// Compares Format's output with a table of expected texts, from plain placeholders and number
// specs to enums, doubled braces and placeholders that cannot be filled, which stay as written.
// Colour holds 2 but must print as its ToString text.
enum class Colour { Red = 2 };
std::string ToString(Colour) { return "Red"; }

TEST(FormatTest, PlaceholdersAndSpecs) {
    struct Case {
        std::string got;
        const char* want;
    };
    // 2.25 lies exactly between 2.2 and 2.3 and is expected to go to the even digit. A minus sign
    // does not count toward the zero padding, so -5 gives -05.
    const Case cases[] = {
        {Format("{0} and {1}", 1, "two"), "1 and two"},
        {Format("{1}{0}{1}", 'a', 'b'), "bab"},
        {Format("{0:00}:{1:00}:{2:00}", 1, 1, 2), "01:01:02"},
        {Format("{0:0.00}", 3.14159), "3.14"},
        {Format("{0:F1}", 2.25f), "2.2"},
        {Format("{0:00}", 7.6), "08"},
        {Format("{0}", 0.7f), "0.7"},
        {Format("{0}", 0.1), "0.1"},
        {Format("{0}", true), "True"},
        {Format("{0}", Colour::Red), "Red"},
        {Format("{{0}} {0}", 5), "{0} 5"},
        {Format("{3} {x} {0", 1), "{3} {x} {0"},
        {Format("{0:00}", -5), "-05"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
}  // namespace qb

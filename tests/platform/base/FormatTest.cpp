// Positional formatting as the game's messages use it.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/Format.h"
#include "support/TestWorld.h"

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

// Switches the C library's numbers to a locale with a decimal comma: the machine's own German locale, else one
// built from the locale sources into `folder`. False when neither can be had.
bool UseCommaLocale(const std::filesystem::path& folder) {
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && *std::localeconv()->decimal_point == ',') return true;
    const std::string build = "localedef -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(build.c_str()) != 0) return false;
    ::setenv("LOCPATH", folder.c_str(), 1);
    return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && *std::localeconv()->decimal_point == ',';
}

TEST(FormatTest, FixedPointWritesADotWhateverTheLocale) {
    test::TempFolder folder;
    if (!UseCommaLocale(folder.Path())) GTEST_SKIP() << "no locale with a decimal comma on this machine";
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.2f", 2.5);
    EXPECT_STREQ(printed, "2,50") << "the C library now writes a comma";
    EXPECT_EQ(Format("{0:0.00}m", 12.345f), "12.35m");
    EXPECT_EQ(Format("{0:F1} {1:00.0}", 2.25, -3.5), "2.2 -03.5");
    std::setlocale(LC_NUMERIC, "C");
    ::unsetenv("LOCPATH");
}

}  // namespace
}  // namespace qb

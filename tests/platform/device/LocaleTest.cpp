// Tests for the default locale: its name from the environment and the country part of locale names.
#include "platform/device/Locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace qb {
namespace {

// Tries the country parsing on a table of fixed names, then the choice among environment variables
// through a fixture that clears them before a test and restores them after it, so results don't
// depend on the shell. In the table a country is two letters or three digits after the underscore,
// up to a dot or an at sign: "pt_br.utf8" gives "BR", while "en_USA" and "en_1" give an empty
// string.
TEST(LocaleTest, TheCountryIsTheLocaleNamesCountryPart) {
    struct Case {
        const char* name;
        const char* country;
    };
    const Case cases[] = {
        {"en_US.UTF-8", "US"},
        {"de_DE", "DE"},
        {"pt_br.utf8", "BR"},
        {"sr_RS@latin", "RS"},
        {"es_419.UTF-8", "419"},
        {"fr", ""},
        {"C", ""},
        {"POSIX", ""},
        {"C.UTF-8", ""},
        {"", ""},
        {"en_USA", ""},
        {"en_1", ""},
        {"en_U$", ""},
        {"en_.UTF-8", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Locale::CountryOf(c.name), c.country) << c.name;
}

// Sets the locale variables for one test and puts the process's own back.
class LocaleEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // An unset variable is kept as nullopt, apart from one set to an empty string, so
            // TearDown can tell them apart. The value is copied because unsetenv may invalidate
            // getenv's pointer.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    void TearDown() override {
        // saved_[i] belongs to kNames[i]: SetUp pushes one entry per name in that order.
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i])
                setenv(kNames[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }
    static constexpr const char* kNames[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(LocaleEnvironmentTest, LcAllThenLcCtypeThenLangAndEmptyOnesAreSkipped) {
    EXPECT_EQ(Locale::DefaultName(), "");
    EXPECT_EQ(Locale::DefaultCountry(), "");
    // From here a higher-ranked variable is set while the lower ones stay, so a changed result
    // shows which one wins.
    setenv("LANG", "fr_FR.UTF-8", 1);
    EXPECT_EQ(Locale::DefaultCountry(), "FR");
    setenv("LC_CTYPE", "de_AT.UTF-8", 1);
    EXPECT_EQ(Locale::DefaultCountry(), "AT");
    setenv("LC_ALL", "", 1);
    EXPECT_EQ(Locale::DefaultName(), "de_AT.UTF-8") << "an empty LC_ALL is not set";
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    EXPECT_EQ(Locale::DefaultCountry(), "JP");
}

}  // namespace
}  // namespace qb

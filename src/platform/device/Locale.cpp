// The default locale's name and country, read from the environment.
#include "platform/device/Locale.h"

#include <cstdlib>

namespace qb {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string Locale::DefaultName() {
    // The order in which the C library picks the locale of character handling.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return "";
}

std::string Locale::DefaultCountry() { return CountryOf(DefaultName()); }

std::string Locale::CountryOf(std::string_view localeName) {
    localeName = localeName.substr(0, localeName.find_first_of(".@"));
    const std::size_t underscore = localeName.find('_');
    if (underscore == std::string_view::npos) return "";
    const std::string_view country = localeName.substr(underscore + 1);
    if (country.size() == 2 && IsLetter(country[0]) && IsLetter(country[1])) {
        std::string upper(country);
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return upper;
    }
    if (country.size() == 3 && IsDigit(country[0]) && IsDigit(country[1]) && IsDigit(country[2]))
        return std::string(country);
    return "";
}

}  // namespace qb

// The device's default locale, as the POSIX environment names it.
//
//   Locale::DefaultName()        the first of LC_ALL, LC_CTYPE and LANG that is set and not empty ("" for none)
//   Locale::DefaultCountry()     the country of that locale: "US" for "en_US.UTF-8", "" when it names none
//   Locale::CountryOf(name)      the country part of a locale name "language[_COUNTRY][.encoding][@modifier]":
//                                two letters (upper-cased) or three digits; "" for "C", "POSIX", a name
//                                without a country and a country part of any other form
#pragma once

#include <string>
#include <string_view>

namespace qb {

class Locale {
public:
    static std::string DefaultName();
    static std::string DefaultCountry();
    static std::string CountryOf(std::string_view localeName);
};

}  // namespace qb

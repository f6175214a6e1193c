// Base64 standard and URL-safe: RFC 4648 vectors, the JWT padding rule, and refused inputs.
#include "platform/crypto/Base64.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

// Checks the standard and URL-safe forms of Base64 in both directions, with fixed vectors, round
// trips and lists of refused text. Decoding returns a result that is either the bytes or an error
// message, so the tests check Ok before reading the value.
TEST(Base64, StandardVectorsRoundTrip) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff\xbf", "+/+/"},
    };
    for (const auto& [bytes, text] : vectors) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Base64::Encode(bytes), text);
        auto decoded = Base64::Decode(text);
        ASSERT_TRUE(decoded.Ok()) << decoded.ErrorMessage();
        EXPECT_EQ(decoded.Value(), bytes);
    }
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    // 256 bytes leave a remainder of 1 after division by 3, so this covers padding as well as
    // every byte value: the standard text ends in "==", which the URL form drops.
    EXPECT_EQ(Base64::Decode(Base64::Encode(all)).Value(), all);
    EXPECT_EQ(Base64::DecodeUrl(Base64::EncodeUrl(all)).Value(), all);
}

TEST(Base64, StandardDecodeRefusesMalformedText) {
    // Covers wrong lengths, white space, a foreign symbol, padding at the front, in the middle or
    // in excess, and the two URL-safe symbols, which the standard form does not accept.
    const char* bad[] = {
        "Zg=", "Zg", "Z", "Zm9v\n", "Zm 9v", "Zm9v!A==", "=Zg=", "Zg==Zg==", "Z===", "====", "Zm-v", "Zm_v"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        auto decoded = Base64::Decode(text);
        EXPECT_FALSE(decoded.Ok());
        EXPECT_FALSE(decoded.ErrorMessage().empty());
    }
}

TEST(Base64, UrlFormCutsPaddingAndSwapsTheTwoSymbols) {
    // These three bytes split into the 6-bit values 62, 63, 62, 63, the only two whose symbols
    // differ between the forms: "+/+/" becomes "-_-_".
    EXPECT_EQ(Base64::EncodeUrl("\xfb\xff\xbf"), "-_-_");
    EXPECT_EQ(Base64::EncodeUrl("f"), "Zg");
    EXPECT_EQ(Base64::EncodeUrl("fo"), "Zm8");
    EXPECT_EQ(Base64::EncodeUrl(R"({"alg":"HS256","typ":"JWT"})"), "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9");
}

TEST(Base64, UrlDecodeAddsPaddingByLengthModuloFour) {
    struct Case {
        std::string text;
        std::string bytes;
    };
    const Case cases[] = {
        {"Zm9v", "foo"},       // 0 modulo 4: nothing appended
        {"Zm9vYg", "foob"},    // 2: "==" appended
        {"Zm9vYmE", "fooba"},  // 3: "=" appended
        {"-_-_", "\xfb\xff\xbf"},
        // A 22-character payload (2 modulo 4) and a 23-character one (3 modulo 4).
        {"eyJleHAiOjE3MDAwMDAwfQ", R"({"exp":17000000})"},
        {"eyJleHAiOjE3MDAwMDAwMH0", R"({"exp":170000000})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto decoded = Base64::DecodeUrl(c.text);
        ASSERT_TRUE(decoded.Ok()) << decoded.ErrorMessage();
        EXPECT_EQ(decoded.Value(), c.bytes);
    }
    // Guards the two literals above: 22 leaves 2 modulo 4 and 23 leaves 3, so each padding branch
    // is really taken.
    EXPECT_EQ(std::string("eyJleHAiOjE3MDAwMDAwfQ").size(), 22u);
    EXPECT_EQ(std::string("eyJleHAiOjE3MDAwMDAwMH0").size(), 23u);
}

TEST(Base64, UrlDecodeRefusesWhatNoPaddingCanRepair) {
    // "Z" and "Zm9vY" leave 1 modulo 4, and a lone symbol carries 6 bits, too few for a byte. The
    // others hold a foreign symbol, a space or padding in the middle.
    const char* bad[] = {"Z", "Zm9vY", "Zm9v!", "Zm9v Yg", "Zm=v"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Base64::DecodeUrl(text).Ok());
    }
}

}  // namespace
}  // namespace qb

// Token expiry and the JWT helpers: Base64url padding, malformed tokens, the expiry second.
#include <gtest/gtest.h>

#include "ServicesTest.h"
#include "platform/crypto/Base64.h"
#include "platform/storage/Preferences.h"
#include "services/JwtUtility.h"

namespace korvex::test {
namespace {

using qb::LogLevel;

// Builds a three-part token around any payload, valid JSON or not. The signature is a fixed text,
// not one computed from the other parts, which is enough here because the expiry check reads just
// the payload.
std::string TokenWithPayload(const std::string& payload) {
    return JwtUtility::Base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})") + "." + JwtUtility::Base64UrlEncode(payload) +
           ".c2ln";
}

using JwtUtilityTest = ServicesTest;

TEST_F(JwtUtilityTest, Base64UrlDropsAndRestoresPadding) {
    struct Case {
        std::string bytes;
        std::string url;
    };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg"},               // 2 mod 4: "==" restored
        {"fo", "Zm8"},             // 3 mod 4: "=" restored
        {"foo", "Zm9v"},           // no padding
        {"\xfb\xff\xfe", "-__-"},  // the two URL-safe characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(JwtUtility::Base64UrlEncode(c.bytes), c.url);
        EXPECT_EQ(JwtUtility::Base64UrlDecode(c.url), c.bytes);
    }
    // Payload parts of 22 and 23 characters decode (padding "==" and "=").
    std::string p16 = JwtUtility::Base64UrlEncode(R"({"exp":12345678})");   // 16 bytes -> 22 characters
    std::string p17 = JwtUtility::Base64UrlEncode(R"({"exp":123456789})");  // 17 bytes -> 23 characters
    ASSERT_EQ(p16.size(), 22u);
    ASSERT_EQ(p17.size(), 23u);
    EXPECT_EQ(JwtUtility::DecodeJwt("h." + p16 + ".s"), R"({"exp":12345678})");
    EXPECT_EQ(JwtUtility::DecodeJwt("h." + p17 + ".s"), R"({"exp":123456789})");
    EXPECT_FALSE(JwtUtility::Base64UrlDecode("abcde").has_value()) << "1 mod 4 is never Base64url";
}

TEST_F(JwtUtilityTest, TheExpirySecondItselfIsStillValid) {
    // Fixing the clock makes the boundary exact. A token is expired when now is greater than exp:
    // 1900000000 against itself is valid, and against 1899999999 it is expired.
    JwtUtility::OverrideNow(1'900'000'000);
    EXPECT_FALSE(JwtUtility::IsTokenExpired(TokenWithPayload(R"({"exp":1900000000})")));
    EXPECT_FALSE(JwtUtility::IsTokenExpired(TokenWithPayload(R"({"exp":1900000001})")));
    EXPECT_TRUE(JwtUtility::IsTokenExpired(TokenWithPayload(R"({"exp":1899999999})")));
    EXPECT_EQ(world.log.Count(LogLevel::Error), 0);
}

TEST_F(JwtUtilityTest, MalformedTokensCountAsExpired) {
    world.ExpectError("Invalid JWT token");
    const char* payloads[] = {R"({"iat":1})", R"({"exp":"soon"})", R"([1])", "not json"};
    for (const char* payload : payloads) {
        SCOPED_TRACE(payload);
        world.log.Clear();
        EXPECT_TRUE(JwtUtility::IsTokenExpired(TokenWithPayload(payload)));
        EXPECT_EQ(world.log.Count(LogLevel::Error, "Invalid JWT token"), 1);
    }
    for (const char* token : {"", "a.b", "a.b.c.d", "a.%%%.c"}) {
        SCOPED_TRACE(token);
        world.log.Clear();
        EXPECT_TRUE(JwtUtility::IsTokenExpired(token));
        EXPECT_EQ(world.log.Count(LogLevel::Error, "Invalid JWT token"), 1);
    }
}

TEST_F(JwtUtilityTest, DecodeJwtOfTwoPartsLogsAndReturnsNothing) {
    world.ExpectError("Invalid JWT token");
    EXPECT_FALSE(JwtUtility::DecodeJwt("header.payload").has_value());
    EXPECT_EQ(world.log.Count(LogLevel::Error, "Invalid JWT token"), 1);
}

TEST_F(JwtUtilityTest, EncodedTokensCarryAValidHs256Signature) {
    // HMAC-SHA256 with key "key" of the pangram: the well-known digest, in Base64url.
    auto digest = qb::Base64::Decode("97yD9DBThCSxMpjmqm+xQ+9NWaFJRhdZl0edvC0aPNg=");
    ASSERT_TRUE(digest.Ok());
    // The known digest is in standard Base64, with "+" and "=". It is turned back into bytes and
    // encoded again because signatures use the URL-safe alphabet without padding.
    EXPECT_EQ(JwtUtility::CreateSignature("The quick brown fox jumps over the lazy dog", "key"),
              JwtUtility::Base64UrlEncode(digest.Value()));

    // This expiry is larger than a signed 32-bit integer can hold, so it needs a 64-bit value all
    // the way through encoding and reading.
    std::string token = JwtUtility::EncodeJwt({{"exp", 4102444800}}, "secret");
    EXPECT_EQ(JwtUtility::DecodeJwt(token), R"({"exp":4102444800})");
    // The signature covers the header and the payload with the dot between them, so the token is
    // cut at its last dot and that left part is signed again for comparison.
    std::string signedPart = token.substr(0, token.rfind('.'));
    EXPECT_EQ(token.substr(token.rfind('.') + 1), JwtUtility::CreateSignature(signedPart, "secret"));
    EXPECT_FALSE(JwtUtility::IsTokenExpired(token));
}

TEST_F(JwtUtilityTest, TheShippedOfflineTokenIsWellFormedAndFarFromExpiry) {
    // Loads the settings file from the source tree, not the fixture's test settings, so that
    // editing the shipped token or key is caught here.
    auto shipped = KorvexConfig::LoadFile(std::string(QUORBLE_SOURCE_DIR) + "/content/KorvexConfig.json");
    ASSERT_TRUE(shipped.Ok()) << shipped.ErrorMessage();
    auto payload = JwtUtility::DecodeJwt(shipped.Value().fakeServerToken);
    ASSERT_TRUE(payload.has_value());
    JwtUtility::OverrideNow(4'000'000'000);  // 2096
    EXPECT_FALSE(JwtUtility::IsTokenExpired(shipped.Value().fakeServerToken));
    // DataSave accepts a key of exactly 16 characters; with another length, values would last for
    // the current run but not be saved.
    EXPECT_EQ(shipped.Value().storeKey.size(), 16u);
    EXPECT_TRUE(shipped.Value().isFakeServer);
}

TEST_F(JwtUtilityTest, DeviceIdIsMadeOnceAndKept) {
    std::string id = JwtUtility::GetDeviceId();
    // 36 is the length of a UUID written with hyphens: 32 hex digits and 4 hyphens.
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(qb::Preferences::GetString("DeviceId", ""), id);
    // The second call must return the stored id; a new one each time would make the same device
    // look like another.
    EXPECT_EQ(JwtUtility::GetDeviceId(), id);
}

}  // namespace
}  // namespace korvex::test

// The SDK's settings file: reading it, wrong kinds keeping their defaults, and the shipped file.
#include <gtest/gtest.h>

#include "ServicesTest.h"
#include "services/KorvexConfig.h"

namespace korvex::test {
namespace {

using qb::LogLevel;
using KorvexConfigTest = ServicesTest;

// Two members here have the wrong kind, a text for the boolean "isFakeServer" and 5 for the text
// "gamePackageId". Each costs one error line and falls back to its default while the parse itself
// succeeds. "unknown" adds no line, so the count below is 2.
TEST_F(KorvexConfigTest, ReadsEveryMemberAndKeepsDefaultsForTheWrongKind) {
    world.ExpectError("KorvexConfig: \"isFakeServer\" has the wrong kind; its default is kept");
    world.ExpectError("KorvexConfig: \"gamePackageId\" has the wrong kind; its default is kept");
    auto parsed = KorvexConfig::Parse(R"({"isDebugMode": true, "isFakeServer": "no", "gameConfig": {"a": 1},
        "domain": "https://api.example/", "storeKey": "0123456789abcdef", "fakeServerToken": "t.t.t",
        "gamePackageId": 5, "unknown": 1})");
    ASSERT_TRUE(parsed.Ok());
    const KorvexConfig& c = parsed.Value();
    EXPECT_TRUE(c.isDebugMode);
    EXPECT_TRUE(c.isFakeServer) << "the wrong kind keeps the default";
    // The nested object is kept as JSON text written anew: {"a": 1} goes in and {"a":1} comes out,
    // without the space.
    EXPECT_EQ(c.gameConfig, R"({"a":1})");
    EXPECT_EQ(c.domain, "https://api.example") << "no trailing slash";
    EXPECT_EQ(c.storeKey, "0123456789abcdef");
    EXPECT_EQ(c.gamePackageId, "");
    EXPECT_EQ(world.log.Count(LogLevel::Error), 2);
    // The key must stay out of the log at any level, so the whole capture is walked and not just
    // the errors.
    for (const auto& line : world.log.Lines()) EXPECT_EQ(line.text.find("0123456789abcdef"), std::string::npos);
    world.log.Clear();

    // A fault of the whole document fails the parse, unlike a wrong member: no text, a list or
    // null at the top, or an object that is cut off.
    for (const char* bad : {"", "[]", "{", "null"}) EXPECT_FALSE(KorvexConfig::Parse(bad).Ok()) << bad;

    EXPECT_FALSE(KorvexConfig{}.isFakeServerAds) << "off unless the settings turn it on";
    EXPECT_TRUE(KorvexConfig::Parse(R"({"isFakeServerAds": true})").Value().isFakeServerAds);
}

TEST_F(KorvexConfigTest, ARequestTimeOutMustBeAPositiveNumberOfSeconds) {
    world.ExpectError("KorvexConfig: \"requestTimeoutSeconds\" must be a positive number of seconds; 20 is kept");
    world.ExpectError("KorvexConfig: \"requestTimeoutSeconds\" is out of range; its default is kept");
    world.ExpectError("KorvexConfig: \"requestTimeoutSeconds\" has the wrong kind; its default is kept");
    struct Case {
        const char* value;
        float expected;
        int errors;
    };
    // "0" and "-3" are numbers but not positive, 1e300 fits a double but not a float, and "5" in
    // quotes is a text, so each of the three messages above has its row. Both 2.5 and 20 are exact
    // in binary, which lets the check compare floats with EXPECT_EQ.
    for (const Case c : {Case{"2.5", 2.5f, 0}, Case{"0", 20.0f, 1}, Case{"-3", 20.0f, 1}, Case{"1e300", 20.0f, 1},
                         Case{"\"5\"", 20.0f, 1}}) {
        SCOPED_TRACE(c.value);
        world.log.Clear();
        // The value is pasted in raw, so the quotes in the last row become part of the JSON and
        // make it a text.
        auto parsed = KorvexConfig::Parse(std::string(R"({"requestTimeoutSeconds": )") + c.value + "}");
        ASSERT_TRUE(parsed.Ok());
        EXPECT_EQ(parsed.Value().requestTimeoutSeconds, c.expected);
        EXPECT_EQ(world.log.Count(LogLevel::Error, "requestTimeoutSeconds"), c.errors);
    }
    world.log.Clear();
}

TEST_F(KorvexConfigTest, TheShippedFilePlaysOfflineOutOfTheBox) {
    KorvexConfig::Reset();
    const KorvexConfig& shipped = KorvexConfig::Instance();
    EXPECT_TRUE(shipped.isFakeServer);
    EXPECT_TRUE(shipped.isFakeServerAds) << "the offline backend plays the advert and shop side";
    EXPECT_FALSE(shipped.isDebugMode);
    // Only the length is pinned: the key may change as long as it keeps 16 characters.
    EXPECT_EQ(shipped.storeKey.size(), 16u);
    EXPECT_FALSE(shipped.fakeServerToken.empty());
    EXPECT_FALSE(shipped.domain.empty());
    EXPECT_EQ(world.log.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace korvex::test

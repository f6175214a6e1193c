// JSON helpers: parsing to a Result, member order in dumps, and typed member reads that skip wrong kinds.
#include "platform/json/Json.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TestWorld.h"

namespace qb {
namespace {

using JsonTest = test::EngineTest;

TEST_F(JsonTest, ParseRefusesBadTextWithAMessage) {
    // The texts fail in different ways: nothing at all, an unclosed object, a member without a
    // value, an unclosed array, a cut-off literal, text after a complete value, and a byte that
    // cannot occur in UTF-8.
    const char* bad[] = {"", "{", R"({"a":})", "[1,2", "nul", R"({"a":1} x)", "\xff"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        auto parsed = json::Parse(text);
        EXPECT_FALSE(parsed.Ok());
        EXPECT_FALSE(parsed.ErrorMessage().empty());
    }
    // Parse accepts any JSON value at the top, even a bare number; only ParseObject insists on an
    // object, and its message names the kind it found.
    EXPECT_TRUE(json::Parse("42").Ok());
    auto notObject = json::ParseObject("[1]");
    ASSERT_FALSE(notObject.Ok());
    EXPECT_EQ(notObject.ErrorMessage(), "JSON text is an array, expected an object");
    EXPECT_TRUE(json::ParseObject("{}").Ok());
}

// Walking a value recurses once per level: text nesting past the limit is refused before it is parsed.
TEST_F(JsonTest, NestingPastTheFixedDepthIsRefusedWithAClearMessage) {
    // Puts `depth` opening characters before as many closing ones, so a depth of 2 with square
    // brackets gives "[[]]".
    auto nested = [](int depth, char open, char close) {
        return std::string(static_cast<std::size_t>(depth), open) + std::string(static_cast<std::size_t>(depth), close);
    };
    // The limit is inclusive: exactly MaxDepth levels still parse, and one level more is refused.
    EXPECT_TRUE(json::Parse(nested(json::MaxDepth, '[', ']')).Ok());
    // The last text never closes its brackets, so it is also malformed. It must still be refused
    // for its depth, which shows that the depth is checked before the syntax of the whole text.
    for (const std::string& text : {nested(json::MaxDepth + 1, '[', ']'), nested(100000, '[', ']'),
                                    "{\"a\":" + nested(100000, '[', ']') + "}", nested(100000, '[', ' ')}) {
        auto parsed = json::Parse(text);
        ASSERT_FALSE(parsed.Ok());
        EXPECT_EQ(parsed.ErrorMessage(), "JSON nests deeper than 128 levels");
        EXPECT_FALSE(json::ParseObject(text).Ok());
    }
    // Brackets inside texts are no nesting.
    auto inText = json::Parse("[\"" + nested(1000, '[', '{') + "\\\"\"]");
    // The escaped quote near the end must not be taken for the end of the text. The value holds
    // 1000 + 1000 brackets and that one quote, hence 2001 characters.
    ASSERT_TRUE(inText.Ok()) << inText.ErrorMessage();
    EXPECT_EQ(inText.Value()[0].get<std::string>().size(), 2001u);
}

TEST_F(JsonTest, ErrorsAndPreviewsQuoteTheInputBoundedAndPrintable) {
    // A raw control character is not allowed inside a JSON text, so parsing fails only after
    // 100000 valid characters. The message must stay short even though the offending token is that
    // long.
    const std::string longToken = "\"" + std::string(100000, 'x') + "\x01\"";
    auto parsed = json::Parse(longToken);
    ASSERT_FALSE(parsed.Ok());
    EXPECT_LE(parsed.ErrorMessage().size(), 203u);
    // The length is passed explicitly because the zero byte would otherwise end the C string after
    // two bytes.
    auto binary = json::Parse(std::string("\xff\xfe\x00", 3));
    ASSERT_FALSE(binary.Ok());
    // The range is printable ASCII. Where char is signed, a byte from 0x80 upwards is negative and
    // fails the first comparison, so no raw input byte gets through.
    for (char c : binary.ErrorMessage()) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << static_cast<int>(c);

    Json deep = Json::array();
    for (int i = 0; i < 100000; ++i) deep = Json::array({std::move(deep)});  // built in code, never parsed
    // Preview describes the outermost level only. Descending into 100000 levels would need one
    // nested call for each of them.
    EXPECT_EQ(json::Preview(deep), "an array of 1 elements");
    EXPECT_EQ(json::Preview(Json{{"a", 1}, {"b", 2}}), "an object of 2 members");
    // A long text is cut to its first 40 characters, with the dots placed inside the closing
    // quote.
    EXPECT_EQ(json::Preview(Json(std::string(1000, 'y'))), "\"" + std::string(40, 'y') + "...\"");
    EXPECT_EQ(json::Preview(Json(std::string("a\nb"))), "\"a\\x0ab\"");
    EXPECT_EQ(json::Preview(Json(3.5)), "3.5");
    EXPECT_EQ(json::Preview(Json(nullptr)), "null");
}

TEST_F(JsonTest, DumpsKeepMemberOrder) {
    // The members are added in an order that is not alphabetical: a container sorted by key would
    // write adsId first. The reread object below, with z, a and m, checks the same for parsed
    // text.
    Json body = Json::object();
    body["coin"] = 3;
    body["exp"] = 1;
    body["gameData"] = "eyJ9";
    body["adsId"] = nullptr;
    EXPECT_EQ(json::Compact(body), R"({"coin":3,"exp":1,"gameData":"eyJ9","adsId":null})");
    EXPECT_EQ(json::Indented(body),
              "{\n  \"coin\": 3,\n  \"exp\": 1,\n  \"gameData\": \"eyJ9\",\n  \"adsId\": null\n}");
    auto reread = json::ParseObject(R"({"z":1,"a":2,"m":3})");
    ASSERT_TRUE(reread.Ok());
    EXPECT_EQ(json::Compact(reread.Value()), R"({"z":1,"a":2,"m":3})");
    // Invalid UTF-8 in a value is replaced, not thrown.
    Json broken = Json{{"name", std::string("a\xff"
                                            "b")}};
    // The byte 0xff comes out as the three bytes of U+FFFD, the replacement character, between the
    // intact "a" and "b".
    EXPECT_EQ(json::Compact(broken),
              "{\"name\":\"a\xef\xbf\xbd"
              "b\"}");
}

TEST_F(JsonTest, TypedReadsTakeTheirKindAndSkipOthersWithOneLine) {
    // These are the eight errors that the table at the end of the test provokes, one for each
    // case, announced before the first of them can be logged.
    world.ExpectError("JSON member \"text\" is a string, expected an integer; skipped");
    world.ExpectError("JSON member \"half\" is a number, expected an integer; skipped");
    world.ExpectError("JSON member \"big\" is an integer out of range, expected an integer; skipped");
    world.ExpectError("JSON member \"int\" is an integer, expected a boolean; skipped");
    world.ExpectError("JSON member \"flag\" is a boolean, expected a string; skipped");
    world.ExpectError("JSON member \"text\" is a string, expected a number; skipped");
    world.ExpectError("JSON member \"list\" is an array, expected an object; skipped");
    world.ExpectError("JSON member \"object\" is an object, expected an array; skipped");
    auto parsed = json::ParseObject(R"({
        "int": 7, "negative": -5, "whole": 3.0, "half": 2.5, "big": 3000000000, "text": "abc",
        "flag": true, "nothing": null, "list": [1], "object": {"a": 1}
    })");
    ASSERT_TRUE(parsed.Ok());
    const Json& o = parsed.Value();

    EXPECT_EQ(json::ReadInt(o, "int"), 7);
    EXPECT_EQ(json::ReadInt(o, "negative"), -5);
    // 3.0 is written as a fraction but has a whole value, so it reads as an integer, while 2.5 is
    // refused in the table below.
    EXPECT_EQ(json::ReadInt(o, "whole"), 3);
    // 3000000000 is above the 32-bit maximum of 2147483647, so the same member reads as a 64-bit
    // integer and is out of range for ReadInt.
    EXPECT_EQ(json::ReadInt64(o, "big"), 3000000000);
    EXPECT_EQ(json::ReadDouble(o, "half"), 2.5);
    EXPECT_EQ(json::ReadDouble(o, "int"), 7.0);
    EXPECT_EQ(json::ReadString(o, "text"), "abc");
    EXPECT_EQ(json::ReadBool(o, "flag"), true);
    // Arrays and objects come back as pointers, null when there is nothing to return, while the
    // scalar reads return an optional.
    ASSERT_NE(json::ReadArray(o, "list"), nullptr);
    ASSERT_NE(json::ReadObject(o, "object"), nullptr);
    EXPECT_EQ((*json::ReadObject(o, "object"))["a"], 1);
    // Absent and null members are silent.
    EXPECT_EQ(json::ReadInt(o, "missing"), std::nullopt);
    EXPECT_EQ(json::ReadString(o, "nothing"), std::nullopt);
    EXPECT_EQ(json::ReadObject(o, "nothing"), nullptr);
    // A root that is not an object behaves like one without the member: no value and no log line.
    EXPECT_EQ(json::ReadInt(Json::array(), "int"), std::nullopt);
    EXPECT_TRUE(world.log.Lines().empty());

    struct Case {
        std::function<bool()> read;  // true when nothing came back
        const char* line;
    };
    // The reads are stored as functions and run later, one at a time, so that each log line can be
    // matched to the read that caused it.
    const Case cases[] = {
        {[&] { return !json::ReadInt(o, "text"); }, R"(JSON member "text" is a string, expected an integer; skipped)"},
        {[&] { return !json::ReadInt(o, "half"); }, R"(JSON member "half" is a number, expected an integer; skipped)"},
        {[&] { return !json::ReadInt(o, "big"); },
         R"(JSON member "big" is an integer out of range, expected an integer; skipped)"},
        {[&] { return !json::ReadBool(o, "int"); }, R"(JSON member "int" is an integer, expected a boolean; skipped)"},
        {[&] { return !json::ReadString(o, "flag"); },
         R"(JSON member "flag" is a boolean, expected a string; skipped)"},
        {[&] { return !json::ReadDouble(o, "text"); }, R"(JSON member "text" is a string, expected a number; skipped)"},
        {[&] { return !json::ReadObject(o, "list"); },
         R"(JSON member "list" is an array, expected an object; skipped)"},
        {[&] { return !json::ReadArray(o, "object"); },
         R"(JSON member "object" is an object, expected an array; skipped)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Emptying the log before each read lets the size check below prove that this read wrote
        // exactly one line.
        world.log.Clear();
        EXPECT_TRUE(c.read());
        ASSERT_EQ(world.log.Lines().size(), 1u);
        EXPECT_EQ(world.log.Lines()[0].level, LogLevel::Error);
        EXPECT_EQ(world.log.Lines()[0].text, c.line);
    }
    world.log.Clear();
}

}  // namespace
}  // namespace qb

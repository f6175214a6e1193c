// Tests for the preferences store: values, write-through, reopening, and bad files on disk.
#include "platform/storage/Preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "support/TempFolder.h"

namespace qb {
namespace {

using test::TempFolder;
using Json = nlohmann::ordered_json;

// Drives the static Preferences store through its setters and getters, then reopens the file or
// reads its JSON directly to see what reached the disk. The store is shared by the whole process,
// so the fixture points it at a folder of its own and puts it back on memory afterwards. Calling
// UseFile again on the same path stands in for a restart: values must then come from the file.
// Every log line has to be checked and cleared by the test that causes it, since leftovers fail
// the test in TearDown. Two parameterized suites cover files unusable as a whole and single
// unusable entries.
void WriteRaw(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The fallback is not valid JSON, so FileJson throws on a file that could not be read and the test
// fails there.
std::string ReadRaw(const std::filesystem::path& path) { return files::ReadAll(path).ValueOr("<unreadable>"); }

// Lists only whole files put aside as corrupt. Copies of single bad entries carry ".unreadable-"
// instead and are looked for separately.
std::vector<std::string> CorruptCopies(const TempFolder& folder) {
    std::vector<std::string> names;
    for (const auto& name : folder.Names())
        if (name.rfind("preferences.json.corrupt-", 0) == 0) names.push_back(name);
    return names;
}

// Each test gets its own folder as the data folder and a log capture that must end up empty.
class PreferencesTest : public ::testing::Test {
protected:
    // The sink goes in first, so that lines logged while the data folder is being set are captured
    // too.
    void SetUp() override {
        Log::AddSink(&log);
        DataFolder::SetPath(folder.Path());
    }
    // Switches the store to memory before the data folder is reset, so the next test does not
    // inherit a store that still writes to this test's file. The sink is removed before its lines
    // are reported, and it has to be, because it is a member that dies with the fixture.
    void TearDown() override {
        Preferences::UseMemory();
        DataFolder::Reset();
        Log::RemoveSink(&log);
        for (const auto& line : log.Lines()) ADD_FAILURE() << "unexpected log line: " << line.text;
    }
    std::filesystem::path File() const { return folder / "preferences.json"; }
    Json FileJson() const { return Json::parse(ReadRaw(File())); }

    TempFolder folder;
    CaptureLogSink log;
};

TEST_F(PreferencesTest, MemoryStoreKeepsValuesAndWritesNothing) {
    Preferences::UseMemory();
    EXPECT_EQ(Preferences::GetInt("missing", 7), 7);
    EXPECT_EQ(Preferences::GetFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(Preferences::GetString("missing", "fallback"), "fallback");
    EXPECT_FALSE(Preferences::HasKey("missing"));

    Preferences::SetInt("coins", 120);
    Preferences::SetFloat("volume", 0.25f);
    Preferences::SetString("name", "Zed");
    EXPECT_EQ(Preferences::GetInt("coins"), 120);
    EXPECT_EQ(Preferences::GetFloat("volume"), 0.25f);
    EXPECT_EQ(Preferences::GetString("name"), "Zed");
    EXPECT_TRUE(Preferences::HasKey("coins"));

    Preferences::DeleteKey("coins");
    EXPECT_FALSE(Preferences::HasKey("coins"));
    EXPECT_EQ(Preferences::GetInt("coins", -1), -1);
    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("volume"));
    EXPECT_FALSE(Preferences::HasKey("name"));
    // Saving is allowed on a memory store and does nothing on disk, as the empty folder shows.
    Preferences::Save();
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(PreferencesTest, AKeyHoldsOneTypeAtATime) {
    Preferences::UseFile(File());
    Preferences::SetInt("k", 5);
    Preferences::SetString("k", "five");
    // A getter for another type gives its fallback and converts nothing: the key exists, but holds
    // a string now. Each setter replaces the type together with the value.
    EXPECT_EQ(Preferences::GetInt("k", -1), -1);
    EXPECT_EQ(Preferences::GetFloat("k", -1.0f), -1.0f);
    EXPECT_EQ(Preferences::GetString("k"), "five");
    Preferences::SetFloat("k", 5.5f);
    EXPECT_EQ(Preferences::GetString("k", "none"), "none");
    EXPECT_EQ(Preferences::GetInt("k", -1), -1);
    EXPECT_EQ(Preferences::GetFloat("k"), 5.5f);

    // The replaced type is what comes back after reopening, too.
    Preferences::UseFile(File());
    EXPECT_EQ(Preferences::GetFloat("k"), 5.5f);
    EXPECT_EQ(Preferences::GetInt("k", -1), -1);
}

TEST_F(PreferencesTest, ValuesSurviveReopeningWithTheirTypes) {
    // Far below 1, so a writer that used a fixed number of decimals would store it as 0. The
    // comparisons after reopening are exact, which needs enough digits for each float to come back
    // bit for bit.
    const float small = 1e-30f;
    // The zero byte is added as a string of its own, because a literal converted to a string ends
    // at its first zero.
    const std::string text = "quote \" backslash \\ newline \n tab \t snow \u2603 nul " + std::string(1, '\0') + "end";
    Preferences::UseFile(File());
    Preferences::SetInt("max", std::numeric_limits<int>::max());
    Preferences::SetInt("min", std::numeric_limits<int>::min());
    Preferences::SetInt("whole", 3);
    Preferences::SetFloat("tenth", 0.1f);
    Preferences::SetFloat("small", small);
    Preferences::SetFloat("big", std::numeric_limits<float>::max());
    Preferences::SetFloat("wholeFloat", 3.0f);
    // JSON has no number for NaN or infinity, so these two need some other form in the file and
    // still have to read back as floats. The infinity is negative, which tests that the sign is
    // kept as well.
    Preferences::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    Preferences::SetFloat("inf", -std::numeric_limits<float>::infinity());
    Preferences::SetString("text", text);
    Preferences::SetString("", "empty key");

    // Leaving the file drops its values from memory, so what is read after the next UseFile can
    // only have come from disk.
    Preferences::UseMemory();
    EXPECT_FALSE(Preferences::HasKey("max"));
    Preferences::UseFile(File());

    EXPECT_EQ(Preferences::GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(Preferences::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(Preferences::GetInt("whole"), 3);
    EXPECT_EQ(Preferences::GetFloat("tenth"), 0.1f);
    EXPECT_EQ(Preferences::GetFloat("small"), small);
    EXPECT_EQ(Preferences::GetFloat("big"), std::numeric_limits<float>::max());
    // 3.0 could be written as 3 and then look like an int. The stored type decides, so GetInt
    // gives its fallback.
    EXPECT_EQ(Preferences::GetInt("wholeFloat", -1), -1) << "a float stays a float";
    EXPECT_EQ(Preferences::GetFloat("wholeFloat"), 3.0f);
    EXPECT_TRUE(std::isnan(Preferences::GetFloat("nan")));
    EXPECT_EQ(Preferences::GetFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(Preferences::GetString("text"), text);
    EXPECT_EQ(Preferences::GetString(""), "empty key");

    const Json doc = FileJson();
    EXPECT_EQ(doc["whole"]["type"], "int");
    EXPECT_TRUE(doc["whole"]["value"].is_number_integer());
    EXPECT_EQ(doc["wholeFloat"]["type"], "float");
}

TEST_F(PreferencesTest, EveryChangeIsOnDiskAtOnce) {
    Preferences::UseFile(File());
    Preferences::SetInt("coins", 10);
    // There is no Save between a change and its check: each setter and delete has to write the
    // file before it returns.
    EXPECT_EQ(FileJson()["coins"]["value"], 10);
    Preferences::SetString("name", "Ada");
    EXPECT_EQ(FileJson()["name"]["value"], "Ada");
    Preferences::DeleteKey("coins");
    EXPECT_FALSE(FileJson().contains("coins"));
    Preferences::DeleteAll();
    // Deleting everything leaves a file with an empty object in it, not a missing file.
    EXPECT_EQ(FileJson(), Json::object());
}

TEST_F(PreferencesTest, WritesLeaveOnlyThePreferencesFile) {
    Preferences::UseFile(File());
    for (int i = 0; i < 25; ++i) Preferences::SetInt("counter", i);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"preferences.json"});
}

TEST_F(PreferencesTest, SaveRewritesTheFile) {
    Preferences::UseFile(File());
    Preferences::SetInt("coins", 4);
    std::filesystem::remove(File());
    // Nothing has changed since the last write, yet Save must write anyway: the file was removed
    // behind the store's back and is rebuilt from memory.
    Preferences::Save();
    EXPECT_EQ(FileJson()["coins"]["value"], 4);
}

TEST_F(PreferencesTest, MissingFileStartsEmptyWithoutAWord) {
    Preferences::UseFile(folder / "sub/preferences.json");
    EXPECT_FALSE(Preferences::HasKey("anything"));
    // Opening a missing file creates nothing, not even its folder. Both appear with the first
    // change.
    EXPECT_FALSE(std::filesystem::exists(folder / "sub"));
    Preferences::SetInt("first", 1);
    EXPECT_EQ(Preferences::GetInt("first"), 1);
    EXPECT_TRUE(std::filesystem::exists(folder / "sub/preferences.json"));
}

TEST_F(PreferencesTest, DefaultIsTheDataFolderFileOpenedOnFirstUse) {
    WriteRaw(File(), R"({"coins": {"type": "int", "value": 42}})");
    // Reset leaves no file chosen, so the read on the next line is the first use and opens
    // preferences.json in the data folder. The file has to be written before that read.
    Preferences::Reset();
    EXPECT_EQ(Preferences::GetInt("coins"), 42);
    Preferences::SetInt("gems", 3);
    EXPECT_EQ(FileJson()["gems"]["value"], 3);
    // The setter rewrites the whole file, so the entry loaded from disk must be written out again
    // next to the new one.
    EXPECT_EQ(FileJson()["coins"]["value"], 42);
}

TEST_F(PreferencesTest, FailedWriteIsLoggedKeepsTheValueAndIsRetried) {
    WriteRaw(folder / "blocker", "x");
    // The parent of this path is a regular file, so opening finds nothing to read and logs
    // nothing, while the write fails. The value stays in memory and exactly one error is logged.
    const auto file = folder / "blocker/preferences.json";
    Preferences::UseFile(file);
    Preferences::SetInt("coins", 9);
    EXPECT_EQ(Preferences::GetInt("coins"), 9);
    EXPECT_EQ(log.Count(LogLevel::Error, "Preferences: save failed"), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
    log.Clear();

    // Once the disk takes writes again, the next change carries the earlier value with it.
    std::filesystem::remove(folder / "blocker");
    // With the blocker gone the folder can be created. This write holds the whole store, so the 9
    // that failed to reach the disk before is saved together with the new key.
    Preferences::SetInt("gems", 2);
    Preferences::UseFile(file);
    EXPECT_EQ(Preferences::GetInt("coins"), 9);
    EXPECT_EQ(Preferences::GetInt("gems"), 2);
}

TEST_F(PreferencesTest, TextThatIsNotUtf8IsWarnedAboutAndSavingGoesOn) {
    Preferences::UseFile(File());
    Preferences::SetString("bad", "\xff\xfe");
    Preferences::SetInt("coins", 5);
    // Memory keeps the exact bytes although JSON text cannot hold them. After reopening, only the
    // key's presence is checked, not its text.
    EXPECT_EQ(Preferences::GetString("bad"), "\xff\xfe");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"bad\" is not valid UTF-8"));
    log.Clear();
    Preferences::UseFile(File());
    EXPECT_EQ(Preferences::GetInt("coins"), 5);
    EXPECT_TRUE(Preferences::HasKey("bad"));
}

TEST_F(PreferencesTest, UnreadableFileIsKeptAside) {
    // A folder in place of the file exists but cannot be read as one. It is moved aside with its
    // contents, which also frees the path for the write further down.
    std::filesystem::create_directories(File() / "inside");
    Preferences::UseFile(File());
    EXPECT_FALSE(Preferences::HasKey("inside"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot be read"));
    log.Clear();
    ASSERT_EQ(CorruptCopies(folder).size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(folder / CorruptCopies(folder)[0] / "inside"));
    Preferences::SetInt("coins", 1);
    EXPECT_EQ(FileJson()["coins"]["value"], 1);
}

TEST_F(PreferencesTest, EachBadFileGetsItsOwnCopy) {
    for (int i = 0; i < 3; ++i) {
        // The previous round moved its bad file away, so this creates a new one. Three rounds have
        // to give three copies, with none overwriting another.
        WriteRaw(File(), "broken " + std::to_string(i));
        Preferences::UseFile(File());
    }
    EXPECT_EQ(log.Count(LogLevel::Error, "kept aside"), 3);
    log.Clear();
    const auto copies = CorruptCopies(folder);
    ASSERT_EQ(copies.size(), 3u);
    std::vector<std::string> contents;
    for (const auto& name : copies) contents.push_back(ReadRaw(folder / name));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"broken 0", "broken 1", "broken 2"}));
}

// Entries that cannot be used were dropped by the next write; they are kept aside together, once.
TEST_F(PreferencesTest, BadEntriesAreKeptAsideSoTheNextWriteLosesNone) {
    const std::string file = R"({"good": {"type": "int", "value": 1}, "bad": {"type": "int", "value": "x"}, )"
                             R"("odd": {"type": "bool", "value": true}, "deep": [[[1]]]})";
    WriteRaw(File(), file);
    Preferences::UseFile(File());
    // Three entries are bad but one line covers them: it spells out the first and counts the other
    // two. The good entry is not mentioned.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("skipped \"bad\" (an int holding a JSON string)"), std::string::npos);
    EXPECT_NE(log.Lines()[0].text.find("and 2 more; kept aside as preferences.json.unreadable-"), std::string::npos)
        << log.Lines()[0].text;
    log.Clear();
    std::vector<std::string> copies;
    for (const auto& name : folder.Names())
        if (name.rfind("preferences.json.unreadable-", 0) == 0) copies.push_back(name);
    ASSERT_EQ(copies.size(), 1u);
    // The copy holds just the entries that were skipped, as they stood in the file; the good one
    // stays in the store and is not duplicated here.
    EXPECT_EQ(Json::parse(ReadRaw(folder / copies[0])),
              Json::parse(R"({"bad": {"type": "int", "value": "x"}, "odd": {"type": "bool", "value": true}, )"
                          R"("deep": [[[1]]]})"));

    Preferences::SetInt("good", 2);
    // This write drops the bad entries from the main file, so reopening it finds nothing to skip
    // and logs nothing.
    EXPECT_FALSE(FileJson().contains("bad"));
    Preferences::UseFile(File());
    EXPECT_EQ(Preferences::GetInt("good"), 2);
    EXPECT_TRUE(log.Lines().empty()) << "kept once: the next start finds nothing to keep";
}

// One file that cannot be used at all. The bytes are a std::string and not a C string because one
// case holds a zero byte; logFragment is the part of the log line that tells the cases apart.
struct BadFile {
    const char* name;
    std::string bytes;
    const char* logFragment;
};

// Takes the fixture from PreferencesTest and only the parameter from WithParamInterface.
// TestWithParam would bring in a second Test base beside the one PreferencesTest already has.
class PreferencesBadFileTest : public PreferencesTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(PreferencesBadFileTest, IsLoggedKeptAsideAndTheStoreStartsEmpty) {
    const BadFile& bad = GetParam();
    WriteRaw(File(), bad.bytes);
    Preferences::UseFile(File());

    ASSERT_EQ(log.Lines().size(), 1u);
    const auto& line = log.Lines()[0];
    EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_NE(line.text.find(File().string()), std::string::npos) << line.text;
    EXPECT_NE(line.text.find(bad.logFragment), std::string::npos) << line.text;
    EXPECT_NE(line.text.find("kept aside as preferences.json.corrupt-"), std::string::npos) << line.text;
    log.Clear();

    // Matters most for the file cut off after a complete "a" entry: nothing parsed before the
    // error may stay in the store.
    EXPECT_FALSE(Preferences::HasKey("a"));
    const auto copies = CorruptCopies(folder);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadRaw(folder / copies[0]), bad.bytes) << "the bad file is kept byte for byte";
    // The bad file is moved and not copied, so the path is free and the next change starts a new
    // file.
    EXPECT_FALSE(std::filesystem::exists(File()));

    Preferences::SetInt("a", 1);
    Preferences::UseFile(File());
    EXPECT_EQ(Preferences::GetInt("a"), 1);
}

// The binary case gives its length, 7, because its first byte is zero. The nested arrays are well
// formed and fail only on the depth limit. 1e999 does not fit a double, so the parser rejects the
// whole file, whereas 1e300 in the entry cases parses and costs only its own entry.
INSTANTIATE_TEST_SUITE_P(
    Preferences, PreferencesBadFileTest,
    ::testing::Values(BadFile{"Empty", "", "is not valid JSON"}, BadFile{"OnlySpaces", " \n\t ", "is not valid JSON"},
                      BadFile{"Truncated", R"({"a": {"type": "int", "val)", "is not valid JSON"},
                      BadFile{"TruncatedAfterEntry", R"({"a": {"type": "int", "value": 1},)", "is not valid JSON"},
                      BadFile{"NotJson", "coins=3\n", "is not valid JSON"},
                      BadFile{"Binary", std::string("\x00\x01\xff{\"a\"", 7), "is not valid JSON"},
                      BadFile{"BadUtf8", "{\"a\": {\"type\": \"string\", \"value\": \"\xff\"}}", "is not valid JSON"},
                      BadFile{"NumberOverflow", R"({"a": {"type": "float", "value": 1e999}})", "is not valid JSON"},
                      BadFile{"DeepNesting", std::string(100000, '[') + std::string(100000, ']'),
                              "nests deeper than 128 levels"},
                      BadFile{"Array", R"([{"type": "int", "value": 1}])", "holds a JSON array"},
                      BadFile{"Null", "null", "holds a JSON null"}, BadFile{"Number", "42", "holds a JSON number"},
                      BadFile{"Text", R"("a")", "holds a JSON string"}),
    [](const auto& info) { return std::string(info.param.name); });

// One unusable entry in an otherwise good file. The entry text is pasted into the document as it
// is, so it has to be valid JSON by itself, or the whole file would be refused instead.
struct BadEntry {
    const char* name;
    const char* entry;  // the JSON for key "bad"
    const char* reason;
};

class PreferencesBadEntryTest : public PreferencesTest, public ::testing::WithParamInterface<BadEntry> {};

TEST_P(PreferencesBadEntryTest, IsSkippedWithALineAndTheRestIsKept) {
    const BadEntry& bad = GetParam();
    // The bad entry sits between two good ones, so the test shows that loading goes on after it
    // and does not lose what came before.
    WriteRaw(File(), std::string(R"({"before": {"type": "int", "value": 1}, "bad": )") + bad.entry +
                         R"(, "after": {"type": "string", "value": "kept"}})");
    Preferences::UseFile(File());

    ASSERT_EQ(log.Lines().size(), 1u);
    const auto& line = log.Lines()[0];
    // A skipped entry is a warning, while a file that is lost as a whole is an error.
    EXPECT_EQ(line.level, LogLevel::Warning);
    EXPECT_NE(line.text.find("skipped \"bad\""), std::string::npos) << line.text;
    EXPECT_NE(line.text.find(bad.reason), std::string::npos) << line.text;
    log.Clear();

    EXPECT_FALSE(Preferences::HasKey("bad"));
    EXPECT_EQ(Preferences::GetInt("before"), 1);
    EXPECT_EQ(Preferences::GetString("after"), "kept");
    // One bad entry does not condemn the file, so no corrupt copy of the whole is made.
    EXPECT_TRUE(CorruptCopies(folder).empty());
}

// The range cases are numbers that JSON can hold but the target type cannot: 3000000000 is above
// the largest 32-bit int, 2147483647, and 3.41e38 is just above the largest float, about
// 3.4028e38. 1.5 is reported by its JSON kind, since it is a number but not a whole one.
INSTANTIATE_TEST_SUITE_P(
    Preferences, PreferencesBadEntryTest,
    ::testing::Values(
        BadEntry{"BareNumber", "5", "a JSON number instead of an object"},
        BadEntry{"Array", "[1]", "a JSON array instead of an object"},
        BadEntry{"NoType", R"({"value": 1})", "no \"type\""},
        BadEntry{"TypeNotText", R"({"type": 1, "value": 1})", "no \"type\""},
        BadEntry{"NoValue", R"({"type": "int"})", "no \"value\""},
        BadEntry{"UnknownType", R"({"type": "bool", "value": true})", "unknown type \"bool\""},
        BadEntry{"IntHoldingText", R"({"type": "int", "value": "5"})", "an int holding a JSON string"},
        BadEntry{"IntHoldingFraction", R"({"type": "int", "value": 1.5})", "an int holding a JSON number"},
        BadEntry{"IntTooBig", R"({"type": "int", "value": 3000000000})", "an int out of range"},
        BadEntry{"IntTooSmall", R"({"type": "int", "value": -3000000000})", "an int out of range"},
        BadEntry{"FloatHoldingText", R"({"type": "float", "value": "abc"})", "a float holding a JSON string"},
        BadEntry{"FloatHoldingNull", R"({"type": "float", "value": null})", "a float holding a JSON null"},
        BadEntry{"FloatTooBig", R"({"type": "float", "value": 1e300})", "a float out of range"},
        BadEntry{"FloatJustPastLargest", R"({"type": "float", "value": 3.41e38})", "a float out of range"},
        BadEntry{"StringHoldingNumber", R"({"type": "string", "value": 5})", "a string holding a JSON number"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesTest, HandWrittenWholeNumberReadsAsAFloat) {
    // The 2 has no decimal point, so the parser sees an integer. A float entry accepts it, though
    // an int entry does not accept 1.5, because a person editing the file may well leave out the
    // ".0".
    WriteRaw(File(), R"({"volume": {"type": "float", "value": 2}})");
    Preferences::UseFile(File());
    EXPECT_EQ(Preferences::GetFloat("volume"), 2.0f);
}

}  // namespace
}  // namespace qb

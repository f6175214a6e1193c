// Save files: the registry, when a save writes, the backup rotation, the scramble, the dictionary format as
// another program would write and read it, and the unusable-file cases.
#include "data/SaveGameManager.h"

#include <gtest/gtest.h>

#include "DataTestWorld.h"
#include "data/JsonFields.h"
#include "platform/crypto/Base64.h"
#include "platform/storage/KeptAside.h"

namespace quorble {
namespace {

// ToJsonText gives the field back untouched, so a test decides the exact text that goes under
// "_values"; it need not be JSON.
class TextRecord : public SaveRecord {
public:
    std::string text;
    std::string ToJsonText() const override { return text; }
};

// A participant that records what the manager does to it; a text with "damaged" in it is not intact.
class Recorder : public ISaveData {
public:
    // The text given here is what GetData serves. SetData never writes to record, so a text handed
    // over by a load does not leak into a later save.
    explicit Recorder(std::string text) { record.text = std::move(text); }
    const SaveRecord& GetData() override {
        // Counted so that a test can show a participant was not even asked for its record, and not
        // merely that nothing was written.
        ++serialised;
        return record;
    }
    // Appends where a real participant would overwrite: comparing the whole list with one expected
    // text also proves that the load called this exactly once.
    void SetData(const std::string& text) override { loaded.push_back(text); }
    // An empty answer means intact. Empty text passes here as well, so a missing or null record
    // counting as damage in the cases further down is decided by the manager, not by this method.
    std::string DamageOf(const std::string& text) override {
        return text.find("damaged") == std::string::npos ? "" : "says so";
    }
    void OnAllDataLoaded() override { ++notified; }
    // Left empty because the tests register by hand, under the key and in the registry that they
    // need.
    void RegisterSaveData() override {}
    void SaveToServer() override { ++toServer; }
    // Tests raise the field directly; during a save the manager reads it here and lowers it
    // through SetDataChanged.
    bool DataChanged() const override { return changed; }
    void SetDataChanged(bool value) override { changed = value; }

    TextRecord record;
    bool changed = false;
    int serialised = 0;
    int toServer = 0;
    int notified = 0;
    std::vector<std::string> loaded;
};

// Scrambles as the format says, independently of the code under test.
std::string Xor(std::string bytes, const std::string& key) {
    // The key repeats from its start: with the 17 characters of kDevice, byte 17 meets key[0]
    // again. Running it twice restores the input, so the tests use it both to write files and to
    // read them. The key must not be empty, as the remainder would divide by zero.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(bytes[i] ^ key[i % key.size()]);
    return bytes;
}

class SaveGameManagerTest : public test::DataTest {
protected:
    SaveGameManager& manager() { return *SaveGameManager::I(); }
    std::filesystem::path MainFile() const { return SaveFolder() / "mwovjtpamcjaytifnhyqlbprths"; }
    // The backup carries the main file's name behind an underscore, so a search for the bare name
    // can match both.
    std::filesystem::path BackupFile() const { return SaveFolder() / "_mwovjtpamcjaytifnhyqlbprths"; }
    // Has to equal the key the manager scrambles with, or Plain returns noise; the scramble test
    // compares the two directly.
    static constexpr const char* kDevice = "device-under-test";
    // The file's text, unscrambled by the test's own reading of the format.
    std::string Plain(const std::filesystem::path& file) const { return Xor(test::ReadFile(file), kDevice); }
};

TEST_F(SaveGameManagerTest, NothingChangedWritesNothingAndCallsNoServer) {
    Recorder a("{\"a\":1}");
    manager().RegisterMandatoryData("A", a);
    // Having nothing to write counts as success, so true does not tell a caller that a file
    // exists.
    EXPECT_TRUE(manager().Save(true, true, true));
    EXPECT_FALSE(std::filesystem::exists(MainFile()));
    EXPECT_EQ(a.toServer, 0);
    // The changed flag is looked at before the record is built, so an idle save costs no
    // serialising.
    EXPECT_EQ(a.serialised, 0);
}

TEST_F(SaveGameManagerTest, ChangedParticipantsAreWrittenInRegistryOrderThenHandedToTheServer) {
    Recorder a("{\"a\":1}"), b("{\"b\":2}"), replaced("{}");
    manager().RegisterMandatoryData("A", replaced);
    manager().RegisterMandatoryData("B", b);
    manager().RegisterMandatoryData("A", a);  // replaces in place: A stays first
    // Only b is marked, yet the file holds both records and both participants go to the server:
    // one change sends the whole registry out.
    b.changed = true;
    EXPECT_TRUE(manager().Save(true, true, true));
    // The two lists run in parallel, key i belonging to value i. A record is stored as a string
    // and not as a nested object, which is why its quotes appear escaped inside the outer JSON.
    EXPECT_EQ(Plain(MainFile()), R"({"_keys":["A","B"],"_values":["{\"a\":1}","{\"b\":2}"]})");
    EXPECT_FALSE(a.changed);
    EXPECT_FALSE(b.changed);
    EXPECT_EQ(a.toServer, 1);
    EXPECT_EQ(b.toServer, 1);
    EXPECT_EQ(replaced.serialised, 0);
    EXPECT_FALSE(std::filesystem::exists(SaveFolder() / "nalgowuthvnapqyewngoapwvz")) << "no optional participant";
}

TEST_F(SaveGameManagerTest, TheSecondSaveMovesTheFirstToTheBackup) {
    Recorder a("{\"v\":1}");
    manager().RegisterMandatoryData("A", a);
    a.changed = true;
    ASSERT_TRUE(manager().Save(true, true, true));
    EXPECT_FALSE(std::filesystem::exists(BackupFile())) << "the first save has no backup";
    // Taken as raw bytes before the second save, so that the backup can be compared without
    // unscrambling it.
    std::string first = test::ReadFile(MainFile());
    a.record.text = "{\"v\":2}";
    // The first save lowered the flag; without raising it again the second save would write
    // nothing and rotate nothing.
    a.changed = true;
    ASSERT_TRUE(manager().Save(true, true, true));
    EXPECT_EQ(test::ReadFile(BackupFile()), first);
    EXPECT_NE(Plain(MainFile()).find("{\\\"v\\\":2}"), std::string::npos);
    EXPECT_TRUE(test::FilesWith(SaveFolder(), ".tmp").empty()) << "no temporary file is left behind";
}

TEST_F(SaveGameManagerTest, AFailedWriteGivesFalseButStillReachesTheServerAndClearsTheFlag) {
    world.ExpectError("Cannot write");
    Recorder a("{}");
    manager().RegisterMandatoryData("A", a);
    a.changed = true;
    std::filesystem::create_directories(MainFile() / "blocker");  // a folder where the file should be
    // The result speaks for the file alone: it is false here although the server part ran and the
    // flag was lowered.
    EXPECT_FALSE(manager().Save(true, true, false));
    EXPECT_EQ(a.toServer, 1);
    EXPECT_FALSE(a.changed) << "repeated only after the next change";
    EXPECT_GE(world.log.Count(qb::LogLevel::Error), 1);
}

TEST_F(SaveGameManagerTest, LoadHandsEveryParticipantItsTextOrEmptyThenNotifies) {
    Recorder a(""), b(""), c("");
    manager().RegisterMandatoryData("A", a);
    manager().RegisterMandatoryData("B", b);
    manager().RegisterMandatoryData("C", c);
    // Written by hand, as another program would: B has no text at its index, C is not in the file, A twice.
    test::WriteFile(MainFile(), Xor(R"({"_keys":["A","B","A"],"_values":["first",null,"later"]})", kDevice));
    // Index 0 gives A "first", index 1 gives B null and index 2 gives A "later". The last entry
    // for a key wins, and A is handed that one text instead of both.
    manager().Load(true, true, true);
    EXPECT_EQ(a.loaded, (std::vector<std::string>{"later"}));
    EXPECT_EQ(b.loaded, (std::vector<std::string>{""}));
    EXPECT_EQ(c.loaded, (std::vector<std::string>{""}));
    EXPECT_EQ(a.notified + b.notified + c.notified, 3);

    // A, B and C stay registered and get this second load too, so their lists have grown and only
    // the new participant is checked.
    Recorder shortValues("");
    // S sits at index 1 while "_values" ends at index 0; the missing slot is treated like a null
    // one.
    test::WriteFile(MainFile(), Xor(R"({"_keys":["A","S"],"_values":["x"]})", kDevice));
    manager().RegisterMandatoryData("S", shortValues);
    manager().Load(true, false, false);
    EXPECT_EQ(shortValues.loaded, (std::vector<std::string>{""})) << "_values shorter than _keys";
}

TEST_F(SaveGameManagerTest, NoFileGivesEveryParticipantEmptyText) {
    Recorder a("");
    manager().RegisterMandatoryData("A", a);
    manager().Load(true, true, true);
    // SetData is still called, with empty text, so a participant hears of the load even when there
    // was nothing to read.
    EXPECT_EQ(a.loaded, (std::vector<std::string>{""}));
    EXPECT_EQ(a.notified, 1);
    // A missing file is the normal state before the first save and is not reported as damage.
    EXPECT_EQ(world.log.Count(qb::LogLevel::Warning), 0);
}

TEST_F(SaveGameManagerTest, AFileWrittenHereReadsBackWithTheFormatAlone) {
    // The accented letter takes more than one byte in UTF-8, all with the top bit set, so this
    // also covers the scramble and the JSON writer beyond plain ASCII.
    Recorder a(R"({"coin":5,"name":"Zoë"})");
    manager().RegisterMandatoryData("Brumvik_GameSave", a);
    a.changed = true;
    ASSERT_TRUE(manager().Save(true, true, true));
    auto json = JsonFields::Parse(Plain(MainFile()));
    ASSERT_TRUE(json.Ok());
    // Only the outer layer is parsed; the record comes out as a string and is compared as text,
    // key order included.
    EXPECT_EQ(json.Value()["_keys"][0], "Brumvik_GameSave");
    EXPECT_EQ(json.Value()["_values"][0], R"({"coin":5,"name":"Zoë"})");
}

TEST_F(SaveGameManagerTest, ScrambleIsItsOwnInverseAndUsesTheKeyCyclically) {
    std::string bytes;
    // The cast wraps at 256, so i = 37 gives 259 and is stored as 3. As 7 and 256 share no factor,
    // the first 256 rounds produce every byte value, zero included. 300 bytes are 17 full turns of
    // the 17-character key and 11 bytes more, so the end falls inside a turn.
    for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<char>(i * 7));
    std::string scrambled = bytes;
    ASSERT_TRUE(SaveGameManager::SimpleEncrypt(scrambled));
    EXPECT_EQ(scrambled, Xor(bytes, kDevice));
    ASSERT_TRUE(SaveGameManager::SimpleEncrypt(scrambled));
    EXPECT_EQ(scrambled, bytes);

    qb::Preferences::SetString("didu", "k");
    // Must come between setting the preference and the next scramble, so that the new key is read
    // in place of the one used above.
    Utilities::ResetCachesForTests();
    std::string oneByteKey = "abc";
    ASSERT_TRUE(SaveGameManager::SimpleEncrypt(oneByteKey));
    // With a one-byte key the index is 0 for every byte: 'a' (0x61) with 'k' (0x6b) gives 0x0a,
    // 'b' gives 0x09 and 'c' gives 0x08.
    EXPECT_EQ(oneByteKey, std::string({'a' ^ 'k', 'b' ^ 'k', 'c' ^ 'k'}));
}

TEST_F(SaveGameManagerTest, PreferenceTwinsAndBase64HelpersRoundTrip) {
    // "not base64!" has 11 characters and "%%%" has 3; Base64 text comes in groups of 4, so both
    // fail on length before any character matters.
    world.ExpectError("Preference bad: Base64: length 11 is not a multiple of 4");
    world.ExpectError("Base64: length 3 is not a multiple of 4");
    ASSERT_TRUE(manager().SaveToPreferences("slot", "some bytes", true));
    // The order is scramble first, Base64 second: the scrambled bytes may be unprintable, and the
    // encoding makes them fit a text preference.
    EXPECT_EQ(qb::Preferences::GetString("slot"), qb::Base64::Encode(Xor("some bytes", kDevice)));
    EXPECT_EQ(manager().LoadFromPreferences("slot", true), std::optional<std::string>("some bytes"));
    EXPECT_EQ(manager().LoadFromPreferences("absent", true), std::nullopt);
    qb::Preferences::SetString("bad", "not base64!");
    EXPECT_EQ(manager().LoadFromPreferences("bad", true), std::nullopt);
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Preference bad"));
    EXPECT_EQ(manager().EncryptBase64ToString(manager().StringToEncryptBase64("hello")), "hello");
    // A failed decode comes back as empty text here, while LoadFromPreferences answers nullopt for
    // the same kind of input.
    EXPECT_EQ(manager().EncryptBase64ToString("%%%"), "");
}

TEST_F(SaveGameManagerTest, LoadFromFileReadsTheBackupWhenTheFileIsMissing) {
    // The content is not JSON: LoadFromFile only finds and unscrambles a file, and leaves parsing
    // to its caller.
    test::WriteFile(BackupFile(), Xor("backup", kDevice));
    EXPECT_EQ(manager().LoadFromFile(SaveGameManager::MANDATORY_SAVE_NAME), std::optional<std::string>("backup"));
    // With both files present the main one wins; the backup written above is still there and is
    // ignored.
    test::WriteFile(MainFile(), Xor("main", kDevice));
    EXPECT_EQ(manager().LoadFromFile(SaveGameManager::MANDATORY_SAVE_NAME), std::optional<std::string>("main"));
    EXPECT_EQ(manager().LoadFromFile("nothing-here"), std::nullopt);
}

TEST_F(SaveGameManagerTest, DeleteAllWithoutOtherDataRemovesBothFilesAndBackupsAndEmptiesTheRegistries) {
    // Both save files, both backups and one unrelated file, which must survive the deletion.
    for (const char* name : {"mwovjtpamcjaytifnhyqlbprths", "_mwovjtpamcjaytifnhyqlbprths", "nalgowuthvnapqyewngoapwvz",
                             "_nalgowuthvnapqyewngoapwvz", "keep.me"})
        test::WriteFile(SaveFolder() / name, "x");
    Recorder a(""), b("");
    manager().RegisterMandatoryData("A", a);
    manager().RegisterOptionalData("B", b);
    manager().DeleteAll(false);
    EXPECT_EQ(test::FilesWith(SaveFolder(), "mwov").size() + test::FilesWith(SaveFolder(), "nalgo").size(), 0u);
    EXPECT_TRUE(std::filesystem::exists(SaveFolder() / "keep.me"));
    // A participant still registered would be handed empty text even with no file, so lists that
    // stay empty prove that the registrations are gone.
    manager().Load(true, true, true);
    EXPECT_TRUE(a.loaded.empty() && b.loaded.empty()) << "both registries emptied";
}

TEST_F(SaveGameManagerTest, AnOptionalParticipantGetsTheOptionalFile) {
    Recorder optional("{\"o\":1}");
    manager().RegisterOptionalData("O", optional);
    optional.changed = true;
    ASSERT_TRUE(manager().Save(true, true, true));
    EXPECT_EQ(Xor(test::ReadFile(SaveFolder() / "nalgowuthvnapqyewngoapwvz"), kDevice),
              R"({"_keys":["O"],"_values":["{\"o\":1}"]})");
    EXPECT_EQ(optional.toServer, 1);
    Recorder reader("");
    // Takes over the key from the saving participant, so the load goes to reader and its list
    // starts empty.
    manager().RegisterOptionalData("O", reader);
    manager().Load(false, true, true);
    EXPECT_EQ(reader.loaded, (std::vector<std::string>{"{\"o\":1}"}));
    EXPECT_EQ(reader.notified, 1);
}

// --- Damaged files against intact copies ---

TEST_F(SaveGameManagerTest, TheNewestIntactCopyIsUsedAndWhatIsNotIntactIsKeptAside) {
    const std::string intactBackup = R"({"_keys":["A"],"_values":["backup"]})";
    struct Case {
        const char* name;
        std::optional<std::string> main;  // plain texts; none: no file
        std::optional<std::string> backup;
        std::string expected;  // the text A is handed
        std::size_t keptAside;
    };
    // Copies are judged newest first. An intact main ends the search, so a junk backup beside it
    // stays where it is and the count is 0. If neither is intact, the newest that parses is used:
    // "damaged main" is handed over and both files are kept aside, giving 2. Junk that does not
    // parse cannot be used at all, so then even a damaged backup is taken.
    const Case cases[] = {
        {"a damaged record: the intact backup", R"({"_keys":["A"],"_values":["damaged main"]})", intactBackup, "backup",
         1},
        {"no record for the participant", R"({"_keys":["B"],"_values":["main"]})", intactBackup, "backup", 1},
        {"a record without a text", R"({"_keys":["A"],"_values":[null]})", intactBackup, "backup", 1},
        {"no lists at all", R"({"save":"main"})", intactBackup, "backup", 1},
        {"lists of another kind", R"({"_keys":"A","_values":"main"})", intactBackup, "backup", 1},
        {"no intact copy: the newest that reads", R"({"_keys":["A"],"_values":["damaged main"]})",
         R"({"_keys":["A"],"_values":["damaged backup"]})", "damaged main", 2},
        {"no intact copy, main unusable", "junk", R"({"_keys":["A"],"_values":["damaged backup"]})", "damaged backup",
         2},
        {"intact main: the backup is not looked at", R"({"_keys":["A"],"_values":["main"]})", "junk", "main", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies kept aside in the previous case would otherwise be counted in this one.
        for (const auto& entry : std::filesystem::directory_iterator(SaveFolder()))
            std::filesystem::remove_all(entry.path());
        if (c.main) test::WriteFile(MainFile(), Xor(*c.main, kDevice));
        if (c.backup) test::WriteFile(BackupFile(), Xor(*c.backup, kDevice));
        Recorder a("");
        // The previous round's Recorder no longer exists; registering under the same key replaces
        // it before the manager calls it again.
        manager().RegisterMandatoryData("A", a);
        // The warning count below must cover this case's load alone.
        world.log.Clear();
        manager().Load(true, false, false);
        EXPECT_EQ(a.loaded, std::vector<std::string>{c.expected});
        EXPECT_EQ(test::FilesWith(SaveFolder(), ".unreadable-").size(), c.keptAside);
        EXPECT_EQ(world.log.Count(qb::LogLevel::Warning, "kept aside as"), static_cast<int>(c.keptAside));
        if (c.keptAside > 0 && c.main) {
            // The backup's kept copy contains the main name too, after its underscore; requiring
            // the match at position 0 leaves the main file's copy only.
            std::vector<std::filesystem::path> kept;
            for (const auto& path : test::FilesWith(SaveFolder(), ".unreadable-"))
                if (path.filename().string().rfind("mwovjtpamcjaytifnhyqlbprths.", 0) == 0) kept.push_back(path);
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(Plain(kept[0]), *c.main) << "kept byte for byte";
        }
        // The next save never rotates an intact copy away for a damaged one.
        a.record.text = "next";
        a.changed = true;
        ASSERT_TRUE(manager().Save(true, false, true));
        // The main file was the damaged one here, so rotating it would have overwritten the only
        // intact copy.
        if (c.expected == "backup") {
            EXPECT_EQ(Plain(BackupFile()), intactBackup) << "the intact backup stays";
        }
    }
}

TEST_F(SaveGameManagerTest, AFolderWithFilesAtTheBackupDoesNotBlockTheSave) {
    Recorder a("{\"v\":1}");
    manager().RegisterMandatoryData("A", a);
    a.changed = true;
    ASSERT_TRUE(manager().Save(true, false, true));
    // Writing a file two levels below turns the backup path itself into a folder that is not
    // empty, so no file can simply be moved onto it.
    test::WriteFile(BackupFile() / "something" / "inside", "x");
    // The save of 2 meets the folder, sets it aside and moves 1 to the backup. The save of 3 finds
    // an ordinary backup and replaces it with 2, which is the version checked after the loop.
    for (int v = 2; v <= 3; ++v) {
        a.record.text = "{\"v\":" + std::to_string(v) + "}";
        a.changed = true;
        EXPECT_TRUE(manager().Save(true, false, true)) << v;
        EXPECT_NE(Plain(MainFile()).find("\\\"v\\\":" + std::to_string(v)), std::string::npos) << "written " << v;
    }
    EXPECT_NE(Plain(BackupFile()).find("\\\"v\\\":2"), std::string::npos) << "the rotation goes on";
    auto kept = test::FilesWith(SaveFolder(), "_mwovjtpamcjaytifnhyqlbprths.unreadable-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(test::ReadFile(kept[0] / "something" / "inside"), "x") << "what was there is kept";
    // Only the first of the two saves met the folder, so there is one warning and not two.
    EXPECT_EQ(world.log.Count(qb::LogLevel::Warning, "cannot be replaced"), 1);
}

TEST_F(SaveGameManagerTest, OnlyTheNewestFewUnreadableCopiesStay) {
    Recorder a("");
    manager().RegisterMandatoryData("A", a);
    // The texts run from "junk 0" to "junk 7", so KeepNewest is 5 and the first three copies are
    // dropped. The literals expected below depend on that value and have to change with it.
    for (int i = 0; i < qb::KeptAside::KeepNewest + 3; ++i) {
        test::WriteFile(MainFile(), "junk " + std::to_string(i));
        manager().Load(true, false, false);
    }
    auto kept = test::FilesWith(SaveFolder(), "mwovjtpamcjaytifnhyqlbprths.unreadable-");
    ASSERT_EQ(kept.size(), static_cast<std::size_t>(qb::KeptAside::KeepNewest));
    std::vector<std::string> texts;
    // Read without unscrambling, because the junk was written plain and a kept copy holds the same
    // bytes as the original.
    for (const auto& path : kept) texts.push_back(test::ReadFile(path));
    // Sorted by text so that the check does not depend on the listing order; this works as long as
    // the numbers have one digit.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts.front(), "junk 3") << "the oldest went first";
    EXPECT_EQ(texts.back(), "junk 7");
}

}  // namespace
}  // namespace quorble

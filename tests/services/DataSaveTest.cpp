// The encrypted local store: stored format (against a store made with the openssl command line), reads and
// writes, and unreadable or hostile entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ServicesTest.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Crypto.h"
#include "platform/storage/Preferences.h"
#include "services/DataSave.h"

namespace korvex::test {
namespace {

using qb::LogLevel;

// Made with:
//   printf '%s' '{"Coin":"120","GameData":"{\"level\":3}","saveNotications":"[]"}' > plain.json   (64 bytes)
//   openssl enc -aes-128-cbc -K 5162376b5678324c6d5039725434775a -iv 000102030405060708090a0b0c0d0e0f
//       -in plain.json -out cipher.bin   (one command line; 80 bytes)
//   (IV bytes; cat cipher.bin) | base64 -w0
// The key is kTestStoreKey in hex; a 64-byte text gets a whole block of padding.
constexpr const char* kOpensslStore =
    "AAECAwQFBgcICQoLDA0OD6FPTIgrXm6Pp4BEw5C8QdCqhEQ+vdAc/PaU3fy4kAFBs8qycjJu+lBm1FGBlFPGhsSD2U7JcRNuuIWeJt4dBcMwhRjM"
    "78GK57ITE7OQtHIf";

// The dictionary the entry holds now, decrypted with the test key.
nlohmann::ordered_json StoredDictionary() {
    // The entry is read from the preferences directly, not through DataSave, so the tests see what
    // was really written and not what DataSave holds in memory. It is Base64 over the IV followed
    // by the ciphertext.
    auto bytes = qb::Base64::Decode(qb::Preferences::GetString(DataSave::kPreferenceKey, ""));
    EXPECT_TRUE(bytes.Ok());
    auto plain = qb::Crypto::AesDecrypt(kTestStoreKey, bytes.Value());
    EXPECT_TRUE(plain.Ok()) << plain.ErrorMessage();
    // ordered_json keeps the members in stored order, which lets tests compare the dump as text;
    // the plain json type would sort them by name.
    return nlohmann::ordered_json::parse(plain.Value());
}

class DataSaveTest : public ServicesTest {
protected:
    // The texts of the damaged stores kept aside in the data folder, oldest first.
    std::vector<std::string> KeptCopies() const {
        std::vector<std::filesystem::path> paths;
        for (const auto& entry : std::filesystem::directory_iterator(world.dataFolder.Path()))
            if (entry.path().filename().string().rfind("_____DataSave.unreadable-", 0) == 0)
                paths.push_back(entry.path());
        // A directory is listed in no particular order; sorting by name makes the result
        // repeatable.
        std::sort(paths.begin(), paths.end());
        std::vector<std::string> texts;
        for (const auto& path : paths) {
            // Binary mode, because the copies are compared byte for byte with the damaged entry.
            std::ifstream in(path, std::ios::binary);
            texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return texts;
    }
    // Clears the folder between cases, so that KeptCopies() shows just the file of the case at
    // hand.
    void RemoveKeptCopies() const {
        for (const auto& entry : std::filesystem::directory_iterator(world.dataFolder.Path()))
            if (entry.path().filename().string().rfind("_____DataSave.unreadable-", 0) == 0)
                std::filesystem::remove(entry.path());
    }
};

TEST_F(DataSaveTest, ReadsAStoreWrittenByOpensslEnc) {
    // The entry is placed before the first DataSave call, since the store is loaded at first use
    // and then served from memory.
    qb::Preferences::SetString(DataSave::kPreferenceKey, kOpensslStore);
    // The member is the text "120"; GetInt does the conversion on reading.
    EXPECT_EQ(DataSave::GetInt("Coin", 0), 120);
    EXPECT_EQ(DataSave::GetString("GameData", ""), R"({"level":3})");
    EXPECT_EQ(DataSave::GetString("saveNotications", ""), "[]");
    EXPECT_TRUE(DataSave::IsFileExists());
    // A write keeps the loaded members in their order and adds the new one at the end.
    DataSave::SetInt("Exp", 7);
    EXPECT_EQ(StoredDictionary().dump(),
              R"({"Coin":"120","GameData":"{\"level\":3}","saveNotications":"[]","Exp":"7"})");
    EXPECT_EQ(world.log.Count(LogLevel::Error), 0);
}

TEST_F(DataSaveTest, FreshInstallReadsDefaultsAndWritesNothing) {
    EXPECT_EQ(DataSave::GetInt("Coin", 0), 0);
    EXPECT_EQ(DataSave::GetString("GameData", ""), "");
    // Without a default the result is optional, which tells a missing key from one that holds an
    // empty text.
    EXPECT_FALSE(DataSave::GetString("Coin").has_value());
    EXPECT_FALSE(DataSave::IsFileExists());
    // Reading a default must not create an entry, or a fresh install would look like one with
    // saved data.
    EXPECT_FALSE(qb::Preferences::HasKey(DataSave::kPreferenceKey));
}

TEST_F(DataSaveTest, IntegerIsStoredAsTextBehindAFreshIv) {
    DataSave::SetInt("Coin", 120);
    std::string first = qb::Preferences::GetString(DataSave::kPreferenceKey, "");
    auto bytes = qb::Base64::Decode(first);
    ASSERT_TRUE(bytes.Ok());
    // {"Coin":"120"} is 14 bytes, so two bytes of padding fill exactly one 16-byte block.
    EXPECT_EQ(bytes.Value().size(), 16u + 16u);  // IV + one block for {"Coin":"120"}
    EXPECT_EQ(StoredDictionary().dump(), R"({"Coin":"120"})");
    EXPECT_EQ(DataSave::GetInt("Coin", 0), 120);
    EXPECT_EQ(DataSave::GetString("Coin", ""), "120");

    // The same value is written again on purpose: the dictionary stays equal, so just the IV can
    // make the two entries differ.
    DataSave::SetInt("Coin", 120);
    std::string second = qb::Preferences::GetString(DataSave::kPreferenceKey, "");
    EXPECT_NE(first, second) << "every write draws a new IV";
    EXPECT_EQ(StoredDictionary().dump(), R"({"Coin":"120"})");

    // A new run reads the same values back.
    DataSave::SetInt("Lose", -5);
    // Reset drops what is held in memory, so the next read has to decode the entry again as a new
    // run would.
    DataSave::Reset();
    EXPECT_EQ(DataSave::GetInt("Lose", 0), -5);
    EXPECT_EQ(DataSave::GetInt("Coin", 0), 120);
}

TEST_F(DataSaveTest, AnyOwnersKeyMakesTheStoreExist) {
    DataSave::SetString("saveNotications", "[]");
    DataSave::Reset();
    // Existence depends on the store holding something at all, not on a particular key, so one
    // owner's entry counts for all of them.
    EXPECT_TRUE(DataSave::IsFileExists());
    EXPECT_FALSE(DataSave::GetString("Coin").has_value());
}

TEST_F(DataSaveTest, UnreadableEntriesAreKeptAsideAndTheStoreStartsEmpty) {
    world.ExpectError("DataSave: the store cannot be read (not Base64: Base64: length 18 is not a multiple of");
    // Each message comes from a different stage of loading: Base64, the IV, the AES length, the
    // padding, then the JSON. This entry is 18 characters long, and Base64 text comes in groups of
    // four.
    world.ExpectError("DataSave: the store cannot be read (shorter than its IV); kept aside as _____DataSave");
    world.ExpectError("DataSave: the store cannot be read (AES input too short: 16 bytes, need at least 32)");
    world.ExpectError("DataSave: the store cannot be read (AES: bad padding (wrong key or corrupt data)); kept");
    world.ExpectError("DataSave: the store cannot be read (JSON text is an array, expected an object); kept");
    std::string validButOtherKey;
    {
        // This key is also 16 characters long, so encryption works and the entry is well formed;
        // the mismatch shows up as bad padding when the store's own key is used.
        auto encrypted = qb::Crypto::AesEncrypt("another-16-b-key", R"({"Coin":"9"})");
        validButOtherKey = qb::Base64::Encode(encrypted.Value());
    }
    // This text decrypts and parses without trouble, and is turned down only because the top level
    // is an array.
    std::string notAnObject = qb::Base64::Encode(qb::Crypto::AesEncrypt(kTestStoreKey, "[1,2]").Value());
    struct Case {
        const char* name;
        std::string entry;
    };
    const Case cases[] = {
        {"not Base64", "%%% not base64 %%%"},
        {"shorter than the IV", qb::Base64::Encode("short")},
        {"IV without ciphertext", qb::Base64::Encode(std::string(16, 'x'))},
        {"another key", validButOtherKey},
        {"not a JSON object", notAnObject},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log, the memory and the folder are all cleared before the new entry is set, so the
        // single error and the single copy checked below belong to this case.
        world.log.Clear();
        DataSave::Reset();
        RemoveKeptCopies();
        qb::Preferences::SetString(DataSave::kPreferenceKey, c.entry);

        // This first read is what loads the store, finds the damage and moves the entry aside.
        EXPECT_EQ(DataSave::GetInt("Coin", 0), 0);
        EXPECT_FALSE(DataSave::IsFileExists());
        // Two calls have used the store by now, yet the error appears once: a failed load counts
        // as loaded and is not tried again.
        EXPECT_EQ(world.log.Count(LogLevel::Error, "DataSave: the store cannot be read"), 1);
        EXPECT_EQ(KeptCopies(), std::vector<std::string>{c.entry}) << "kept in a file of its own";
        EXPECT_FALSE(qb::Preferences::HasKey(DataSave::kUnreadableKey)) << "not inside the preferences";

        // After the failure the store must still accept writes, and the new entry holds nothing of
        // the damaged one.
        DataSave::SetString("GameData", "{}");
        EXPECT_EQ(StoredDictionary().dump(), R"({"GameData":"{}"})");
    }
}

TEST_F(DataSaveTest, NonTextMembersAreSkippedAndTheOthersKept) {
    world.ExpectError("DataSave: the stored member \"Exp\" is not a text (1 such); skipped, the store kept aside");
    // Exp is a JSON number here, while the store keeps each value as a text, integers included.
    std::string entry =
        qb::Base64::Encode(qb::Crypto::AesEncrypt(kTestStoreKey, R"({"Coin":"4","Exp":12,"GameData":"x"})").Value());
    qb::Preferences::SetString(DataSave::kPreferenceKey, entry);
    EXPECT_EQ(DataSave::GetInt("Coin", 0), 4);
    EXPECT_EQ(DataSave::GetString("GameData", ""), "x");
    EXPECT_FALSE(DataSave::GetString("Exp").has_value());
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "\"Exp\" is not a text"));
    // The whole entry is kept, not just the odd member, since the next write would store the
    // dictionary without Exp.
    EXPECT_EQ(KeptCopies(), std::vector<std::string>{entry});
    EXPECT_FALSE(qb::Preferences::HasKey(DataSave::kUnreadableKey));
}

// A damaged store kept inside the preferences was rewritten with every preference change, for good.
TEST_F(DataSaveTest, ADamagedStoreIsKeptOnceInAFileOfItsOwnBoundedInSize) {
    world.ExpectError("DataSave: the store cannot be read (not Base64: Base64: invalid character at 0); kept");
    world.ExpectError("DataSave: the store cannot be read (JSON nests deeper than 128 levels); kept aside as");
    // 2u << 20 is 2097152, a multiple of four, so the text passes the Base64 length check and
    // fails on its first character instead.
    const std::string huge(2u << 20, '%');
    qb::Preferences::SetString(DataSave::kPreferenceKey, huge);
    EXPECT_EQ(DataSave::GetInt("Coin", 0), 0);
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "(its first 1048576 of 2097152 bytes)"));
    // The copy is cut to 1u << 20 = 1048576 bytes, half of the entry, and the log line tells both
    // sizes.
    EXPECT_EQ(KeptCopies(), std::vector<std::string>{huge.substr(0, 1u << 20)});
    EXPECT_FALSE(qb::Preferences::HasKey(DataSave::kPreferenceKey)) << "the damaged entry is gone from the preferences";
    // Each Reset forces a new load. The damaged entry has left the preferences, so these loads
    // find nothing to keep, and changing another preference does not bring it back.
    for (int i = 0; i < 3; ++i) {
        DataSave::Reset();
        qb::Preferences::SetInt("other", i);
        EXPECT_EQ(DataSave::GetInt("Coin", 0), 0);
    }
    EXPECT_EQ(KeptCopies().size(), 1u) << "written once";

    // A deeply nested store reads as damaged too.
    RemoveKeptCopies();
    DataSave::Reset();
    // The JSON itself is well formed, with 100000 arrays inside each other. The depth limit turns
    // it away before a recursive reader could run out of stack.
    const std::string deep = "{\"Coin\":\"1\",\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    const std::string entry = qb::Base64::Encode(qb::Crypto::AesEncrypt(kTestStoreKey, deep).Value());
    qb::Preferences::SetString(DataSave::kPreferenceKey, entry);
    // Coin comes before the deep member and is valid, but the store is refused as a whole, so the
    // default is returned.
    EXPECT_EQ(DataSave::GetInt("Coin", 0), 0);
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "JSON nests deeper than 128 levels"));
    EXPECT_EQ(KeptCopies(), std::vector<std::string>{entry});
}

TEST_F(DataSaveTest, ACopyEarlierVersionsKeptInThePreferencesMovesOutAtFirstUse) {
    DataSave::SetInt("Coin", 5);
    // The move is made at first use after a load, so the memory filled by SetInt has to be dropped
    // first.
    DataSave::Reset();
    qb::Preferences::SetString(DataSave::kUnreadableKey, "an old damaged store");
    // The sound store is read as usual; moving the old copy out does not disturb it.
    EXPECT_EQ(DataSave::GetInt("Coin", 0), 5);
    EXPECT_FALSE(qb::Preferences::HasKey(DataSave::kUnreadableKey));
    EXPECT_EQ(KeptCopies(), std::vector<std::string>{"an old damaged store"});
    EXPECT_TRUE(world.log.Contains(LogLevel::Info, "moved out to _____DataSave.unreadable-"));
}

TEST_F(DataSaveTest, NonIntegerTextReadsAsTheDefault) {
    world.ExpectError("DataSave: the stored value of \"Coin\" is not an integer; 3 is used");
    // The text starts with digits, so a parser that stopped at the first letter would return 12.
    // The whole text must be a number.
    DataSave::SetString("Coin", "12abc");
    EXPECT_EQ(DataSave::GetInt("Coin", 3), 3);
    EXPECT_EQ(world.log.Count(LogLevel::Error, "\"Coin\" is not an integer"), 1);
    // All digits, but far above 2147483647, the largest 32-bit int; out of range counts as not an
    // integer.
    DataSave::SetString("Coin", "99999999999");
    EXPECT_EQ(DataSave::GetInt("Coin", 3), 3);
}

TEST_F(DataSaveTest, DeleteAllEmptiesTheStore) {
    DataSave::SetInt("Coin", 5);
    DataSave::SetString("GameData", "abc");
    DataSave::DeleteAll();
    // The entry is removed, not replaced by an encrypted empty dictionary, so the state is that of
    // a fresh install.
    EXPECT_FALSE(qb::Preferences::HasKey(DataSave::kPreferenceKey));
    EXPECT_EQ(DataSave::GetInt("Coin", 0), 0);
    DataSave::SetInt("Exp", 1);
    // GameData must not come back with the next write, which shows that the copy in memory was
    // emptied too.
    EXPECT_EQ(StoredDictionary().dump(), R"({"Exp":"1"})");
}

TEST_F(DataSaveTest, AKeySettingThatIsNot16AsciiCharactersNeverTouchesTheEntry) {
    world.ExpectError("DataSave: the store key setting is not 16 ASCII characters; the store is kept in memory");
    DataSave::SetInt("Coin", 42);
    std::string entry = qb::Preferences::GetString(DataSave::kPreferenceKey, "");
    // The keys have 0, 5 and 17 characters. The last is 16 bytes long, but its final two bytes
    // form one non-ASCII character, so a check of the length alone would let it through.
    for (const char* badKey : {"", "short", "0123456789abcdefX", "0123456789abcd\xc3\xa9"}) {
        SCOPED_TRACE(badKey);
        config.storeKey = badKey;
        KorvexConfig::SetInstance(config);
        // Reset comes after the new setting, so that the next use loads the store again under the
        // bad key.
        DataSave::Reset();
        world.log.Clear();
        EXPECT_EQ(DataSave::GetInt("Coin", 0), 0);
        DataSave::SetInt("Coin", 1);
        EXPECT_EQ(DataSave::GetInt("Coin", 0), 1) << "kept in memory for the run";
        // The entry is still the one written with the good key: a write under a bad key stays in
        // memory and cannot replace data it was unable to read.
        EXPECT_EQ(qb::Preferences::GetString(DataSave::kPreferenceKey, ""), entry);
        // Three calls used the store under this key, but the bad setting is reported once per
        // load.
        EXPECT_EQ(world.log.Count(LogLevel::Error, "not 16 ASCII characters"), 1);
        for (const auto& line : world.log.Lines()) EXPECT_EQ(line.text.find(kTestStoreKey), std::string::npos);
    }
    config.storeKey = kTestStoreKey;
    KorvexConfig::SetInstance(config);
    DataSave::Reset();
    // With the good key back, 42 is read again and not the 1 set in between, which was dropped
    // along with the memory.
    EXPECT_EQ(DataSave::GetInt("Coin", 0), 42);
}

}  // namespace
}  // namespace korvex::test

// The data folder as a damaged phone or a curious player leaves it: each file the game reads at start (the
// save file, its backup, the preferences file, the encrypted store inside it, the device id) replaced by each
// kind of bad input. In every cell the game starts, the newest intact progress is loaded (and is what the next
// save writes), the bad input is kept aside, and one line says so.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "GameManagerTestWorld.h"
#include "data/GameSave.h"
#include "data/SaveData.h"
#include "data/SaveGameManager.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Crypto.h"
#include "platform/storage/DataFolder.h"

namespace quorble::test {
namespace {

namespace fs = std::filesystem;
using qb::LogLevel;

// What gets damaged. Store is the odd one out, an entry within the preferences file, and is
// planted by PlantInStore instead of PlantInFile.
enum class Target { SaveFile, Backup, Preferences, Store, DeviceId };
// The ways to damage it. NotUtf8 has to stay last, because AllCells counts up to it; a value added
// after it would never be tested. DeeplyNested, WrongTypes, ExtremeNumbers and NotUtf8 depend on
// the target's format and are built by InFormat for files.
enum class Fault {
    Empty,
    Truncated,
    Random,
    Huge,
    DeeplyNested,
    WrongTypes,
    ExtremeNumbers,
    Directory,
    Fifo,
    DeviceLink,
    NotUtf8
};

// These names end up in the test names, so they may hold only letters, digits and underscores.
const char* NameOf(Target target) {
    switch (target) {
        case Target::SaveFile: return "SaveFile";
        case Target::Backup: return "Backup";
        case Target::Preferences: return "Preferences";
        case Target::Store: return "Store";
        case Target::DeviceId: return "DeviceId";
    }
    return "?";
}

const char* NameOf(Fault fault) {
    switch (fault) {
        case Fault::Empty: return "Empty";
        case Fault::Truncated: return "Truncated";
        case Fault::Random: return "Random";
        case Fault::Huge: return "Huge";
        case Fault::DeeplyNested: return "DeeplyNested";
        case Fault::WrongTypes: return "WrongTypes";
        case Fault::ExtremeNumbers: return "ExtremeNumbers";
        case Fault::Directory: return "Directory";
        case Fault::Fifo: return "Fifo";
        case Fault::DeviceLink: return "DeviceLink";
        case Fault::NotUtf8: return "NotUtf8";
    }
    return "?";
}

struct Cell {
    Target target;
    Fault fault;
};

// GoogleTest finds this by its name and the parameter's namespace; without it a failing cell would
// be printed as raw bytes.
void PrintTo(const Cell& cell, std::ostream* os) { *os << NameOf(cell.target) << "/" << NameOf(cell.fault); }

// Five targets times eleven faults, less the three file kinds for the store, make 52 cells.
std::vector<Cell> AllCells() {
    std::vector<Cell> cells;
    for (Target target : {Target::SaveFile, Target::Backup, Target::Preferences, Target::Store, Target::DeviceId}) {
        for (int f = 0; f <= static_cast<int>(Fault::NotUtf8); ++f) {
            const Fault fault = static_cast<Fault>(f);
            // The store is an entry inside the preferences file: no folder, FIFO or link can stand in its place.
            const bool fileKind = fault == Fault::Directory || fault == Fault::Fifo || fault == Fault::DeviceLink;
            if (target == Target::Store && fileKind) continue;
            cells.push_back({target, fault});
        }
    }
    return cells;
}

constexpr const char* kDevice = "gm-test-device";  // the fixture's device identifier: the save files' key
constexpr const char* kKeptId = "0123456789abcdef0123456789abcdef";

// XOR with a repeating key undoes itself, so this one function both encodes and decodes a save
// file. The key has 14 characters, so byte 14 meets its first character again.
std::string Xor(std::string bytes) {
    const std::string key = kDevice;
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(bytes[i] ^ key[i % key.size()]);
    return bytes;
}

// Only the coins differ from a default record, which makes them the mark that tells which copy was
// loaded.
std::string Record(int coins) {
    SaveData record;
    record.coin = coins;
    return record.ToJsonText();
}

// A record with one member's value replaced by raw JSON.
std::string RecordWith(int coins, const std::string& member, const std::string& rawValue) {
    std::string text = Record(coins);
    const std::string key = "\"" + member + "\":";
    // Just past the colon, where the old value starts. The member must be present in the record's
    // text, as the result of find is not checked.
    const std::size_t at = text.find(key) + key.size();
    // The old value is taken to end at the next comma or closing brace, which holds for plain
    // numbers such as the members replaced here, not for arrays, objects or strings containing
    // those characters.
    return text.substr(0, at) + rawValue + text.substr(text.find_first_of(",}", at));
}

std::string SaveFileBytes(const std::string& record) {
    return Xor(SaveGameManager::WriteDictionary({{std::string(GameSave::SaveName), record}}));
}

// The brackets balance, so the text is well-formed JSON and its depth is the only thing wrong with
// it.
std::string Deep() { return std::string(100000, '[') + std::string(100000, ']'); }

std::string RandomBytes(std::size_t n) {
    // The fixed seed gives the same bytes on each run, so a failing cell can be repeated.
    std::mt19937 random(19);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// A preferences file's text with one more entry (raw JSON).
std::string WithEntry(std::string text, const std::string& key, const std::string& rawEntry) {
    // Cutting at the last brace reopens the outer object for one more entry. The comma added next
    // needs an entry before it, which Install provides with the device identifier.
    text.erase(text.find_last_of('}'));
    return text + ",\"" + key + "\":" + rawEntry + "}";
}

// Texts of the encrypted store's entry.
std::string StoreEntry(const std::string& plainJson) {
    // Encrypted with the real store key and then encoded, so the text decrypts properly and the
    // fault shows only in the JSON inside.
    return qb::Base64::Encode(qb::Crypto::AesEncrypt(korvex::KorvexConfig::Instance().storeKey, plainJson).Value());
}

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A file that cannot be opened reads as an empty string; SavedCoins then reports its failure value
// instead of stopping the test.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class HostileDataFolderTest : public GameManagerTest, public ::testing::WithParamInterface<Cell> {
protected:
    // The list of machine id files outlives the test, and Install empties it for a device id cell,
    // so it is put back here for the tests that follow.
    ~HostileDataFolderTest() override { qb::device_detail::RestoreMachineIdFiles(); }

    fs::path Folder() const { return world.dataFolder.Path(); }
    fs::path SaveFile() const { return Folder() / std::string(SaveGameManager::MANDATORY_SAVE_NAME); }
    fs::path BackupFile() const { return Folder() / ("_" + std::string(SaveGameManager::MANDATORY_SAVE_NAME)); }
    fs::path PreferencesFile() const { return Folder() / "preferences.json"; }
    fs::path DeviceIdFile() const { return Folder() / "device-id"; }

    // The install before the fault: the save file (300 coins, none for a backup cell: a crash after the
    // rotation), its backup (200, older), the store's copy of the record (300; none for a save-file cell, so
    // the file decides), the device identifier in the preferences and a kept device id.
    void Install(Target target) {
        // The folder comes first, so that the preferences and the store written below land in the
        // test's own folder.
        qb::DataFolder::SetPath(Folder());
        qb::Preferences::Reset();
        Utilities::ResetCachesForTests();
        // The save files are keyed with this identifier, so it has to survive the fault. A
        // preferences cell still has the fixture's override for it; a device id cell replaces that
        // override and relies on this preference.
        qb::Preferences::SetString(Utilities::DeviceIdPreferenceKey, kDevice);
        if (target != Target::SaveFile) korvex::DataSave::SetString("GameData", Record(300));
        if (target != Target::Backup) Write(SaveFile(), SaveFileBytes(Record(300)));
        Write(BackupFile(), SaveFileBytes(Record(200)));
        Write(DeviceIdFile(), std::string(kKeptId) + "\n");
        if (target == Target::DeviceId) {
            // The kept id is read when there is no machine id.
            qb::Device::OverrideUniqueIdentifier("");
            qb::device_detail::SetMachineIdFiles({});
        }
        // The values written above are also held in memory; dropping them makes the start read the
        // files, and so meet the planted fault. The files themselves stay: PlantInStore reads the
        // store's entry back after such a reset.
        korvex::DataSave::Reset();
        qb::Preferences::Reset();
        Utilities::ResetCachesForTests();
    }

    // A save-file cell has only the older backup left, hence 200. In a backup cell there is no
    // save file, and the 300 comes from the store's copy; in the others the save file itself is
    // intact.
    static int ExpectedCoins(Target target) { return target == Target::SaveFile ? 200 : 300; }

    // The bytes of a fault that lives inside the file's format.
    static std::string InFormat(Target target, Fault fault, const std::string& intact) {
        switch (target) {
            case Target::SaveFile:
            case Target::Backup:
                switch (fault) {
                    // The record is text inside the save file's dictionary, so the dictionary
                    // still parses and only the record fails.
                    case Fault::DeeplyNested: return SaveFileBytes(RecordWith(900, "coin", Deep()));
                    // The 900 coins match neither intact copy: if part of a bad record were
                    // accepted, the coin check would show it.
                    case Fault::WrongTypes: return SaveFileBytes(RecordWith(900, "playCount", "\"many\""));
                    case Fault::ExtremeNumbers: {
                        // 1e39 is beyond the largest 32-bit float, about 3.4e38, and the coin
                        // value set next is beyond a 32-bit int. The 10 below is the length of the
                        // text "coin":900 with its quotes.
                        std::string record = RecordWith(900, "maxQuorbleSize", "1e39");
                        record.replace(record.find("\"coin\":900"), 10, "\"coin\":99999999999");
                        return SaveFileBytes(record);
                    }
                    default: {
                        // The bytes go into the decoded text, which is then encoded afresh.
                        // Inserted into the encoded bytes, they would shift all that follows by
                        // two key positions and garble the rest of the file as well.
                        std::string plain = Xor(intact);
                        // The 7 is the length of the word searched for. Neither 0xFF nor 0xFE can
                        // occur in UTF-8.
                        plain.insert(plain.find("Brumvik") + 7, "\xff\xfe");
                        return Xor(plain);
                    }
                }
            case Target::Preferences:
                // Each of these adds one bad entry beside the intact ones, so the file is damaged
                // in a single place and the rest of it is still good.
                switch (fault) {
                    case Fault::DeeplyNested:
                        return WithEntry(intact, "deep", "{\"type\":\"int\",\"value\":" + Deep() + "}");
                    case Fault::WrongTypes:
                        return WithEntry(intact, "TodayPlayCount", R"({"type":"int","value":"five"})");
                    case Fault::ExtremeNumbers: return WithEntry(intact, "volume", R"({"type":"float","value":1e39})");
                    default: return WithEntry(intact, "name", "{\"type\":\"string\",\"value\":\"\xff\xfe\"}");
                }
            case Target::DeviceId:
                switch (fault) {
                    case Fault::DeeplyNested: return std::string(100000, '[');
                    case Fault::WrongTypes: return "not-a-device-id\n";
                    case Fault::ExtremeNumbers: return "1e400\n";
                    default: return "\xff\xfe\xfd\n";
                }
            case Target::Store: break;
        }
        return intact;
    }

    // Puts the fault in place of a file whose intact bytes were `intact`.
    static void PlantInFile(const fs::path& path, Target target, Fault fault) {
        // Read before the removal, since several faults are built from the intact bytes. The
        // removal is needed because a directory, FIFO or link cannot be created under a name
        // already taken.
        const std::string intact = Read(path);
        fs::remove_all(path);
        switch (fault) {
            case Fault::Empty: Write(path, ""); break;
            case Fault::Truncated: Write(path, intact.substr(0, intact.size() / 2)); break;
            case Fault::Random: Write(path, RandomBytes(4096)); break;
            // Good content followed by filler: the size passes the limit by the length of the
            // intact part, although the beginning looks right.
            case Fault::Huge: Write(path, intact + std::string(SaveGameManager::MaxSaveFileBytes, 'x')); break;
            case Fault::Directory:
                // A file inside keeps the directory from being deleted by a plain remove.
                fs::create_directories(path / "inside");
                Write(path / "inside" / "file", "x");
                break;
            // Opening a FIFO for reading normally blocks until a writer comes, and none does here,
            // so a start that opened it blindly would hang.
            case Fault::Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); break;
            // Reading /dev/zero never reaches an end, so neither a read to the end nor a trust in
            // the reported size would do.
            case Fault::DeviceLink: fs::create_symlink("/dev/zero", path); break;
            default: Write(path, InFormat(target, fault, intact)); break;
        }
    }

    // The store is the preference "_____DataSave": its text, or the record inside it.
    void PlantInStore(Fault fault) {
        qb::Preferences::Reset();
        const std::string intact = qb::Preferences::GetString(korvex::DataSave::kPreferenceKey, "");
        // An empty entry would mean that Install had not stored the record, and the faults below
        // would then be cut from nothing.
        ASSERT_FALSE(intact.empty());
        // Writes the preference directly, past DataSave, so the text is stored as given and not
        // encrypted first.
        auto setEntry = [](const std::string& text) {
            qb::Preferences::SetString(korvex::DataSave::kPreferenceKey, text);
        };
        switch (fault) {
            case Fault::Empty: setEntry(""); break;
            case Fault::Truncated: setEntry(intact.substr(0, intact.size() / 2)); break;
            // Proper Base64 around random bytes: the decoding succeeds and the failure comes at a
            // later step.
            case Fault::Random: setEntry(qb::Base64::Encode(RandomBytes(4096))); break;
            case Fault::Huge: setEntry(intact + std::string(SaveGameManager::MaxSaveFileBytes, 'A')); break;
            // Through DataSave, so the store itself is written properly and only the record inside
            // it is bad.
            case Fault::DeeplyNested: korvex::DataSave::SetString("GameData", RecordWith(900, "coin", Deep())); break;
            case Fault::WrongTypes:
                korvex::DataSave::SetString("GameData", RecordWith(900, "playCount", "\"many\""));
                break;
            case Fault::ExtremeNumbers:
                korvex::DataSave::SetString("GameData", RecordWith(900, "maxQuorbleSize", "1e39"));
                break;
            default: setEntry(StoreEntry("{\"GameData\":\"{\\\"coin\\\":\xff\xfe}\"}")); break;
        }
        korvex::DataSave::Reset();
        qb::Preferences::Reset();
    }

    // Copies kept aside, of any of the files.
    std::vector<std::string> KeptCopies() const {
        // Covers the prefixes of all the targets, so a copy wrongly made of an undamaged file is
        // counted too. A prefix added to KeptPrefixesOf must be added here as well.
        static const char* prefixes[] = {"mwovjtpamcjaytifnhyqlbprths.unreadable-",
                                         "_mwovjtpamcjaytifnhyqlbprths.unreadable-",
                                         "preferences.json.corrupt-",
                                         "preferences.json.unreadable-",
                                         "_____DataSave.unreadable-",
                                         "Brumvik_GameSave.unreadable-",
                                         "device-id.corrupt-"};
        std::vector<std::string> kept;
        // Only the folder's own entries are visited; the file within a planted directory is not.
        for (const auto& entry : fs::directory_iterator(Folder())) {
            const std::string name = entry.path().filename().string();
            for (const char* prefix : prefixes)
                if (name.rfind(prefix, 0) == 0) kept.push_back(name);
        }
        return kept;
    }

    // Two targets accept two prefixes: which one appears depends on how far the reading got, for
    // the store whether the whole entry or just the record in it was kept.
    static std::vector<std::string> KeptPrefixesOf(Target target) {
        switch (target) {
            case Target::SaveFile: return {"mwovjtpamcjaytifnhyqlbprths.unreadable-"};
            case Target::Backup: return {"_mwovjtpamcjaytifnhyqlbprths.unreadable-"};
            case Target::Preferences: return {"preferences.json.corrupt-", "preferences.json.unreadable-"};
            case Target::Store: return {"_____DataSave.unreadable-", "Brumvik_GameSave.unreadable-"};
            case Target::DeviceId: return {"device-id.corrupt-"};
        }
        return {};
    }

    // The coins of the record the save file holds now.
    int SavedCoins() const {
        // Decoded with the original key, so this also checks that the game still saves under the
        // same identifier. Anything unreadable gives -1, which matches no expected amount.
        auto dictionary = SaveGameManager::ReadDictionary(Xor(Read(SaveFile())));
        if (!dictionary || dictionary->empty() || !dictionary->back().second) return -1;
        auto record = SaveData::FromJsonText(*dictionary->back().second);
        return record ? record.Value().coin : -1;
    }
};

TEST_P(HostileDataFolderTest, TheGameRunsOnTheNewestIntactProgressAndKeepsTheBadInputAside) {
    // The same errors are allowed in all cells, so the list need not follow the cell; the exact
    // line is checked further down.
    world.ExpectError("Preferences: ");
    world.ExpectError("DataSave: the store cannot be read");
    world.ExpectError("Device: ");
    world.ExpectError("The progress record from the services user's game data cannot be read (JSON nests deeper");
    const Cell cell = GetParam();
    Install(cell.target);
    switch (cell.target) {
        case Target::SaveFile: PlantInFile(SaveFile(), cell.target, cell.fault); break;
        case Target::Backup: PlantInFile(BackupFile(), cell.target, cell.fault); break;
        case Target::Preferences: PlantInFile(PreferencesFile(), cell.target, cell.fault); break;
        case Target::DeviceId: PlantInFile(DeviceIdFile(), cell.target, cell.fault); break;
        case Target::Store: PlantInStore(cell.fault); break;
    }
    // Cleared after the planting, so the lines counted below come from the start of the game
    // alone.
    world.log.Clear();

    Boot({.dataFolder = Folder(), .splashScreen = false});
    ASSERT_TRUE(RunStartup()) << "the game runs";
    EXPECT_FALSE(game->IsForceNotifyShowing());
    EXPECT_EQ(GameSave::I()->Coin(), ExpectedCoins(cell.target)) << "the newest intact progress";

    const std::vector<std::string> kept = KeptCopies();
    // An assertion, because kept[0] is read below. A second copy would mean that an intact file
    // had been set aside too.
    ASSERT_EQ(kept.size(), 1u) << "the bad input kept aside, nothing else";
    bool ofTheTarget = false;
    for (const std::string& prefix : KeptPrefixesOf(cell.target))
        ofTheTarget = ofTheTarget || kept[0].rfind(prefix, 0) == 0;
    EXPECT_TRUE(ofTheTarget) << kept[0];
    int lines = 0;
    for (const auto& line : world.log.Lines()) {
        // The line must name the very copy found in the folder and stand above plain information.
        // Two such lines fail as well as none.
        if (line.level != LogLevel::Info && line.text.find("kept aside as " + kept[0]) != std::string::npos) ++lines;
        EXPECT_LT(line.text.size(), 1000u) << "no line quotes the input unbounded";
    }
    EXPECT_EQ(lines, 1) << "one clear line";

    world.StepSeconds(3.2f);  // the first periodic save
    // Coins in memory are not enough: the save file must now hold them. In a backup cell that file
    // did not exist at the start, and in a save-file cell it has to take the place of whatever was
    // planted, even a directory or a FIFO.
    EXPECT_EQ(SavedCoins(), ExpectedCoins(cell.target)) << "nothing intact is overwritten by defaults";
}

INSTANTIATE_TEST_SUITE_P(DataFolder, HostileDataFolderTest, ::testing::ValuesIn(AllCells()),
                         [](const ::testing::TestParamInfo<Cell>& info) {
                             // Gives names such as SaveFile_Empty, by which a single cell can be
                             // picked with a test filter.
                             return std::string(NameOf(info.param.target)) + "_" + NameOf(info.param.fault);
                         });

}  // namespace
}  // namespace quorble::test

// The progress record's manager: where its record comes from, the save-file cases, round trips through the
// three homes of its JSON text, experience across rank borders, skins, skills, badges and money.
#include "data/GameSave.h"

#include <gtest/gtest.h>

#include <functional>

#include "DataTestWorld.h"
#include "core/EventDispatcher.h"
#include "data/SaveGameManager.h"
#include "services/KorvexUser.h"

namespace quorble {
namespace {

// Must equal the identifier DataTest::SetUp stores in the preferences, because save files are
// scrambled with it; with another value, files written here would not load.
constexpr const char* kDevice = "device-under-test";

// Repeats the key along the bytes, so byte 17 meets key[0] again with the 17-character kDevice.
// Applying it twice with one key gives the input back, so one function both scrambles and
// unscrambles. The key must not be empty, since its size is the divisor.
std::string Xor(std::string bytes, const std::string& key) {
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(bytes[i] ^ key[i % key.size()]);
    return bytes;
}

// The other fields keep their defaults, so the coin amount is what tells a test which copy was
// loaded.
std::string RecordWithCoins(int coins) {
    SaveData data;
    data.coin = coins;
    return data.ToJsonText();
}

// Save-file bytes holding `recordText` as the game's entry, scrambled with `device`.
std::string SaveFileBytes(const std::string& recordText, const std::string& device = kDevice) {
    // The dictionary comes from the game's own writer and is then scrambled. Passing another
    // device gives a well-formed file that this device cannot read.
    return Xor(SaveGameManager::WriteDictionary({{"Brumvik_GameSave", recordText}}), device);
}

// Counts the events of one id posted while it lives.
class EventCounter {
public:
    // The registered lambda captures `this`, so the counter must stay at its address until the
    // destructor unregisters it. Tests create it after LoadProgress to leave posts made while
    // loading out of the count.
    explicit EventCounter(EventID id) : id_(id) {
        EventDispatcher::I()->RegisterListener(
            id_, EventCallback::Lambda(this, [this](qb::Component*, const EventArgs* args) {
                // A post without arguments raises the count but leaves `last` as it was, so `last`
                // belongs to the latest post that carried some.
                ++count;
                if (args && !args->empty()) last = *args;
            }));
    }
    // The callback passed here has a different body from the registered one; the owner pointer
    // `this` and the event id are what the two have in common. The dispatcher is checked for null
    // first because it may already be gone.
    ~EventCounter() {
        if (EventDispatcher* bus = EventDispatcher::I())
            bus->RemoveListener(id_, EventCallback::Lambda(this, [](qb::Component*, const EventArgs*) {}));
    }
    int count = 0;
    EventArgs last;

private:
    EventID id_;
};

class GameSaveTest : public test::DataTest {
protected:
    // Fetches the singleton on each call. Its record lives on from one case of a loop to the next,
    // so a case that expects 0 coins also shows that the load replaced the earlier record.
    GameSave& save() { return *GameSave::I(); }
    // ClearSaveFolder matches on a piece of this name; if the name changes, change the fragment
    // there too.
    std::filesystem::path MainFile() const { return SaveFolder() / "mwovjtpamcjaytifnhyqlbprths"; }
    std::filesystem::path BackupFile() const { return SaveFolder() / "_mwovjtpamcjaytifnhyqlbprths"; }

    // The start-up's load: register, load, notify.
    void LoadProgress() {
        // Registration has to precede the load. It lasts beyond it: the save-file cases load a
        // second time without registering again.
        save().RegisterSaveData();
        SaveGameManager::I()->Load(true, true, true);
    }

    // Run at the start of each case so that kept-aside files do not add up across cases. The first
    // fragment matches the main file, the backup and their aside copies; the second matches the
    // aside copy of the services user's text. Other files in the folder stay.
    void ClearSaveFolder() {
        for (const auto& entry : std::filesystem::directory_iterator(SaveFolder()))
            if (entry.path().filename().string().find("mwov") != std::string::npos ||
                entry.path().filename().string().find("Brumvik") != std::string::npos)
                std::filesystem::remove_all(entry.path());
    }

    // Counts aside copies of save files and of the services user's text together, so one load can
    // yield two.
    std::size_t AsideFiles() const { return test::FilesWith(SaveFolder(), ".unreadable-").size(); }
};

// --- Where the record comes from ---

TEST_F(GameSaveTest, WithoutAServicesUserTheSaveFileDecides) {
    world.ExpectError("The progress record from the save file cannot be read");
    struct Case {
        const char* name;
        std::optional<std::string> fileRecord;  // none: no save file
        int expectedCoins;
        std::size_t keptAside;
    };
    // The unreadable record has to come last: the checks after the loop read its aside file, which
    // the ClearSaveFolder of a further case would delete.
    const Case cases[] = {
        {"no file", std::nullopt, 0, 0},
        {"a readable record", RecordWithCoins(500), 500, 0},
        {"an unreadable record", std::string("{\"coin\":"), 0, 1},
    };
    for (const Case& c : cases) {
        ClearSaveFolder();
        if (c.fileRecord) test::WriteFile(MainFile(), SaveFileBytes(*c.fileRecord));
        LoadProgress();
        EXPECT_EQ(save().Coin(), c.expectedCoins) << c.name;
        // The flag is set after a load whatever the source was, a record that read without trouble
        // included.
        EXPECT_TRUE(save().DataChanged()) << c.name;
        EXPECT_TRUE(save().Loaded()) << c.name;
        EXPECT_EQ(AsideFiles(), c.keptAside) << c.name;
    }
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "The progress record from the save file cannot be read"));
    auto aside = test::FilesWith(SaveFolder(), "mwovjtpamcjaytifnhyqlbprths.unreadable-");
    // Stops before aside[0] is read if the list is empty. The comparison then runs on scrambled
    // bytes, which shows the file was set aside as it stood and not written anew.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(test::ReadFile(aside[0]), SaveFileBytes("{\"coin\":")) << "the save file is kept as it was";
}

TEST_F(GameSaveTest, WithAServicesUserItsGameDataDecidesAndAnEmptyOneFallsBackToTheFile) {
    world.ExpectError("The progress record from the services user's game data cannot be read");
    world.ExpectError("The progress record from the save file cannot be read");
    korvex::KorvexUser* user = LogIn();
    // LogIn reports a failure without ending the test, so this assertion is what keeps a null user
    // from being dereferenced below.
    ASSERT_NE(user, nullptr);
    struct Case {
        const char* name;
        std::string gameData;
        std::optional<std::string> fileRecord;
        int expectedCoins;
    };
    // The amounts name the source: 700 is the game data, 500 the file, 0 a new record. "[1]" is
    // valid JSON but an array instead of an object, and it counts as unreadable just like "not
    // json".
    const Case cases[] = {
        {"game data wins over the file", RecordWithCoins(700), RecordWithCoins(500), 700},
        {"empty game data, readable file: this device's own latest progress", "", RecordWithCoins(500), 500},
        {"empty game data, no file: a new record", "", std::nullopt, 0},
        {"unreadable game data: the next source", "not json", RecordWithCoins(500), 500},
        {"unreadable game data and no file", "[1]", std::nullopt, 0},
        {"empty game data, unreadable file", "", std::string("{"), 0},
    };
    for (const Case& c : cases) {
        ClearSaveFolder();
        // The user object is shared by the cases, so its text is set each time; the empty string
        // wipes what the case before left.
        user->SetGameData(c.gameData);
        if (c.fileRecord) test::WriteFile(MainFile(), SaveFileBytes(*c.fileRecord));
        LoadProgress();
        EXPECT_EQ(save().Coin(), c.expectedCoins) << c.name;
        EXPECT_TRUE(save().DataChanged()) << c.name;
    }
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "from the services user's game data cannot be read"));
}

// The load stamps the current version over "Version_Old" while the 12 coins come through, so an
// old version string does not cause a record to be rejected.
TEST_F(GameSaveTest, AStoredVersionIsReplacedAndTheOtherFieldsKept) {
    SaveData old;
    old.currentVersion = "Version_Old";
    old.coin = 12;
    test::WriteFile(MainFile(), SaveFileBytes(old.ToJsonText()));
    LoadProgress();
    EXPECT_EQ(save().GetData().currentVersion, "Version_0");
    EXPECT_EQ(save().Coin(), 12);
}

// --- The save-file cases ---

TEST_F(GameSaveTest, UnusableSaveFilesFallBackToTheBackupOrANewRecordAndAreKeptAside) {
    // The lambdas below hold this by reference, so it must outlive the loop. The backup carries 2
    // coins and the unusable files 8 or 9, so the loaded amount tells which copy was taken.
    std::string good = SaveFileBytes(RecordWithCoins(2));
    struct Case {
        const char* name;
        std::function<void()> prepare;
        int expectedCoins;
        std::size_t keptAside;
    };
    const Case cases[] = {
        {"main missing", [&] { test::WriteFile(BackupFile(), good); }, 2, 0},
        {"main truncated",
         [&] {
             // Cutting the end keeps each remaining byte lined up with its key byte, so the text
             // unscrambles correctly but stops early.
             test::WriteFile(MainFile(), SaveFileBytes(RecordWithCoins(9)).substr(0, 40));
             test::WriteFile(BackupFile(), good);
         },
         2, 1},
        {"main garbage",
         [&] {
             // The length 14 is needed because the text contains a zero byte; built from the bare
             // literal, the string would end after 12 bytes.
             test::WriteFile(MainFile(), std::string("\x7f\x13\xff garbage \x00\x01", 14));
             test::WriteFile(BackupFile(), good);
         },
         2, 1},
        {"main empty",
         [&] {
             // A file that exists but is empty counts as unusable and is kept aside, whereas a
             // missing one in the first case leaves nothing to keep.
             test::WriteFile(MainFile(), "");
             test::WriteFile(BackupFile(), good);
         },
         2, 1},
        {"wrong device identifier",
         [&] {
             // Both files are intact but belong to another key. Neither can be used, so the load
             // starts a new record with 0 coins and keeps two files aside.
             test::WriteFile(MainFile(), SaveFileBytes(RecordWithCoins(9), "another-device-id"));
             test::WriteFile(BackupFile(), SaveFileBytes(RecordWithCoins(8), "another-device-id"));
         },
         0, 2},
        {"both bad",
         [&] {
             test::WriteFile(MainFile(), "junk");
             // Dropping the first 5 bytes shifts the rest against the key: a byte scrambled with
             // key[5] is now read with key[0], so the text comes out wrong from its start.
             test::WriteFile(BackupFile(), SaveFileBytes(RecordWithCoins(9)).substr(5));
         },
         0, 2},
        {"main good, backup bad",
         [&] {
             // The main file is enough, so the bad backup is not examined and nothing is moved
             // aside.
             test::WriteFile(MainFile(), SaveFileBytes(RecordWithCoins(4)));
             test::WriteFile(BackupFile(), "junk");
         },
         4, 0},
        {"a crash between the rotation and the write",
         [&] {
             // Starts from 0 coins thanks to the ClearData before prepare(). The first save writes
             // 1 coin; the second moves that file to the backup and writes 2.
             save().EarnCoin(1);
             ASSERT_TRUE(SaveGameManager::I()->Save(true, true, true));
             save().EarnCoin(1);
             ASSERT_TRUE(SaveGameManager::I()->Save(true, true, true));  // the latest save: 2 coins
             // The next save rotated (old backup deleted, file renamed to the backup), then the process died.
             std::filesystem::remove(BackupFile());
             // The 2-coin file now exists under the backup name alone, so a load that looked just
             // at the main file would lose the progress.
             std::filesystem::rename(MainFile(), BackupFile());
         },
         2, 0},
    };
    for (const Case& c : cases) {
        ClearSaveFolder();
        // Must come before prepare(): the case before ended with its coins plus 10 still in
        // memory, and the crash case earns on top of whatever is there.
        save().ClearData();
        save().RegisterSaveData();
        c.prepare();
        SaveGameManager::I()->Load(true, true, true);
        EXPECT_EQ(save().Coin(), c.expectedCoins) << c.name;
        EXPECT_EQ(AsideFiles(), c.keptAside) << c.name;
        // The next save leaves a file that loads, and a backup holding the last good save when there was one.
        save().EarnCoin(10);
        // Saving after a fallback has to work too. For the truncated main file, the 2 coins from
        // the backup become 12 on disk.
        ASSERT_TRUE(SaveGameManager::I()->Save(true, true, true)) << c.name;
        // Empties the record in memory, so the amount checked next can have come from disk alone.
        save().ClearData();
        SaveGameManager::I()->Load(true, true, true);
        EXPECT_EQ(save().Coin(), c.expectedCoins + 10) << c.name;
    }
}

// A record that reads with refused fields (wrong kinds, out of range, not finite) is damaged: the newest intact
// copy wins over it and is never overwritten by defaults.
TEST_F(GameSaveTest, ADamagedRecordNeverBeatsAnIntactCopy) {
    korvex::KorvexUser* user = LogIn();
    ASSERT_NE(user, nullptr);
    // The text parses and its coins are readable, but playCount is a word and 3.5e38 is beyond the
    // largest float (about 3.4e38), so two fields are refused. Its 900 coins mark it as the
    // source.
    const std::string damaged = R"({"coin":900,"playCount":"many","maxQuorbleSize":3.5e38})";
    struct Case {
        const char* name;
        std::string gameData;             // the store's copy ("" none)
        std::optional<std::string> main;  // records in the save file and its backup (none: no file)
        std::optional<std::string> backup;
        int expectedCoins;
        std::size_t keptAside;
    };
    // keptAside counts the damaged copies that were met, not the intact ones. With store and file
    // both damaged that makes 2, even when the backup then supplies the 200 coins. If no copy is
    // intact, the damaged one is still used, since 900 coins are worth more than an empty record.
    const Case cases[] = {
        {"damaged file, intact backup", "", damaged, RecordWithCoins(200), 200, 1},
        {"damaged store, intact file", damaged, RecordWithCoins(300), RecordWithCoins(200), 300, 1},
        {"damaged store and file, intact backup", damaged, damaged, RecordWithCoins(200), 200, 2},
        {"no intact copy: the newest damaged one, refused fields at their defaults", "", damaged, std::nullopt, 900, 1},
        {"no intact copy, damaged store first", damaged, damaged, std::nullopt, 900, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearSaveFolder();
        user->SetGameData(c.gameData);
        if (c.main) test::WriteFile(MainFile(), SaveFileBytes(*c.main));
        if (c.backup) test::WriteFile(BackupFile(), SaveFileBytes(*c.backup));
        LoadProgress();
        EXPECT_EQ(save().Coin(), c.expectedCoins);
        // Holds for both outcomes: intact copies were written with the default, and in a damaged
        // one the refused "many" falls back to it.
        EXPECT_EQ(save().PlayCount(), 0);
        EXPECT_EQ(AsideFiles(), c.keptAside);
        if (!c.gameData.empty()) {
            // The store's copy is kept under the record's entry name and not the save file's. It
            // was not scrambled, so its text is compared directly.
            auto kept = test::FilesWith(SaveFolder(), "Brumvik_GameSave.unreadable-");
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(test::ReadFile(kept[0]), c.gameData) << "the store's copy is kept as it was";
        }
        // The next save hands the record over and keeps the intact copy it came from.
        ASSERT_TRUE(SaveGameManager::I()->Save(true, true, true));
        EXPECT_EQ(SaveData::FromJsonText(user->GameData()).Value().coin, c.expectedCoins);
        // With the record cleared and the user's text empty, the file just written is the source
        // left to load from.
        save().ClearData();
        user->SetGameData("");
        LoadProgress();
        EXPECT_EQ(save().Coin(), c.expectedCoins) << "the file written holds it";
    }
}

// --- Round trips through the three homes ---

void MakeFullProgress(GameSave& save) {
    // Call it on a new record: EarnCoin adds to what is there, so the coins come to 1234 from 0
    // alone. The name has a letter outside ASCII, to take it through the JSON text.
    save.SetIngameName("Zoë");
    save.EarnCoin(1234);
    save.SetUpgradeLevel(4);
    save.SetPlayCount(31);
    save.SetWinCount(7);
    save.SetHighestRank(2);
    save.SetTotalKill(55);
    save.SetMaxKillInOneGame(6);
    // Fractions such as 7.1 have no exact float form, so the written text needs enough digits to
    // read back as the same float for the equality checks to hold.
    save.SetMaxQuorbleSize(7.1f);
    save.SetTotalBlowDistance(1023.7f);
    save.SetMaxBlowDistance(33.3f);
    save.SetTotalMoveDistance(44444.4f);
    save.SetDailyLoginCount(5);
    save.ClaimDailyReward(1);
    save.ClaimDailyReward(2);
    SkinData skin;
    skin.id = 6;
    save.UnlockSkin(skin);
    // Leaves two owned skills: "Mine", selected and raised to level 2, and "Hidden" at level 1 and
    // not selected. Both the list and the separate selection are thus filled.
    save.UnlockSkill("Mine", true);
    save.UpgradeSkill("Mine");
    save.UnlockSkill("Hidden", false);
    // Sound is on and advert removal off in a new record, so both flags are flipped; a field lost
    // on the way would read back as its default and show up.
    save.SetSoundOn(false);
    save.SetIsRemoveAds(true);
}

TEST_F(GameSaveTest, TheRecordRoundTripsThroughTheSaveFileTheServicesUserAndItsOwnText) {
    korvex::KorvexUser* user = LogIn();
    ASSERT_NE(user, nullptr);
    LoadProgress();  // a new record: the user's game data is still empty
    MakeFullProgress(save());
    // A copy, not a reference: ClearData below empties the manager's record, and the comparisons
    // need the values from before.
    const SaveData expected = save().GetData();

    // Its own text.
    auto fromText = SaveData::FromJsonText(expected.ToJsonText());
    ASSERT_TRUE(fromText.Ok());
    EXPECT_EQ(fromText.Value(), expected);

    // One save writes the file and hands the same text to the services user.
    ASSERT_TRUE(SaveGameManager::I()->Save(true, true, true));
    // Compares the text character by character, so the same record must produce the same JSON each
    // time.
    EXPECT_EQ(user->GameData(), expected.ToJsonText());

    // The services user's game data home.
    save().ClearData();
    LoadProgress();
    EXPECT_EQ(save().GetData(), expected);

    // The save file home: the user's text empty, so the file's record is used.
    user->SetGameData("");
    // Clearing comes before each reload, or the comparison would pass on the values still in
    // memory.
    save().ClearData();
    LoadProgress();
    EXPECT_EQ(save().GetData(), expected);
}

// No LogIn here. SaveToServer has no result to check; getting past it without a user is the test.
// SpendDiamond still posts its event, while the awaited form reports false.
TEST_F(GameSaveTest, WithoutAUserTheServerHandOverDoesNothingAndDiamondsReadZero) {
    LoadProgress();
    save().SaveToServer();
    EXPECT_EQ(save().Diamond(), 0);
    EventCounter diamonds(EventID::DiamondChanged);
    save().SpendDiamond(3);
    EXPECT_EQ(diamonds.count, 1) << "only the post";
    EXPECT_FALSE(world.RunToEnd(save().SpendDiamondAsync(3)));
}

// --- Experience and ranks ---

TEST_F(GameSaveTest, AddExpMovesTheRankAcrossBordersBothWays) {
    // AddExp looks up the rank rows, so the tables must be loaded before experience is added.
    LoadTables();  // the shipped ranks: 0, 100, 250, 450, ...
    LoadProgress();
    struct Case {
        int add;
        int expectedExp;
        eRank expectedRank;
    };
    // The cases build on each other: 0, 50, 99, 100, 250, 249, 249, 0, 5000, 105000. A border
    // belongs to the higher rank, so 99 is Bronze and 100 is Bronze1. Taking 1000 from 249 stops
    // at 0, and experience above the last border stays in the last rank.
    const Case cases[] = {
        {50, 50, eRank::Bronze},    {49, 99, eRank::Bronze},       {1, 100, eRank::Bronze1},
        {150, 250, eRank::Bronze2}, {-1, 249, eRank::Bronze1},     {0, 249, eRank::Bronze1},
        {-1000, 0, eRank::Bronze},  {5000, 5000, eRank::Diamond2}, {100000, 105000, eRank::Diamond2},
    };
    EventCounter coins(EventID::CoinChanged);
    for (const Case& c : cases) {
        // Lowered for each case so the check below sees this call's effect. Adding 0 raises the
        // flag as well.
        save().SetDataChanged(false);
        const RankData* row = save().AddExp(c.add);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(save().Exp(), c.expectedExp) << "after adding " << c.add;
        EXPECT_EQ(save().Rank(), c.expectedRank) << "after adding " << c.add;
        EXPECT_EQ(row->rank, c.expectedRank);
        EXPECT_TRUE(save().DataChanged());
    }
    EXPECT_EQ(coins.count, 0) << "AddExp posts nothing";
}

// --- Skins and skills ---

TEST_F(GameSaveTest, SkinOperationsFollowTheFirstEntryOfAnId) {
    LoadProgress();
    SkinData seven;
    seven.id = 7;
    // The requirement is text and is read as a number, here 3 adverts.
    seven.unlockRequire = "3";
    EXPECT_FALSE(save().IsOwnedSkin(seven));
    save().SetDataChanged(false);
    // A query that writes: it appends a locked entry for skin 7 behind the skin 1 that a new
    // record owns, and the advert count is kept there.
    EXPECT_EQ(save().GetWatchAdsCount(seven), 0) << "appends a locked entry";
    EXPECT_FALSE(save().WatchAdsSkin(seven));
    EXPECT_FALSE(save().WatchAdsSkin(seven));
    // The calls count 1, 2, 3, and the answer turns true once the count reaches the requirement.
    // That does not unlock the skin; the caller has to call UnlockSkin.
    EXPECT_TRUE(save().WatchAdsSkin(seven)) << "the third advert reaches 3";
    EXPECT_FALSE(save().DataChanged()) << "the advert counts leave the flag alone";
    EXPECT_FALSE(save().IsOwnedSkin(seven));

    // Unlocks the existing entry, selects the skin and raises the change flag. The count of 3
    // adverts stays in the entry.
    save().UnlockSkin(seven);
    EXPECT_TRUE(save().IsOwnedSkin(seven));
    EXPECT_EQ(save().SkinId(), 7);
    EXPECT_TRUE(save().DataChanged());
    const auto& owned = save().GetData().ownedAvatarIdArray;
    ASSERT_EQ(owned.size(), 2u) << "the locked entry was unlocked, not a second one appended";
    EXPECT_EQ(owned[1], SkinSaveData(7, "pink", true, 3));

    SkinData free;
    free.id = 9;
    // Text that is no number counts as a requirement already met, so no entry is created for skin
    // 9.
    free.unlockRequire = "Daily reward";
    EXPECT_TRUE(save().WatchAdsSkin(free)) << "a requirement that is not a number";
    EXPECT_EQ(save().GetData().ownedAvatarIdArray.size(), 2u) << "and nothing recorded";
}

TEST_F(GameSaveTest, SkillOperationsKeepLevelsAndTheSelectionInStep) {
    LoadProgress();
    // A newly owned skill starts at level 1, so the two upgrades below bring it to 3.
    save().UnlockSkill("Mine", false);
    EXPECT_EQ(save().SkillLevel("Mine"), 1);
    EXPECT_EQ(save().SelectedSkill().id, "") << "unlocking without selecting";
    save().UpgradeSkill("Mine");
    save().UpgradeSkill("Mine");
    save().UnlockSkill("Mine", true);
    EXPECT_EQ(save().SkillLevel("Mine"), 3) << "unlocking an owned skill leaves its level";
    EXPECT_EQ(save().SelectedSkill(), SkillSaveData("Mine", 3));

    save().UpgradeSkill("Hidden");
    EXPECT_EQ(save().SkillLevel("Hidden"), 1) << "upgrading an unowned skill owns it at level 1";
    EXPECT_EQ(save().SelectedSkill().id, "Mine") << "and does not select it";

    // The selection holds its own copy of the level, so an upgrade of the selected skill has to
    // change both places, or the two would disagree.
    save().UpgradeSkill("Mine");
    EXPECT_EQ(save().SkillLevel("Mine"), 4);
    EXPECT_EQ(save().SelectedSkill().level, 4) << "the selected skill's level follows";

    // Lowered first so that the two calls after it, both without effect, can be seen to leave it
    // down.
    save().SetDataChanged(false);
    save().ChangeSkill("Mine");
    save().ChangeSkill("Unowned");
    EXPECT_FALSE(save().DataChanged()) << "the selected id or an unowned id change nothing";
    EXPECT_EQ(save().SelectedSkill(), SkillSaveData("Mine", 4));
    EXPECT_FALSE(save().IsOwnedSkill("Unowned"));
    EXPECT_EQ(save().GetSkill("Unowned"), nullptr);

    save().ChangeSkill("Hidden");
    EXPECT_EQ(save().SelectedSkill(), SkillSaveData("Hidden", 1));
    EXPECT_TRUE(save().DataChanged());
}

// --- Coins, badges, preferences ---

TEST_F(GameSaveTest, CoinsHaveNoLowerBoundAndPostEveryChange) {
    LoadProgress();
    EventCounter coins(EventID::CoinChanged);
    save().EarnCoin(10);
    save().SpendCoin(25);
    EXPECT_EQ(save().Coin(), -15) << "callers check the balance first";
    EXPECT_EQ(coins.count, 2);
    // From -15 the first addition gives 2147483632, which still fits. The second would pass the
    // top of int and is held at the maximum.
    save().EarnCoin(std::numeric_limits<int>::max());
    save().EarnCoin(std::numeric_limits<int>::max());
    EXPECT_EQ(save().Coin(), std::numeric_limits<int>::max()) << "held within int instead of wrapping";
}

TEST_F(GameSaveTest, BadgesLiveInThePreferenceAndPostEvenWhenUnchanged) {
    // Set before LoadProgress because the badge is read from the preference at load; a value
    // stored later would not be seen by the first check.
    qb::Preferences::SetInt("NotifiMark", 1);
    LoadProgress();
    EXPECT_TRUE(save().IsNotifiOn(MainMenuPart::DailyLoginNotify)) << "read once at load";
    EventCounter notify(EventID::SetMainMenuNotify);
    save().SetDataChanged(false);
    // The badge is already on, yet the event is posted, so listeners must cope with repeats.
    save().SetNotifiOn(MainMenuPart::DailyLoginNotify);
    EXPECT_EQ(notify.count, 1);
    ASSERT_EQ(notify.last.size(), 1u);
    EXPECT_EQ(std::any_cast<MainMenuPart>(notify.last[0]), MainMenuPart::DailyLoginNotify);
    save().SetNotifiOff(MainMenuPart::DailyLoginNotify);
    EXPECT_FALSE(save().IsNotifiOn(MainMenuPart::DailyLoginNotify));
    // The fallback of -1 separates a stored 0 from a missing preference.
    EXPECT_EQ(qb::Preferences::GetInt("NotifiMark", -1), 0);
    EXPECT_FALSE(save().DataChanged()) << "badges are not part of the record";
}

TEST_F(GameSaveTest, DailyRewardsAndRatingPreferences) {
    world.ExpectError("Error: LastShowRateTime is not a number");
    LoadProgress();
    save().ClaimDailyReward(2);
    save().ClaimDailyReward(2);
    EXPECT_EQ(save().ClaimedDailyRewards(), (std::vector<int>{2, 2})) << "no duplicate check";

    EXPECT_FALSE(save().IsRateApp());
    save().SetIsRateApp(true);
    EXPECT_EQ(qb::Preferences::GetInt("RateApp"), 1);
    EXPECT_TRUE(save().IsRateApp());

    // An absent time and an unreadable one both read as 0, but just the unreadable one is logged
    // as an error.
    EXPECT_EQ(save().LastShowRateTime(), 0) << "absent";
    save().UpdateLastShowRateTime();
    EXPECT_GT(save().LastShowRateTime(), 1'600'000'000'000);
    qb::Preferences::SetString("LastShowRateTime", "abc");
    EXPECT_EQ(save().LastShowRateTime(), 0);
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Error: LastShowRateTime is not a number"));

    std::int64_t before = save().LastLoginTime();
    save().SetDataChanged(false);
    save().UpdateLastLoginTime();
    // Equality is allowed, as the clock need not have moved between the load and the update.
    EXPECT_GE(save().LastLoginTime(), before);
    EXPECT_TRUE(save().DataChanged());
}

// With no user and no file the load makes a new record, so these are the defaults a first start
// sees. Skin 1 is both selected and owned; no skill is selected, which shows as an empty id at
// level 0.
TEST_F(GameSaveTest, NewRecordValuesThroughTheAccessors) {
    LoadProgress();
    EXPECT_EQ(save().HighestRank(), 2147483647);
    EXPECT_EQ(save().SkinId(), 1);
    EXPECT_EQ(save().UpgradeLevel(), 1);
    EXPECT_EQ(save().DailyLoginCount(), 1);
    EXPECT_EQ(save().SelectedSkill(), SkillSaveData("", 0));
    EXPECT_TRUE(save().SoundOn() && save().MusicOn() && save().VibrationOn());
    EXPECT_FALSE(save().IsRemoveAds());
    SkinData pinky;
    pinky.id = 1;
    EXPECT_TRUE(save().IsOwnedSkin(pinky));
}

// --- Diamonds ---

TEST_F(GameSaveTest, DiamondSpendsReportWhetherTheBackendAcceptedThem) {
    // Both errors come from the 500 spend further down, which the backend refuses.
    world.ExpectError("Không đủ money");
    world.ExpectError("Spent diamond error");
    // The balance of 50 is stored before the login, so the login picks it up. It then runs 50, 45,
    // still 45 after the refusal, and 40.
    korvex::KorvexUser* user = LogIn(50);
    ASSERT_NE(user, nullptr);
    LoadProgress();
    EXPECT_EQ(save().Diamond(), 50);

    EventCounter diamonds(EventID::DiamondChanged);
    EXPECT_TRUE(world.RunToEnd(save().SpendDiamondAsync(5)));
    EXPECT_EQ(save().Diamond(), 45);
    EXPECT_GE(diamonds.count, 1);
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Info, "Spent diamond successfully"));

    // Reset so that the next check counts the posts of the refused spend alone.
    diamonds.count = 0;
    EXPECT_FALSE(world.RunToEnd(save().SpendDiamondAsync(500))) << "more than the balance";
    EXPECT_EQ(save().Diamond(), 45);
    EXPECT_EQ(diamonds.count, 1) << "posted on failure too";
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Spent diamond error:"));

    // The fire-and-forget spend returns before the backend answers.
    save().SpendDiamond(5);
    // The frames give the backend time to answer; read directly after the call, the balance could
    // still be 45.
    world.StepFrames(30);
    EXPECT_EQ(save().Diamond(), 40);
}

}  // namespace
}  // namespace quorble

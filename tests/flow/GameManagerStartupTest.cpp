// The start-up chain assembled by GameBootstrap: its order with the offline backend and with the loopback
// backend (online, unreachable, a refused login with the forced notice and a retry), steps that fail, the
// data folder; the save timer on the manual clock and the saves at focus loss, quit and destruction; the
// daily-login bookkeeping across midnight in two time zones and its badge.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "GameManagerTestWorld.h"
#include "core/AddressablesManager.h"
#include "data/DataTableManager.h"
#include "data/GameSave.h"
#include "data/SaveData.h"
#include "data/SaveGameManager.h"
#include "gameplay/CameraControl.h"
#include "gameplay/MapManager.h"
#include "platform/storage/DataFolder.h"
#include "support/backend/TestBackend.h"
#include "ui/MainMenuUI.h"
#include "ui/SplashScreen.h"

namespace quorble::test {
namespace {

using qb::LogLevel;
namespace fs = std::filesystem;

// Resolved through SaveGameManager at each call, so it names the file in whichever data folder is
// set at that moment.
fs::path SaveFile() { return SaveGameManager::PathOf(SaveGameManager::MANDATORY_SAVE_NAME); }

// Removes the save file and its backup, so that the next write shows.
void RemoveSaveFiles() {
    // The error_code overloads report through ec instead of throwing. A file that is already
    // absent is therefore fine, and ec is not read.
    std::error_code ec;
    fs::remove(SaveFile(), ec);
    fs::remove(SaveGameManager::BackupPathOf(SaveGameManager::MANDATORY_SAVE_NAME), ec);
}

// Looks the object up afresh in the current scene and answers null when there is none. The
// start-up test polls it every frame, so it sees objects both appear and go away.
template <typename T>
T* Find() {
    return qb::Scene::Current().FindObjectOfType<T>();
}

// ---- the chain

TEST_F(GameManagerTest, StartupRunsItsStepsInOrderWithTheOfflineBackend) {
    // Boot only builds the chain. The splash screen must be there before the first frame is
    // stepped, because the last facts below watch it fill and then vanish.
    Boot({.splashScreen = true});
    ASSERT_NE(game, nullptr);
    ASSERT_NE(Find<SplashScreen>(), nullptr);

    // The first frame at which each step's result is visible.
    struct Fact {
        const char* name;
        std::function<bool()> holds;
        // -1 means not seen yet; the polling loop writes this once and leaves it alone afterwards.
        long frame = -1;
    };
    // The rows stand in the order in which the results must appear, and two of them are addressed
    // by index further down (8 and 9). A row inserted before those shifts the indexes. Singletons
    // are asked for instantiated() before I(), so that polling early does not reach for one that
    // is not there yet.
    std::vector<Fact> facts = {
        {"logged in", [] { return korvex::KorvexSupport::IsLoggeds(); }},
        {"catalogue read", [] { return AddressablesManager::instantiated() && AddressablesManager::I()->HasInit(); }},
        {"map manager from its template",
         [] {
             // Finding a map manager is not enough: a start-up without content has one too, as the
             // failing-catalogue test shows. The home reference is what tells the one made from
             // its template.
             MapManager* m = Find<MapManager>();
             return m && m->home.IsValid();
         }},
        {"camera rig", [] { return Find<CameraControl>() != nullptr; }},
        {"tables",
         [] { return DataTableManager::instantiated() && DataTableManager::I()->HasTable("DailyLoginConfig"); }},
        {"record loaded", [] { return GameSave::instantiated() && GameSave::I()->Loaded(); }},
        {"progress 0.25", [] { return GameManager::CurrentLoadingProgress() >= 0.25f; }},
        {"progress 0.4", [] { return GameManager::CurrentLoadingProgress() >= 0.4f; }},
        {"splash bar full", [] { return Find<SplashScreen>() && SplashScreen::IsLoadingFinished(); }},
        {"main menu open", [] { return MainMenuUI::I && MainMenuUI::I->gameObject().ActiveInHierarchy(); }},
        {"splash gone", [] { return Find<SplashScreen>() == nullptr; }},
        {"running", [this] { return Running(); }},
    };
    std::vector<GameManager::StartupStage> stages;
    // The frame limit turns a hang into a failed assertion. Sampling comes after the step, so the
    // frame that makes Running() true is still recorded before the loop ends.
    for (long frame = 0; frame < 3000 && !Running(); ++frame) {
        world.Step();
        // Only changes are kept, so many frames in one stage give one entry. A stage entered and
        // left within a single step would not be seen here.
        if (stages.empty() || stages.back() != game->Stage()) stages.push_back(game->Stage());
        // Each fact keeps its first frame even if it stops holding later, as the one about the
        // full splash bar does once the splash is gone.
        for (Fact& f : facts)
            if (f.frame < 0 && f.holds()) f.frame = frame;
    }
    ASSERT_TRUE(Running()) << "the start-up did not end";
    for (std::size_t i = 0; i < facts.size(); ++i) {
        // This check must precede the comparison, since a fact that never happened still holds -1.
        // Neighbours may share a frame: 12, 12, 15 passes, while 12, 11 fails and names both
        // steps.
        ASSERT_GE(facts[i].frame, 0) << facts[i].name << " never happened";
        if (i > 0) {
            EXPECT_GE(facts[i].frame, facts[i - 1].frame) << facts[i].name << " before " << facts[i - 1].name;
        }
    }
    // Row 8 is the full bar and row 9 the main menu. The loop above would accept both in the same
    // frame; here the menu has to come at least one frame later.
    EXPECT_GT(facts[9].frame, facts[8].frame) << "one frame passes between the full bar and the main menu";
    using S = GameManager::StartupStage;
    // Compares the whole list, so a stage that is skipped, entered twice or returned to fails as
    // well as a wrong order.
    EXPECT_EQ(stages, (std::vector<S>{S::LoggingIn, S::Loading, S::WaitingForSplash, S::OpeningMainMenu, S::Running}));

    EXPECT_TRUE(world.log.Contains(LogLevel::Info, "Login Successfully!"));
    EXPECT_FALSE(game->IsForceNotifyShowing());
    // Exactly one listener on each event: with none the game would miss the change, with two it
    // would react twice to one disconnection.
    EXPECT_EQ(korvex::KorvexSupport::onInternetDisconnected().ListenerCount(), 1u);
    EXPECT_EQ(korvex::KorvexSupport::onInternetConnected().ListenerCount(), 1u);
    EXPECT_EQ(world.log.Count(LogLevel::Error), 0) << "a clean start-up logs no error";
}

TEST_F(GameManagerTest, AStepThatFailsIsLoggedAndTheStartupGoesOn) {
    // The errors are announced before Boot because the start-up logs them while it runs. One
    // unreadable catalogue has many consequences: each table reports itself, then the systems that
    // depend on the content report what they go without.
    world.ExpectError("AddressablesManager: the catalogue could not be read: catalogue");
    world.ExpectError("Start-up: the content catalogue could not be read; going on without downloaded content");
    world.ExpectError("Data table 'MapListConfig' is missing; its lookups answer nothing");
    world.ExpectError("Data table 'SkinConfig' is missing; its lookups answer nothing");
    world.ExpectError("Data table 'RankConfig' is missing; its lookups answer nothing");
    world.ExpectError("Data table 'SkillLibraryConfig' is missing; its lookups answer nothing");
    world.ExpectError("Data table 'UpgradeCharacterConfig' is missing; its lookups answer nothing");
    world.ExpectError("Data table 'MatchNPCConfig' is missing; its lookups answer nothing");
    world.ExpectError("Data table 'DailyLoginConfig' is missing; its lookups answer nothing");
    world.ExpectError("Start-up: tables missing or empty: MapListConfig, SkinConfig, RankConfig");
    world.ExpectError("LevelManager: the interstitial schedule 'AdsConfig' did not load; no interstitials are");
    world.ExpectError("EmotionManager: no emotion table ('EmotionConfig'); characters show no emotions");
    world.ExpectError("Main menu: no skin record for id 1; the preview keeps its model");
    // A content folder without a catalogue: no content, no tables, no arenas.
    qb::test::TempFolder empty;
    // The splash is left out, so the chain has no bar to wait for and the test sees only how the
    // steps cope without content.
    Boot({.contentFolder = empty.Path(), .splashScreen = false});
    ASSERT_TRUE(RunStartup()) << "the start-up must not stop at a failed step";
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "the content catalogue could not be read"));
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "tables missing or empty: MapListConfig, SkinConfig"));
    // Unlike the notice after a refused login, this one does not hold the chain: RunStartup() has
    // already succeeded while the notice is still up.
    EXPECT_TRUE(game->IsForceNotifyShowing()) << "the player is told";
    EXPECT_EQ(NoticeText(), GameManager::LoadFailedText);
    EXPECT_TRUE(GameSave::I()->Loaded());
    EXPECT_NE(Find<MapManager>(), nullptr) << "a bare map manager still stands in";
}

TEST_F(GameManagerTest, TheGivenDataFolderHoldsTheSaves) {
    qb::test::TempFolder folder;
    Boot({.dataFolder = folder.Path(), .splashScreen = false});
    // The folder is in force as soon as Boot returns, before any start-up step has loaded or
    // written a record.
    EXPECT_EQ(qb::DataFolder::Path(), folder.Path());
    ASSERT_TRUE(RunStartup());
    // Just past the 3-second save period, so the first periodic save has happened.
    world.StepSeconds(3.2f);
    EXPECT_TRUE(fs::exists(folder.Path() / std::string(SaveGameManager::MANDATORY_SAVE_NAME)))
        << "the first periodic save lands in the given folder";
    // Done with the folder before it is removed: the manager's last save, then the preferences file.
    qb::Destroy(game->gameObject());
    // The step carries out the destruction and the save that comes with it. Both this and the
    // switch of the preferences have to happen inside the test body, because the local folder is
    // removed at its end, before the fixture's TearDown runs.
    world.Step();
    qb::Preferences::UseMemory();
}

TEST_F(GameManagerTest, TheGameOpensItsMainMenuThroughTheContentCatalogue) {
    // As the program runs: no template source of the tests.
    game = GameBootstrap::Build({.splashScreen = false});
    // Boot was not used, so game was set by hand above; the menu's screen has to come out of the
    // real catalogue.
    ASSERT_TRUE(RunStartup());
    ASSERT_TRUE(MainMenuUI::I) << "the main menu opened";
    EXPECT_TRUE(MainMenuUI::I->gameObject().ActiveInHierarchy());
    EXPECT_FALSE(world.log.Contains(LogLevel::Error, "did not open"));
}

TEST_F(GameManagerTest, ServicesSettingsFollowTheDefinition) {
    GameBootstrapDef offline;
    // A default-constructed definition must stay playable without a network.
    EXPECT_TRUE(GameBootstrap::ServicesConfig(offline).isFakeServer) << "offline backend by default";
    GameBootstrapDef online{.offlineBackend = false};
    korvex::KorvexConfig config = GameBootstrap::ServicesConfig(online);
    EXPECT_FALSE(config.isFakeServer);
    // Only the length is checked: it shows that the shipped settings were kept and not replaced by
    // an empty configuration.
    EXPECT_EQ(config.storeKey.size(), 16u) << "the shipped settings otherwise";
    korvex::KorvexConfig given;
    given.domain = "http://127.0.0.1:1";
    given.isFakeServer = false;
    // A configuration handed in whole takes precedence over the offline flag: its domain comes
    // through although offlineBackend is true.
    EXPECT_EQ(GameBootstrap::ServicesConfig({.offlineBackend = true, .services = given}).domain, given.domain);
    // A backend's address: the shipped settings, online, at that address.
    korvex::KorvexConfig backend =
        GameBootstrap::ServicesConfig({.offlineBackend = true, .backend = "http://127.0.0.1:9/"});
    // Naming a backend likewise overrides offlineBackend = true, so the flag alone does not decide
    // which mode results.
    EXPECT_FALSE(backend.isFakeServer);
    // The trailing slash is dropped. Request paths begin with their own slash, and keeping both
    // would double it.
    EXPECT_EQ(backend.domain, "http://127.0.0.1:9");
    EXPECT_EQ(backend.storeKey.size(), 16u);
    EXPECT_EQ(backend.gamePackageId, korvex::KorvexConfig::Instance().gamePackageId);
}

// ---- the loopback backend

class GameManagerBackendTest : public GameManagerTest {
protected:
    // Works on a copy of the shared configuration, so the shared one is unchanged by the call. The
    // short timeout keeps an unanswered request well inside the 20 wall-clock seconds that
    // StepUntil allows.
    korvex::KorvexConfig Online(const std::string& domain) {
        korvex::KorvexConfig config = korvex::KorvexConfig::Instance();
        config.isFakeServer = false;
        config.domain = domain;
        config.requestTimeoutSeconds = 5;
        return config;
    }
    // Loopback requests take real time that the manual clock does not cover. The wait is therefore
    // bounded in wall-clock seconds, while each step still advances the game by a sixtieth of a
    // second.
    bool StepUntil(const std::function<bool()>& done, double wallSeconds = 20.0) {
        return qb::test::StepUntil(world, done, 1.0f / 60.0f, wallSeconds);
    }
    // As a fixture member it is up before the test body asks for its address, and it stays up
    // until TearDown has finished.
    qb::test::TestBackend backend;
};

TEST_F(GameManagerBackendTest, OnlineLoginTakesTheBackendUser) {
    // This error goes with a successful online login: the test backend's user has no such keys.
    // The tests that end with the offline user do not expect it.
    world.ExpectError("IronSource: khởi tạo thất bại: the user record carries no IronSource keys");
    // A recognisable balance: finding 40 on the logged-in user shows that the record came from the
    // backend.
    backend.SetUserMember("coin", 40);
    Boot({.services = Online(backend.BaseUrl()), .splashScreen = false});
    ASSERT_TRUE(StepUntil([this] { return Running(); }));
    EXPECT_EQ(backend.RequestCount("/api/v1/user/login"), 1);
    ASSERT_NE(korvex::KorvexSupport::GetUser(), nullptr);
    EXPECT_EQ(korvex::KorvexSupport::GetUser()->Coin(), 40);
    EXPECT_TRUE(world.log.Contains(LogLevel::Info, "Login Successfully!"));
    EXPECT_FALSE(game->IsForceNotifyShowing());
}

TEST_F(GameManagerBackendTest, AnUnreachableBackendLogsInOfflineWithoutANotice) {
    world.ExpectError("Error: Failed to connect to 127.0.0.1");
    // Nothing accepts connections on this port, so the login fails at the connection itself and no
    // answer of any kind arrives.
    Boot({.services = Online("http://127.0.0.1:" + std::to_string(qb::test::TestBackend::ClosedPort())),
          .splashScreen = false});
    ASSERT_TRUE(StepUntil([this] { return Running(); }));
    // Failing to reach the backend and being refused by it are separate outcomes. Only a refusal
    // logs this line and raises the notice.
    EXPECT_FALSE(world.log.Contains(LogLevel::Error, "Login Failed"));
    EXPECT_FALSE(game->IsForceNotifyShowing());
    EXPECT_NE(korvex::KorvexSupport::GetUser(), nullptr) << "the offline user";
}

TEST_F(GameManagerBackendTest, ALoginAnswerThatIsNotAWellFormedEnvelopePlaysOffline) {
    // Announces only the beginning of the line, which goes on with the word "boolean"; the count
    // further down checks the rest.
    world.ExpectError("Login: the answer is not the backend's envelope: \"isSuccess\" is a string, expected a");
    // The status code says 200, yet the string in place of a boolean makes the whole answer
    // unusable. It is treated like an unreachable backend, not like a refusal.
    backend.Script("/api/v1/user/login", {.body = R"({"isSuccess": "yes", "statusCode": 200, "data": {}})"});
    Boot({.services = Online(backend.BaseUrl()), .splashScreen = false});
    ASSERT_TRUE(StepUntil([this] { return Running(); }));
    EXPECT_FALSE(world.log.Contains(LogLevel::Error, "Login Failed")) << "not a refusal";
    EXPECT_FALSE(game->IsForceNotifyShowing());
    EXPECT_EQ(world.log.Count(LogLevel::Error, "\"isSuccess\" is a string, expected a boolean"), 1);
    EXPECT_NE(korvex::KorvexSupport::GetUser(), nullptr) << "the offline user";
}

TEST_F(GameManagerBackendTest, ARefusedLoginWaitsForTheNoticeThenTriesAgain) {
    world.ExpectError("Login Failed");
    world.ExpectError("IronSource: khởi tạo thất bại: the user record carries no IronSource keys");
    // The refusal stays scripted until ClearScripts(), so an early retry would be refused too and
    // would show up in the request count.
    backend.Script("/api/v1/user/login", {.refuse = true});
    Boot({.services = Online(backend.BaseUrl()), .splashScreen = false});
    ASSERT_TRUE(StepUntil([this] { return game->IsForceNotifyShowing(); }));
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "Login Failed"));
    EXPECT_EQ(NoticeText(), "Oops!\n Something went wrong. Please check your internet or try again!");

    // No new attempt while the notice is up, however long.
    world.StepSeconds(3.0f);
    EXPECT_EQ(backend.RequestCount("/api/v1/user/login"), 1);
    // The chain is held inside its first stage, which is why the catalogue must still be unread.
    EXPECT_EQ(game->Stage(), GameManager::StartupStage::LoggingIn);
    EXPECT_FALSE(AddressablesManager::instantiated() && AddressablesManager::I()->HasInit()) << "nothing loads yet";

    // Must come before the notice is closed. Closing it starts the next attempt, which would
    // otherwise meet the scripted refusal again.
    backend.ClearScripts();
    CloseNotice();
    ASSERT_TRUE(StepUntil([this] { return Running(); }));
    // The count runs over the whole test and is not reset with the scripts: one refused attempt
    // plus one after the close makes 2.
    EXPECT_EQ(backend.RequestCount("/api/v1/user/login"), 2) << "one new attempt per close";
    EXPECT_EQ(world.log.Count(LogLevel::Error, "Login Failed"), 1);
    EXPECT_FALSE(game->IsForceNotifyShowing());
}

// ---- saving

class GameManagerSaveTest : public GameManagerTest {
protected:
    void SetUp() override {
        Boot();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests never run on a
        // half-started game or with save still null.
        ASSERT_TRUE(RunStartup());
        save = GameSave::I();
    }
    GameSave* save = nullptr;
};

TEST_F(GameManagerSaveTest, SavesEveryThreeSecondsOfGameTimeWhenTheRecordChanged) {
    // Stops just short of the period; the next 0.2 seconds bring the total to 3.1 and cross it.
    world.StepSeconds(2.9f);
    EXPECT_FALSE(fs::exists(SaveFile())) << "the first save comes 3 seconds after start-up";
    world.StepSeconds(0.2f);
    EXPECT_TRUE(fs::exists(SaveFile())) << "the loaded record is written once";

    // The file's existence is the only sign of a write, so it has to be gone before each new wait.
    RemoveSaveFiles();
    // Any stretch of 3.1 seconds contains at least one tick of the 3-second timer, wherever in its
    // period the timer stands. The missing file is thus due to the unchanged record and not to a
    // tick that did not come.
    world.StepSeconds(3.1f);
    EXPECT_FALSE(fs::exists(SaveFile())) << "nothing changed: nothing written";

    save->EarnCoin(5);
    world.StepSeconds(3.1f);
    EXPECT_TRUE(fs::exists(SaveFile()));

    // Game time stands still at a time scale of 0, and the timer with it.
    save->EarnCoin(5);
    RemoveSaveFiles();
    // No frame is stepped between the earned coin, the removal and this line, so no save can slip
    // in. The change stays pending through the ten stopped seconds and is written once time runs
    // again.
    qb::Time::SetTimeScale(0);
    world.StepSeconds(10.0f);
    EXPECT_FALSE(fs::exists(SaveFile()));
    qb::Time::SetTimeScale(1);
    world.StepSeconds(3.1f);
    EXPECT_TRUE(fs::exists(SaveFile()));
}

TEST_F(GameManagerSaveTest, FocusLossQuitAndDestructionSaveAtOnce) {
    // One way to end or leave the game, with the log line it writes and how often.
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* line;
        int lines;  // of `line` written by the act
    };
    // The step is needed for the destruction to be carried out; the save belongs to it.
    auto destroy = [this] {
        qb::Destroy(game->gameObject());
        world.Step();
    };
    // The order of the rows matters. The third expects no ending line only because the second has
    // quit already, and it must be last because it destroys the manager.
    const Case cases[] = {
        {"focus loss", [this] { world.engine.SendFocus(false); }, "Application lose focus after ", 1},
        {"quit", [this] { world.engine.Quit(); }, "Application ending after ", 1},
        // The destruction that follows a quit saves too, but the ending was said already.
        {"destruction after the quit", destroy, "Application ending after ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An unchanged record is not written, so each case needs a change of its own before its
        // act.
        save->EarnCoin(1);
        RemoveSaveFiles();
        // Cleared for each case, so the count below covers only the lines of this act and not the
        // ending already logged by the quit.
        world.log.Clear();
        c.act();
        EXPECT_TRUE(fs::exists(SaveFile())) << "saved at once";
        EXPECT_EQ(world.log.Count(LogLevel::Info, c.line), c.lines);
        if (c.lines > 0) {
            EXPECT_TRUE(world.log.Contains(LogLevel::Info, " seconds"));
        }
    }
}

TEST_F(GameManagerSaveTest, ADestructionWithoutAQuitSaysTheEndingOnce) {
    save->EarnCoin(1);
    RemoveSaveFiles();
    world.log.Clear();
    // Without a quit before it, the destruction logs the ending itself: 1 line here against 0 in
    // the last case of the previous test.
    qb::Destroy(game->gameObject());
    world.Step();
    EXPECT_TRUE(fs::exists(SaveFile())) << "saved at once";
    EXPECT_EQ(world.log.Count(LogLevel::Info, "Application ending after "), 1);
}

TEST_F(GameManagerSaveTest, RegainingFocusOrLosingItWithNothingChangedWritesNothing) {
    world.engine.SendFocus(false);  // writes the loaded record
    RemoveSaveFiles();
    world.engine.SendFocus(false);
    EXPECT_FALSE(fs::exists(SaveFile())) << "a second save with nothing changed writes nothing";
    // Leaves a change pending, so the missing file below shows that regaining focus does not save,
    // rather than that there was nothing to save.
    save->EarnCoin(1);
    world.engine.SendFocus(true);
    EXPECT_FALSE(fs::exists(SaveFile())) << "regaining focus does not save";
}

// ---- the daily-login bookkeeping

constexpr std::int64_t kHour = 3600 * 1000;
constexpr std::int64_t kMar10Utc = 1710028800000;  // 2024-03-10 00:00 UTC
constexpr std::int64_t kFeb11Utc = 1707609600000;  // 2024-02-11 00:00 UTC

// One start of the game on top of a stored record. For example, Tokyo's first row has a stamp at
// 14:30 UTC, which is 23:30 there, and now at 15:30 UTC, which is 00:30 the next day: the count
// goes from 3 to 4, and with 3 days claimed the badge is on.
struct LoginCase {
    const char* name;
    // POSIX writes the offset with the opposite sign: "JST-9" lies nine hours ahead of UTC, "PST8"
    // eight hours behind it.
    const char* zone;    // POSIX TZ
    std::int64_t stamp;  // the record's lastLoginTime
    std::int64_t now;
    int countBefore;
    // Days 1 up to this number are stored as claimed; 0 stores none.
    int claimed;
    int countAfter;
    bool badge;
};

// gtest finds this overload and prints the case's name in its messages instead of the struct's
// bytes.
void PrintTo(const LoginCase& c, std::ostream* os) { *os << c.name; }

class GameManagerLoginTest : public GameManagerTest, public ::testing::WithParamInterface<LoginCase> {
protected:
    // The record the previous run left in the save file.
    static void SeedRecord(std::int64_t stamp, int count, int claimed) {
        SaveData record;
        record.lastLoginTime = stamp;
        record.dailyLoginCount = count;
        for (int day = 1; day <= claimed; ++day) record.claimedDailyRewards.push_back(day);
        GameSave* save = GameSave::I();
        // The record enters as JSON text, the form in which it is stored, and is then registered
        // and saved by force of the call's flags, so the file exists before the game starts.
        save->SetData(record.ToJsonText());
        save->RegisterSaveData();
        ASSERT_TRUE(SaveGameManager::I()->Save(true, true, true));
    }
};

TEST_P(GameManagerLoginTest, CountsLocalCalendarDaysAndSetsTheBadge) {
    const LoginCase& c = GetParam();
    // Set before the start-up, which works out the local calendar day; it holds until the end of
    // the test.
    ZoneScope zone(c.zone);
    // Both managers get the same fixed time. Capturing c by reference is sound because it refers
    // to the parameter that gtest keeps beyond the test body.
    GameManager::SetNowSource([&c] { return c.now; });
    RatingManager::SetNowSource([&c] { return c.now; });
    SeedRecord(c.stamp, c.countBefore, c.claimed);
    Boot();
    ASSERT_TRUE(RunStartup());
    GameSave* save = GameSave::I();
    EXPECT_EQ(save->DailyLoginCount(), c.countAfter);
    // The badge depends on what is left to claim, not on the day being new: 3 days with 2 claimed
    // turn it on without a new day, while 9 days with 7 claimed leave it off.
    EXPECT_EQ(save->IsNotifiOn(MainMenuPart::DailyLoginNotify), c.badge);
    EXPECT_GT(save->LastLoginTime(), c.stamp) << "the stamp moves on";
}

// Tokyo is UTC+9, Los Angeles in February UTC-8. The last two rows of each zone are the ones a UTC date of the
// stamp gets wrong: a second start on the same local day counted, a new local day missed.
INSTANTIATE_TEST_SUITE_P(
    Days, GameManagerLoginTest,
    ::testing::Values(
        LoginCase{"TokyoAcrossLocalMidnight", "JST-9", kMar10Utc + 14 * kHour + kHour / 2,
                  kMar10Utc + 15 * kHour + kHour / 2, 3, 3, 4, true},
        LoginCase{"TokyoSameLocalDayOtherUtcDay", "JST-9", kMar10Utc + 23 * kHour, kMar10Utc + 25 * kHour, 3, 3, 3,
                  false},
        LoginCase{"LosAngelesAcrossLocalMidnight", "PST8", kFeb11Utc + 7 * kHour + kHour / 2,
                  kFeb11Utc + 8 * kHour + kHour / 2, 3, 3, 4, true},
        LoginCase{"LosAngelesSameLocalDay", "PST8", kFeb11Utc + 4 * kHour, kFeb11Utc + 6 * kHour, 3, 3, 3, false},
        LoginCase{"BadgeOnWithUnclaimedDays", "UTC0", kMar10Utc + kHour, kMar10Utc + 2 * kHour, 3, 2, 3, true},
        LoginCase{"BadgeOffWhenAllDaysClaimed", "UTC0", kMar10Utc + kHour, kMar10Utc + 2 * kHour, 3, 3, 3, false},
        LoginCase{"BadgeOffWhenEveryRewardClaimed", "UTC0", kMar10Utc + kHour, kMar10Utc + 2 * kHour, 9, 7, 9, false}),
    [](const ::testing::TestParamInfo<LoginCase>& info) { return std::string(info.param.name); });

// A plain TEST_F on the parameterized fixture works as long as it does not call GetParam(); it is
// here for SeedRecord.
TEST_F(GameManagerLoginTest, ADayCountAndStampAtTheirLimitsAreHeldThere) {
    ZoneScope zone("UTC0");
    // The earliest possible stamp makes now minus stamp exceed 64 bits, and one more day exceeds
    // INT_MAX. Neither may wrap round: the day still counts as new and the number stays where it
    // is.
    SeedRecord(std::numeric_limits<std::int64_t>::min(), INT_MAX, 0);
    Boot();
    ASSERT_TRUE(RunStartup());
    EXPECT_EQ(GameSave::I()->DailyLoginCount(), INT_MAX) << "a new day, held at the limit";
    EXPECT_TRUE(GameSave::I()->IsNotifiOn(MainMenuPart::DailyLoginNotify));
}

TEST_F(GameManagerTest, AFreshInstallCountsOneDayAndShowsTheBadge) {
    Boot();
    ASSERT_TRUE(RunStartup());
    // No record is seeded, so the count rises from 0 to 1, and the first day's unclaimed reward
    // turns the badge on.
    EXPECT_EQ(GameSave::I()->DailyLoginCount(), 1);
    EXPECT_TRUE(GameSave::I()->IsNotifiOn(MainMenuPart::DailyLoginNotify));
}

}  // namespace
}  // namespace quorble::test

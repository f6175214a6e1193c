// The services user record against the loopback backend: local-first sync and its never-synced guard, the
// one pending push per 60 s of game time, money calls, match results, tolerant loads and config lookups.
#include <gtest/gtest.h>

#include "ServicesTest.h"
#include "platform/crypto/Base64.h"
#include "platform/json/Json.h"
#include "platform/net/Http.h"
#include "platform/time/Time.h"
#include "services/DataSave.h"
#include "services/KorvexHttpSupport.h"
#include "services/KorvexLoginSupport.h"
#include "services/KorvexSupport.h"

namespace korvex::test {
namespace {

using qb::Json;
using qb::LogLevel;

// The SDK is started by the constructor, but no user is logged in yet. Each test first arranges
// the store and the backend's user and then logs in itself, because what the login loads depends
// on both. GoogleTest builds a new fixture for each test.
class KorvexUserTest : public ServicesTest {
protected:
    KorvexUserTest() { StartSdk(); }

    // Looks the user up again on each call and throws when there is none, so a test that forgot to
    // log in fails with a message instead of dereferencing null.
    KorvexUser& User() {
        KorvexUser* user = KorvexSupport::GetUser();
        if (!user) throw std::runtime_error("no user");
        return *user;
    }
    // The body of the n-th whole-record push the backend received.
    Json Push(int index) {
        auto pushes = backend.Requests("/api/v1/user");
        // An index past the last push gives an empty Json, so a missing push shows up as a failed
        // comparison rather than a read beyond the vector.
        if (index >= static_cast<int>(pushes.size())) return Json();
        return qb::json::ParseObject(pushes[index].body).Value();
    }
    int Pushes() { return backend.RequestCount("/api/v1/user"); }
    // Runs 0.25 s frames until game time reaches `seconds` (letting answers arrive on the way).
    void RunGameTimeTo(float seconds) {
        while (qb::Time::TimeSinceStart() + 0.125f < seconds) world.Step(0.25f);
        // The loop above stops within half a frame of the target: for 61 s it takes its last step
        // from below 60.875 s. A push sent in that last frame may still be on its way, so the
        // helper keeps stepping until nothing is in flight. Those steps can carry game time
        // slightly past the target, hence the half-second margins in the callers.
        qb::test::StepUntil(world, [] { return qb::Http::InFlightCount() == 0; });
    }
    // Game data travels to and from the backend as Base64, while the store and GameData() hold the
    // plain text. Backend members and push bodies are therefore wrapped with this, and store
    // values are compared unwrapped.
    static std::string B64(const std::string& text) { return qb::Base64::Encode(text); }
    void GoOffline() {
        // A closed loopback port makes a request fail at the connection, with no answer at all,
        // unlike a scripted refusal or a 5xx. Tests that come back online call Configure(false)
        // before logging in again.
        config.domain = "http://127.0.0.1:" + std::to_string(qb::test::TestBackend::ClosedPort());
        KorvexConfig::SetInstance(config);
    }
};

// The store holds a Coin but no record of a synced user. Such a store wins with 7 against the
// backend's 50, unlike a store whose progress was made under an offline login that never synced.
TEST_F(KorvexUserTest, TheStoresProgressWinsOverTheBackends) {
    DataSave::SetInt("Coin", 7);  // a store from before the sync mark existed
    backend.SetUserMember("coin", 50);
    backend.SetUserMember("money", 4);
    LoginOnline();
    EXPECT_EQ(User().Coin(), 7);
    EXPECT_EQ(User().Money(), 4) << "money always comes from the backend";
    // The login pushes once by itself, without a setter being called. Later tests therefore count
    // from one push, not from zero.
    ASSERT_EQ(Pushes(), 1);
    EXPECT_EQ(Push(0)["coin"], 7);
    EXPECT_EQ(DataSave::GetString(KorvexUser::kSyncedUserKey), User().Id()) << "a successful push records the user";
}

// Neither key is a progress key, and "__coin" is not "Coin". The store still counts as holding no
// progress, so the backend's 50 is taken, written to the store and pushed back.
TEST_F(KorvexUserTest, OtherOwnersKeysAreNotLocalProgress) {
    DataSave::SetString("saveNotications", "[]");
    DataSave::SetInt("__coin", 99);
    backend.SetUserMember("coin", 50);
    LoginOnline();
    EXPECT_EQ(User().Coin(), 50);
    EXPECT_EQ(DataSave::GetInt("Coin", 0), 50);
    EXPECT_EQ(Push(0)["coin"], 50);
}

TEST_F(KorvexUserTest, AReinstallTakesTheBackendsProgressUntilTheFirstSync) {
    backend.SetUserMember("coin", 80);
    backend.SetUserMember("gameData", B64(R"({"level":12})"));
    LoginOnline();
    EXPECT_EQ(User().GameData(), R"({"level":12})");
    EXPECT_EQ(DataSave::GetString("GameData", ""), R"({"level":12})");
    EXPECT_EQ(DataSave::GetInt("Coin", 0), 80);

    // Synced now: from here on the store wins, even against newer backend data.
    User().SetGameData(R"({"level":13})");
    // Both members now differ from the store. The level was set through the record and the coins
    // were merely copied from the backend by the first login, yet the store wins for both: 13
    // against 1 and 80 against 1.
    backend.SetUserMember("gameData", B64(R"({"level":1})"));
    backend.SetUserMember("coin", 1);
    LoginOnline();
    EXPECT_EQ(User().GameData(), R"({"level":13})");
    EXPECT_EQ(User().Coin(), 80);
}

TEST_F(KorvexUserTest, ProgressMadeOfflineBeforeTheFirstSyncGivesWayToBackendData) {
    world.ExpectError("Error: Failed to connect to 127.0.0.1");
    GoOffline();
    // Logging in without a connection still ends and leaves a usable record, so the setters below
    // have something to write to. No push can succeed here, so the synced-user key stays empty.
    Await(KorvexSupport::LoginAsync());
    User().SetGameData(R"({"level":2})");
    User().SetCoin(5);
    EXPECT_EQ(DataSave::GetString(KorvexUser::kSyncedUserKey), "") << "never synced";

    Configure(false);
    // The backend has game data of its own and this store was never synced, so the offline level 2
    // and 5 coins are replaced by 30 and 300, in the record and in the store alike.
    backend.SetUserMember("gameData", B64(R"({"level":30})"));
    backend.SetUserMember("coin", 300);
    LoginOnline();
    EXPECT_EQ(User().GameData(), R"({"level":30})");
    EXPECT_EQ(User().Coin(), 300);
    EXPECT_EQ(DataSave::GetString("GameData", ""), R"({"level":30})");
    EXPECT_TRUE(world.log.Contains(LogLevel::Info, "never synced"));
    world.log.Clear();
}

TEST_F(KorvexUserTest, ANeverSyncedStoreKeepsItsProgressAgainstEmptyBackendData) {
    world.ExpectError("Error: Failed to connect to 127.0.0.1");
    GoOffline();
    Await(KorvexSupport::LoginAsync());
    User().SetGameData(R"({"level":2})");
    Configure(false);
    backend.SetUserMember("coin", 300);  // no game data on the backend
    LoginOnline();
    EXPECT_EQ(User().GameData(), R"({"level":2})");
    // The choice covers the whole record, not single members. Because the backend has no game data
    // the store is kept, and the coins come from it too: 0, not the backend's 300.
    EXPECT_EQ(User().Coin(), 0);
    // The push the offline change scheduled carries the kept progress.
    RunGameTimeTo(61);
    // One push in all, with the second login included.
    ASSERT_EQ(Pushes(), 1);
    EXPECT_EQ(Push(0)["gameData"], B64(R"({"level":2})"));
    world.log.Clear();
}

TEST_F(KorvexUserTest, ASetterWritesTheStoreBeforeItsEventAndPushesOncePerMinute) {
    LoginOnline();
    ASSERT_EQ(Pushes(), 1);
    // Push times are measured from here, because the login has already used up some game time.
    float start = qb::Time::TimeSinceStart();
    std::vector<std::string> seen;
    User().onChangeGameData.AddListener([&](const std::string& text) {
        EXPECT_EQ(DataSave::GetString("GameData", ""), text) << "written before the event";
        seen.push_back(text);
    });

    User().SetGameData("a");
    RunGameTimeTo(start + 10);
    // A change during the wait neither restarts it nor adds a push. "a" at 0 s sets the due time
    // to 60 s, "ab" at 10 s leaves it there, and the push carries the text current when it is
    // sent.
    User().SetGameData("ab");
    RunGameTimeTo(start + 59.5f);
    EXPECT_EQ(Pushes(), 1) << "nothing before 60 s of game time";
    RunGameTimeTo(start + 60.5f);
    ASSERT_EQ(Pushes(), 2);
    EXPECT_EQ(Push(1)["gameData"], B64("ab"));
    // The flag has dropped again after the push, so the next setter begins a new 60 s wait.
    EXPECT_FALSE(User().isRunAutoSave);

    RunGameTimeTo(start + 70);
    User().SetGameData("abc");
    // Paused game time does not advance the wait.
    qb::Time::SetTimeScale(0);
    // Two minutes of frames pass at time scale 0. "abc" was set at 70 s of game time, so its push
    // is due at 130 s; a wait on the real clock would have sent it during this pause.
    world.StepSeconds(120, 0.25f);
    EXPECT_EQ(Pushes(), 2);
    qb::Time::SetTimeScale(1);
    RunGameTimeTo(start + 129.5f);
    EXPECT_EQ(Pushes(), 2);
    RunGameTimeTo(start + 130.5f);
    ASSERT_EQ(Pushes(), 3);
    EXPECT_EQ(Push(2)["gameData"], B64("abc"));
    // Three events against two pushes of game data: events are raised for each set, and only the
    // pushes are gathered.
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "ab", "abc"}));
}

TEST_F(KorvexUserTest, EachProgressSetterHasItsKeyAndEvent) {
    LoginOnline();
    KorvexUser& user = User();
    std::vector<std::string> events;
    user.onChangeCoin.AddListener([&](int v) { events.push_back("coin " + std::to_string(v)); });
    user.onChangeExp.AddListener([&](int v) { events.push_back("exp " + std::to_string(v)); });
    user.onChangeLevelMapCurrent.AddListener([&](int v) { events.push_back("level " + std::to_string(v)); });
    user.onChangeHighRecord.AddListener([&](int v) { events.push_back("high " + std::to_string(v)); });
    // The awaited result arrives long before the 60 s push, so success here does not mean that the
    // backend has the new value. The push count at the end is still the login's single one.
    EXPECT_TRUE(Await(user.AddCoinAsync(5)).isSuccess);
    EXPECT_TRUE(Await(user.AddExpAsync(3)).isSuccess);
    EXPECT_TRUE(Await(user.SetLevelMapCurrentAsync(2)).isSuccess);
    // The call adds to the level rather than replacing it: 2 and 2 again give 4, as the events and
    // the stored value below show.
    EXPECT_TRUE(Await(user.SetLevelMapCurrentAsync(2)).isSuccess);
    EXPECT_TRUE(Await(user.SetHighRecordAsync(40)).isSuccess);
    user.SetCoin(5);  // the same value again still writes and raises
    EXPECT_EQ(events, (std::vector<std::string>{"coin 5", "exp 3", "level 2", "level 4", "high 40", "coin 5"}));
    EXPECT_EQ(DataSave::GetInt("Coin", 0), 5);
    EXPECT_EQ(DataSave::GetInt("Exp", 0), 3);
    EXPECT_EQ(DataSave::GetInt("LevelMapCurrent", 0), 4);
    // The key is spelled "HightRecord" in the store. Reading under another spelling would miss the
    // saved value.
    EXPECT_EQ(DataSave::GetInt("HightRecord", 0), 40);
    EXPECT_EQ(Pushes(), 1) << "all ride along with one pending push";
}

TEST_F(KorvexUserTest, SpendingMoney) {
    world.ExpectError("Không đủ money");
    world.ExpectError("money không thể truyền số âm");
    backend.SetUserMember("money", 3);
    LoginOnline();
    KorvexUser& user = User();
    std::vector<int> balances;
    user.onChangeMoney.AddListener([&](int money) { balances.push_back(money); });

    // The balance is 3, so spending 5 is turned down locally. The result carries an empty message
    // and the reason appears only in the log.
    KorvexResultRequest tooMuch = Await(user.UseMoneyAsync(5));
    EXPECT_FALSE(tooMuch.isSuccess);
    EXPECT_EQ(tooMuch.message, "");
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "Không đủ money"));
    KorvexResultRequest negative = Await(user.UseMoneyAsync(-1));
    EXPECT_FALSE(negative.isSuccess);
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "money không thể truyền số âm"));
    // Both refusals come before any request is made, so the backend sees neither the excessive nor
    // the negative amount.
    EXPECT_EQ(backend.RequestCount("/api/v1/user/money"), 0);

    EXPECT_TRUE(Await(user.UseMoneyAsync(2)).isSuccess);
    auto spends = backend.Requests("/api/v1/user/money");
    ASSERT_EQ(spends.size(), 1u);
    EXPECT_EQ(spends[0].method, "PUT");
    // The request carries the change, not the new balance: spending 2 sends -2, and 3 - 2 leaves
    // 1. The listener heard just that one balance, so the two refused calls raised nothing.
    EXPECT_EQ(qb::json::ParseObject(spends[0].body).Value()["money"], -2);
    EXPECT_EQ(user.Money(), 1);
    EXPECT_EQ(balances, std::vector<int>{1});

    // The balance of 1 covers this spend, so the request does go out and the refusal comes from
    // the backend. Its text reaches the caller in the result, and the local balance is left alone.
    backend.Script("/api/v1/user/money", {.refuse = true, .refuseMessage = "No diamonds"});
    KorvexResultRequest refused = Await(user.UseMoneyAsync(1));
    EXPECT_FALSE(refused.isSuccess);
    EXPECT_EQ(refused.message, "No diamonds");
    EXPECT_EQ(user.Money(), 1);
    world.log.Clear();
}

TEST_F(KorvexUserTest, ReadingTheBalanceKeepsTheOldOneUnlessAnIntegerArrives) {
    world.ExpectError("KorvexUser: the balance read was refused; the balance stays 120");
    // The byte count is part of the expected line, so changing the length of the test backend's
    // non-JSON answer means changing this text as well.
    world.ExpectError("GetMoney: the answer is not the backend's envelope (41 bytes)");
    world.ExpectError("Error: HTTP/1.1 500 Internal Server Error");
    world.ExpectError("JSON member \"data\" is a string, expected an integer; skipped");
    world.ExpectError("KorvexUser: the balance read holds no integer; the balance stays 120");
    backend.SetUserMember("money", 3);
    LoginOnline();
    KorvexUser& user = User();
    std::vector<int> balances;
    user.onChangeMoney.AddListener([&](int money) { balances.push_back(money); });

    backend.SetUserMember("money", 120);
    EXPECT_TRUE(Await(user.GetMoneyAsync()).isSuccess);
    EXPECT_EQ(user.Money(), 120);
    EXPECT_EQ(balances, std::vector<int>{120});

    // One way for a balance read to go wrong. The balance of 5 differs from the 120 already held,
    // so applying it by mistake would show in the checks. The last case keeps a normal answer and
    // spoils only the balance itself.
    struct Case {
        const char* name;
        qb::test::BackendScript script;
        Json balance;
    };
    const Case cases[] = {
        {"refused", {.refuse = true}, 5},
        {"not JSON", {.notJson = true}, 5},
        {"5xx", {.status = 500}, 5},
        {"a text balance", {}, "lots"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.Script("/api/v1/user/money", c.script);
        backend.SetUserMember("money", c.balance);
        EXPECT_FALSE(Await(user.GetMoneyAsync()).isSuccess);
        EXPECT_EQ(user.Money(), 120);
        // Still the single event from the successful read: a failed read neither changes the
        // balance nor notifies anyone.
        EXPECT_EQ(balances.size(), 1u);
    }
    world.log.Clear();
}

TEST_F(KorvexUserTest, AMatchResultWithoutAnAnswerStillCountsAsReported) {
    world.ExpectError("Error: Failed to connect to 127.0.0.1");
    LoginOnline();
    EXPECT_TRUE(Await(User().SetWinLoseAsync(true)).isSuccess);
    EXPECT_EQ(qb::json::ParseObject(backend.Requests("/api/v1/user/win-lose")[0].body).Value()["result"], true);
    EXPECT_EQ(User().Win(), 0) << "local counts change only with backend loads";
    GoOffline();
    // With the port closed no answer can come, and the result is a success all the same. It tells
    // the caller that the call is over, not that the backend has stored the match.
    EXPECT_TRUE(Await(User().SetWinLoseAsync(false)).isSuccess);
    world.log.Clear();
}

TEST_F(KorvexUserTest, LoadsSkipMembersOfTheWrongKind) {
    world.ExpectError("JSON member \"coin\" is a string, expected an integer; skipped");
    world.ExpectError("KorvexUser: a \"productIds\" entry is not a text; skipped");
    world.ExpectError("KorvexUser: \"gameData\" is not valid Base64; it loads as empty");
    // Good and bad members are mixed on purpose: each bad one falls back to its empty value, 0 or
    // "", while the load carries on with the others. In "productIds" the same holds per entry, so
    // "gem_pack" stays and 5 is dropped.
    backend.SetUserMember("coin", "many");
    backend.SetUserMember("exp", 12);
    backend.SetUserMember("tapJoy", Json{{"key", "tj-key"}});
    backend.SetUserMember("ironSource", Json{{"appId", "is-app"}, {"banner", "b"}});
    backend.SetUserMember("productIds", Json::array({"gem_pack", 5}));
    backend.SetUserMember("gameData", "%%not base64%%");
    LoginOnline();
    KorvexUser& user = User();
    EXPECT_EQ(user.Exp(), 12);
    EXPECT_EQ(user.Coin(), 0);
    EXPECT_EQ(user.GameData(), "");
    EXPECT_EQ(user.tapJoy->key, "tj-key");
    EXPECT_EQ(user.ironSource->ToString(), "banner = b,interstitial = ,reward = appId = is-app");
    EXPECT_EQ(user.ProductIds(), std::vector<std::string>{"gem_pack"});
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "\"coin\""));
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "not valid Base64"));
    world.log.Clear();
}

TEST_F(KorvexUserTest, AfterAFailedLoadNothingIsPushed) {
    world.ExpectError("KorvexUser: the user data is not a JSON object; nothing is loaded");
    LoginOnline();
    KorvexUser& user = User();
    int reloads = 0;
    user.onReLoadUser.AddListener([&] { ++reloads; });
    // An array is valid JSON but not a user object. The load returns false and raises no reload
    // event.
    EXPECT_FALSE(user.LoadUser(Json::array({1, 2})));
    EXPECT_EQ(reloads, 0);
    float start = qb::Time::TimeSinceStart();
    // The setter still works on the store after the failed load, but the push it would normally
    // lead to is held back with a warning. Running past 60 s shows that the push is not merely
    // late.
    user.SetCoin(9);
    RunGameTimeTo(start + 61);
    EXPECT_EQ(Pushes(), 1) << "only the first push, before the failed load";
    EXPECT_EQ(DataSave::GetInt("Coin", 0), 9) << "the store is still written";
    EXPECT_TRUE(world.log.Contains(LogLevel::Warning, "nothing is pushed"));
    world.log.Clear();
}

TEST_F(KorvexUserTest, TheOfflineRecordHasNoIdentityAndOneLogLine) {
    world.ExpectError("Error: Failed to connect to 127.0.0.1");
    world.ExpectError("GetConfig reviveCost: gameConfig is absent");
    GoOffline();
    // The coins are stored before the offline login so that the record has something to load: it
    // prints coin = 3 while the id and device fields stay empty.
    DataSave::SetInt("Coin", 3);
    Await(KorvexSupport::LoginAsync());
    EXPECT_EQ(User().ToString(),
              "User { id = , gamePackageId = , gameId = 0, deviceId = , adsId = , platform = Android, gameConfig = , "
              "locked = False, coin = 3, exp = 0, levelMapCurrent = 0, gameData = , tapJoy = , ironSource =  }");
    // With no game config at all the lookup gives int's zero value and logs an error. A key
    // missing from a present config gives the same 0 silently.
    EXPECT_EQ(User().GetConfig<int>("reviveCost"), 0);
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "gameConfig is absent"));
    world.log.Clear();
}

TEST_F(KorvexUserTest, ConfigLookups) {
    world.ExpectError("GetConfig name");
    backend.SetUserMember("gameConfig", Json{{"reviveCost", 5}, {"name", "abc"}, {"ratio", 0.5}, {"ads", true}});
    LoginOnline();
    KorvexUser& user = User();
    EXPECT_EQ(user.GetConfig<int>("reviveCost"), 5);
    EXPECT_EQ(user.GetConfig<double>("ratio"), 0.5);
    EXPECT_TRUE(user.GetConfig<bool>("ads"));
    EXPECT_EQ(user.GetConfig<int>("missing"), 0);
    // This count has to come before the next lookup: the absent key must have logged nothing,
    // while reading the text "abc" as an int logs one error and gives 0.
    EXPECT_EQ(world.log.Count(LogLevel::Error), 0);
    EXPECT_EQ(user.GetConfig<int>("name"), 0);
    EXPECT_EQ(world.log.Count(LogLevel::Error, "GetConfig name"), 1);
    // The four config values are of different kinds, so the map holds Json rather than one
    // concrete type.
    auto whole = user.ParseGameConfigToObject<std::map<std::string, Json>>();
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->size(), 4u);
    world.log.Clear();
}

}  // namespace
}  // namespace korvex::test

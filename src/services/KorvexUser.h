// KorvexUser: the services user record of the run: the backend's view of this device's user plus five
// progress values kept local-first in the encrypted store.
//
// Reach it through KorvexSupport::GetUser(): null before the first login, then the same object for the whole
// run (later logins and refreshes reload it in place, so listeners added once stay registered).
//
// Progress values: Coin, Exp, LevelMapCurrent, HightRecord, GameData. Each setter, in this order: sets the
// field, writes it to the encrypted store at once (keys "Coin", "Exp", "LevelMapCurrent", "HightRecord",
// "GameData"), schedules the automatic push (at most one waiting or running: 60 s of game time, then PUT
// "/api/v1/user" with the values current at that moment), then raises the matching change event. Setters do
// not compare with the old value.
// Money (diamonds), Win and Lose come from the backend only.
//
// Local-first: once the store holds any of the five keys, the store's values replace the backend's at every
// load. A store this program created and that has never been synced with a backend user gives way to a
// backend answer holding non-empty game data (so a reinstall does not lose the backend's progress).
// Main thread only. Every operation's awaitable completes on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/tasks/Task.h"
#include "services/KorvexEnums.h"
#include "services/KorvexEvent.h"
#include "services/KorvexResultRequest.h"

namespace korvex {

struct IronSourceKey {
    std::string banner;
    std::string interstitial;
    std::string reward;
    std::string appId;
    std::string ToString() const;  // "banner = ..,interstitial = ..,reward = ..appId = .."
};

struct TapJoyKey {
    std::string key;
    std::string ToString() const;  // "key = .."
};

struct FyberKey {
    std::string appId;
    std::string ToString() const;  // "key = .."
};

struct AdsMobKey {
    std::string bannerId;
    std::string interId;
    std::string rewardedId;
    std::string nativeId;
};

class KorvexUser {
public:
    using Json = nlohmann::ordered_json;

    // Made by the login only (KorvexLoginSupport): from the backend's "data" object (then pushed at once), or
    // offline from the store alone (no event, no push).
    static std::shared_ptr<KorvexUser> CreateFromData(const Json& data);
    static std::shared_ptr<KorvexUser> CreateOffline();
    KorvexUser(const KorvexUser&) = delete;
    KorvexUser& operator=(const KorvexUser&) = delete;
    ~KorvexUser();

    // ---- progress values (local-first; see the top of this file)
    int Coin() const { return _coin; }
    void SetCoin(int value);
    int Exp() const { return _exp; }
    void SetExp(int value);
    int LevelMapCurrent() const { return _levelMapCurrent; }
    void SetLevelMapCurrent(int value);
    int HightRecord() const { return _highRecord; }
    void SetHightRecord(int value);
    // The game's save text (the progress record's JSON), "" when there is none.
    const std::string& GameData() const { return _gameData; }
    void SetGameData(const std::string& value);

    // ---- backend values (read-only)
    int Money() const { return _money; }  // the diamond balance
    int Win() const { return _win; }
    int Lose() const { return _lose; }
    const std::vector<std::string>& ProductIds() const { return _productIds; }
    const std::string& Id() const { return _id; }

    // ---- identity, configuration and advert-network keys, as the backend last sent them
    std::string gamePackageId;
    std::int32_t gameId = 0;
    std::string deviceId;
    std::string adsId;
    Platform platform = Platform::Android;
    std::optional<Json> gameConfig;  // the game configuration object, or absent
    bool locked = false;
    std::optional<TapJoyKey> tapJoy;
    std::optional<FyberKey> fyber;
    std::optional<IronSourceKey> ironSource;
    std::optional<AdsMobKey> adMob;
    bool isRunAutoSave = false;  // an automatic push is waiting or running

    // ---- change events (listeners called in the order added, on the main thread)
    qb::Event<int> onChangeCoin{kKorvexEventRules};
    qb::Event<int> onChangeExp{kKorvexEventRules};
    qb::Event<int> onChangeLevelMapCurrent{kKorvexEventRules};
    qb::Event<int> onChangeHighRecord{kKorvexEventRules};
    qb::Event<const std::string&> onChangeGameData{kKorvexEventRules};
    qb::Event<int> onChangeMoney{
        kKorvexEventRules};                       // the new balance, after GetMoneyAsync and a successful UseMoneyAsync
    qb::Event<> onReLoadUser{kKorvexEventRules};  // at the end of every successful load from backend data

    // ---- operations
    qb::Task<KorvexResultRequest> AddCoinAsync(int coin);                        // Coin += coin; local only
    qb::Task<KorvexResultRequest> AddExpAsync(int exp);                          // Exp += exp; local only
    qb::Task<KorvexResultRequest> SetHighRecordAsync(int highRecord);            // HightRecord = highRecord; local
    qb::Task<KorvexResultRequest> SetLevelMapCurrentAsync(int levelMapCurrent);  // adds; local only
    // Spends diamonds: refused locally (no request, no code or message) when more than Money or negative;
    // else PUT "/api/v1/user/money" {"money": -money}; on success Money -= money and onChangeMoney.
    qb::Task<KorvexResultRequest> UseMoneyAsync(int money);
    // Reports a match result (PUT "/api/v1/user/win-lose"); no answer or an HTTP error counts as success.
    // May be called without awaiting it. Win and Lose do not change locally.
    qb::Task<KorvexResultRequest> SetWinLoseAsync(bool isWin);
    // Re-reads the balance (GET "/api/v1/user/money"); a refused or non-integer answer keeps the old one.
    qb::Task<KorvexResultRequest> GetMoneyAsync();
    qb::Task<KorvexResultRequest> SaveDataAsync(const std::string& data);  // GameData = data; success
    const std::string& GetData() const { return _gameData; }
    // Spends all diamonds, zeroes Coin, Exp, LevelMapCurrent and GameData, then pushes. Nothing calls it.
    qb::Task<void> ResetData();

    // gameConfig[key] converted to T, or T{} when absent; a failed conversion is logged and gives T{}.
    template <typename T>
    T GetConfig(const std::string& key) const;
    // The whole gameConfig converted to T (needs a from_json for T); logged and absent on failure.
    template <typename T>
    std::optional<T> ParseGameConfigToObject() const;

    // One line for the debug log ("User { id = ..., ... }").
    std::string ToString() const;

    // ---- for the login (KorvexLoginSupport)
    // Reads the backend's "data" object into the record, runs the local-first merge, raises onReLoadUser.
    // A member of the wrong kind is logged and skipped; returns false (and merges nothing) when `data` is not
    // an object.
    bool LoadUser(const Json& data);

    // ---- store bookkeeping (tests and the login)
    // The store key of the sync mark: "" while the store this program created has never been synced with a
    // backend user, the user's id once a push succeeded; absent in stores made before the mark existed.
    static constexpr const char* kSyncedUserKey = "SyncedUser";

private:
    KorvexUser() = default;
    std::weak_ptr<KorvexUser> self_;

    void AutoSave();
    qb::Task<void> AutoSaveRoutine(std::shared_ptr<KorvexUser> self);
    qb::Task<KorvexResultRequest> SaveAllAsync();
    qb::Task<KorvexResultRequest> AddCurrency(std::string currency, int amount);
    void LoadDataLocal(bool backendHasGameData);

    std::string _id;
    std::vector<std::string> _productIds;
    int _coin = 0;
    int _money = 0;
    int _exp = 0;
    int _win = 0;
    int _lose = 0;
    int _levelMapCurrent = 0;
    int _highRecord = 0;
    std::string _gameData;
    bool loadFailed_ = false;  // the last load from data failed: nothing is pushed
};

template <typename T>
T KorvexUser::GetConfig(const std::string& key) const {
    if (!gameConfig || !gameConfig->is_object()) {
        qb::Log::Error("GetConfig {0}: gameConfig is absent", key);
        return T{};
    }
    auto it = gameConfig->find(key);
    if (it == gameConfig->end()) return T{};
    try {
        return it->template get<T>();
    } catch (const std::exception& e) {
        qb::Log::Error("GetConfig {0}: {1}", key, e.what());
        return T{};
    }
}

template <typename T>
std::optional<T> KorvexUser::ParseGameConfigToObject() const {
    if (!gameConfig) {
        qb::Log::Error("ParseGameConfigToObject: gameConfig is absent");
        return std::nullopt;
    }
    try {
        return gameConfig->template get<T>();
    } catch (const std::exception& e) {
        qb::Log::Error("ParseGameConfigToObject: {0}", e.what());
        return std::nullopt;
    }
}

}  // namespace korvex

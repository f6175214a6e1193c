// The services user record: loads from backend data, the local-first merge, setters, pushes and money calls.
#include "services/KorvexUser.h"

#include <climits>
#include <exception>

#include "platform/crypto/Base64.h"
#include "platform/json/Json.h"
#include "platform/scene/Engine.h"
#include "platform/tasks/Tasks.h"
#include "services/DataSave.h"
#include "services/KorvexEnvelope.h"
#include "services/KorvexHttpSupport.h"

namespace korvex {

namespace {

// These strings name the values in the store. Renaming one makes LoadDataLocal miss progress saved
// under the old name. They are independent of the backend's member names: the store says
// "HightRecord" where the request body says "highRecord".
constexpr const char* kCoinKey = "Coin";
constexpr const char* kExpKey = "Exp";
constexpr const char* kLevelMapCurrentKey = "LevelMapCurrent";
constexpr const char* kHightRecordKey = "HightRecord";
constexpr const char* kGameDataKey = "GameData";
constexpr float kAutoSaveDelaySeconds = 60.0f;

// Adds in 64 bits, because overflowing a signed int is undefined, then clamps to the int range.
// For example 2147483647 + 5 gives 2147483652 in the wide type and returns 2147483647.
int SaturatedAdd(int a, int b) {
    long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

// An explicit JSON null counts the same as a missing member.
bool IsAbsent(const qb::Json& data, const char* name) {
    auto it = data.find(name);
    return it == data.end() || it->is_null();
}

// A member that is missing reads as `missing`; one of the wrong kind is logged by the reader and skipped.
void ReadText(const qb::Json& data, const char* name, std::string& field) {
    // The record is reloaded in place, so the two cases differ: an absent member wipes the earlier
    // value, while one of the wrong kind leaves it. ReadInt and ReadBool follow the same rule with
    // 0 and false.
    if (IsAbsent(data, name)) {
        field.clear();
        return;
    }
    if (auto value = qb::json::ReadString(data, name)) field = *value;
}

void ReadInt(const qb::Json& data, const char* name, int& field) {
    if (IsAbsent(data, name)) {
        field = 0;
        return;
    }
    if (auto value = qb::json::ReadInt(data, name)) field = *value;
}

void ReadBool(const qb::Json& data, const char* name, bool& field) {
    if (IsAbsent(data, name)) {
        field = false;
        return;
    }
    if (auto value = qb::json::ReadBool(data, name)) field = *value;
}

// A missing member becomes "", so a key set such as ironSource can be present while some of its
// texts are empty.
std::string MemberText(const qb::Json& object, const char* name) {
    return qb::json::ReadString(object, name).value_or("");
}

// The counterpart of ConvertFromBase64: SaveAllAsync encodes the game text with it and LoadUser
// decodes it. The text "{}" travels as "e30=".
std::string ConvertToBase64(const std::string& text) { return qb::Base64::Encode(text); }

// Standard Base64 to text; an invalid input gives "".
std::string ConvertFromBase64(const std::string& base64) {
    auto decoded = qb::Base64::Decode(base64);
    // Returning "" also makes LoadUser treat the backend as holding no game data, so a damaged
    // text cannot displace local progress in a never-synced store.
    if (!decoded) {
        qb::Log::Error("KorvexUser: \"gameData\" is not valid Base64; it loads as empty");
        return "";
    }
    return std::move(decoded).Value();
}

}  // namespace

std::string IronSourceKey::ToString() const {
    return "banner = " + banner + ",interstitial = " + interstitial + ",reward = " + reward + "appId = " + appId;
}

std::string TapJoyKey::ToString() const { return "key = " + key; }

std::string FyberKey::ToString() const { return "key = " + appId; }

KorvexUser::~KorvexUser() = default;

// Never returns null: when the load fails the caller still gets a record, holding its default
// values, and SaveAllAsync refuses to push it until a later LoadUser succeeds.
std::shared_ptr<KorvexUser> KorvexUser::CreateFromData(const Json& data) {
    std::shared_ptr<KorvexUser> user(new KorvexUser());
    // Must be set before anything below starts a coroutine, since the coroutines lock self_ to
    // keep the record alive. It is a weak pointer, so the record does not own itself.
    user->self_ = user;
    user->LoadUser(data);
    // The merged values go to the backend at once (not after a failed load).
    if (!user->loadFailed_) user->SaveAllAsync().Forget();
    return user;
}

std::shared_ptr<KorvexUser> KorvexUser::CreateOffline() {
    std::shared_ptr<KorvexUser> user(new KorvexUser());
    user->self_ = user;
    // False because there is no backend answer to prefer. In an empty store this writes the
    // default values and an empty sync mark, so a later login whose backend holds game data can
    // still replace them.
    user->LoadDataLocal(false);
    return user;
}

// ---- setters

void KorvexUser::SetCoin(int value) {
    // The value is stored as given, with no range check, so a negative one is kept. The event
    // comes last in all five setters, so a listener reading the property or the store already
    // finds the new value.
    _coin = value;
    DataSave::SetInt(kCoinKey, value);
    AutoSave();
    onChangeCoin.Invoke(_coin);
}

void KorvexUser::SetExp(int value) {
    _exp = value;
    DataSave::SetInt(kExpKey, value);
    AutoSave();
    onChangeExp.Invoke(_exp);
}

void KorvexUser::SetLevelMapCurrent(int value) {
    _levelMapCurrent = value;
    DataSave::SetInt(kLevelMapCurrentKey, value);
    AutoSave();
    onChangeLevelMapCurrent.Invoke(_levelMapCurrent);
}

void KorvexUser::SetHightRecord(int value) {
    // No maximum is taken: setting 50 after 80 stores 50. A caller that wants to keep the best
    // score has to compare first.
    _highRecord = value;
    DataSave::SetInt(kHightRecordKey, value);
    AutoSave();
    onChangeHighRecord.Invoke(_highRecord);
}

void KorvexUser::SetGameData(const std::string& value) {
    _gameData = value;
    DataSave::SetString(kGameDataKey, value);
    AutoSave();
    onChangeGameData.Invoke(_gameData);
}

// ---- automatic push

void KorvexUser::AutoSave() {
    // Later changes join the push already scheduled. With SetCoin at 0 s and SetExp at 10 s, one
    // push at about 60 s carries both.
    if (isRunAutoSave) return;
    std::shared_ptr<KorvexUser> self = self_.lock();
    if (!self) return;
    // The delay needs a running engine. The flag stays false here, so the next setter called with
    // an engine present schedules the push, and the value is already in the store meanwhile.
    if (!qb::Engine::CurrentOrNull()) {
        qb::Log::Warning("KorvexUser: no engine; the change reaches the backend with a later push");
        return;
    }
    // Set before the routine starts, so that nothing running during its start can schedule a
    // second one.
    isRunAutoSave = true;
    AutoSaveRoutine(std::move(self)).Forget();
}

qb::Task<void> KorvexUser::AutoSaveRoutine(std::shared_ptr<KorvexUser> self) {
    // Clears the flag however the routine ends, also when its frame is freed while it waits.
    struct ClearFlag {
        // A raw pointer is enough: the parameter self lives in the coroutine frame and is
        // destroyed after this local, so the record still exists when the destructor runs.
        KorvexUser* user;
        ~ClearFlag() { user->isRunAutoSave = false; }
    } clearFlag{self.get()};
    // Nobody awaits this routine, so exceptions end here in the log. A push that merely reports
    // failure is dropped without a retry; the values stay in the store and go out with the next
    // push.
    try {
        co_await qb::Tasks::Delay(kAutoSaveDelaySeconds);
        (void)co_await self->SaveAllAsync();
    } catch (const std::exception& e) {
        qb::Log::Error("KorvexUser: the automatic push failed: {0}", e.what());
    }
}

qb::Task<KorvexResultRequest> KorvexUser::SaveAllAsync() {
    // Holds the record across the await. The push started by CreateFromData is forgotten, so
    // without this the owner could release the record while the request is still running.
    std::shared_ptr<KorvexUser> keep = self_.lock();
    // After a failed load the fields may still be defaults, and pushing them would overwrite the
    // backend's good values with zeros.
    if (loadFailed_) {
        qb::Log::Warning("KorvexUser: the last load from the backend failed; nothing is pushed");
        co_return KorvexResultRequest::CreateResultFail("The user record was not loaded");
    }
    try {
        // The body holds just the five progress values. Money, win and lose are left out because
        // the backend owns them and they have their own requests.
        Json body = Json::object();
        body["coin"] = _coin;
        body["exp"] = _exp;
        body["levelMapCurrent"] = _levelMapCurrent;
        body["highRecord"] = _highRecord;
        body["gameData"] = ConvertToBase64(_gameData);
        WebRequest answer = co_await KorvexHttpSupport::SendRequest("/api/v1/user", "PUT", qb::json::Indented(body));
        // Failure is checked in three layers: the request itself, then an envelope that can be
        // read, then the backend's own verdict in the parsed result. AddCurrency and GetMoneyAsync
        // use the same order.
        if (!answer.IsSuccess()) co_return KorvexResultRequest::CreateResultFail(answer.error);
        auto envelope = KorvexEnvelope::Read(answer, "SaveAll");
        if (!envelope) co_return KorvexResultRequest::CreateResultFail(KorvexEnvelope::kInvalidAnswer);
        KorvexResultRequest result = KorvexResultRequest::Parse(*envelope);
        if (result.isSuccess) {
            // The store is now synced with this backend user: from here on its values win at every load.
            std::string synced = _id.empty() ? "synced" : _id;
            // LoadDataLocal only tests whether the mark is empty, so a user without an id gets the
            // text "synced"; writing "" would make the store look never synced. The comparison
            // spares a store write on each later push.
            if (DataSave::GetString(kSyncedUserKey) != synced) DataSave::SetString(kSyncedUserKey, synced);
        }
        co_return result;
    } catch (const std::exception& e) {
        qb::Log::Error("KorvexUser: the push failed: {0}", e.what());
        co_return KorvexResultRequest::CreateResultFail(e.what());
    }
}

// ---- loads

bool KorvexUser::LoadUser(const Json& data) {
    // The fields keep what they had, no event is raised, and loadFailed_ blocks pushes until a
    // later load gets an object.
    if (!data.is_object()) {
        qb::Log::Error("KorvexUser: the user data is not a JSON object; nothing is loaded");
        loadFailed_ = true;
        return false;
    }
    loadFailed_ = false;
    ReadText(data, "id", _id);
    ReadText(data, "gamePackageId", gamePackageId);
    ReadInt(data, "gameId", gameId);
    ReadText(data, "deviceId", deviceId);
    ReadText(data, "adsId", adsId);
    if (IsAbsent(data, "platform")) {
        platform = Platform::Android;
    } else if (auto code = qb::json::ReadInt(data, "platform")) {
        // The number is checked before the cast so that platform never holds a value outside the
        // enum. A code of 7 is logged and the earlier platform stays.
        if (*code == 0 || *code == 1)
            platform = static_cast<Platform>(*code);
        else
            qb::Log::Error("KorvexUser: \"platform\" {0} is not a platform; skipped", *code);
    }
    if (IsAbsent(data, "gameConfig")) {
        gameConfig.reset();
    } else if (const Json* config = qb::json::ReadObject(data, "gameConfig")) {
        gameConfig = *config;
    }
    ReadBool(data, "locked", locked);
    // Coin, exp, level, record and game data are provisional here, as LoadDataLocal may replace
    // them below. Money, win and lose stay as read.
    ReadInt(data, "coin", _coin);
    ReadInt(data, "money", _money);
    ReadInt(data, "exp", _exp);
    ReadInt(data, "levelMapCurrent", _levelMapCurrent);
    ReadInt(data, "win", _win);
    ReadInt(data, "lose", _lose);
    ReadInt(data, "highRecord", _highRecord);

    // The optional members leave their field as it was when missing.
    if (const Json* ids = qb::json::ReadArray(data, "productIds")) {
        // Cleared first, so a reload replaces the list and does not append to it. A bad entry
        // costs only itself: ["a", 3, "b"] loads as "a" and "b".
        _productIds.clear();
        for (const Json& id : *ids) {
            if (id.is_string())
                _productIds.push_back(id.get<std::string>());
            else
                qb::Log::Error("KorvexUser: a \"productIds\" entry is not a text; skipped");
        }
    }
    // Each key set is replaced as a whole: if a reload sends "ironSource" without "reward", the
    // earlier reward text becomes "".
    if (const Json* keys = qb::json::ReadObject(data, "ironSource")) {
        ironSource = IronSourceKey{MemberText(*keys, "banner"), MemberText(*keys, "interstitial"),
                                   MemberText(*keys, "reward"), MemberText(*keys, "appId")};
    }
    if (const Json* keys = qb::json::ReadObject(data, "tapJoy")) tapJoy = TapJoyKey{MemberText(*keys, "key")};
    if (const Json* keys = qb::json::ReadObject(data, "fyber")) fyber = FyberKey{MemberText(*keys, "appId")};
    if (const Json* keys = qb::json::ReadObject(data, "adMob")) {
        adMob = AdsMobKey{MemberText(*keys, "bannerId"), MemberText(*keys, "interId"), MemberText(*keys, "rewardedId"),
                          MemberText(*keys, "nativeId")};
    }

    bool backendHasGameData = false;
    if (IsAbsent(data, "gameData")) {
        _gameData.clear();
    } else if (auto encoded = qb::json::ReadString(data, "gameData")) {
        _gameData = ConvertFromBase64(*encoded);
        // Judged on the decoded text, so an empty or undecodable "gameData" does not count as
        // backend progress.
        backendHasGameData = !_gameData.empty();
    }

    // Runs after all fields are read, because it may write them to the store. The event follows
    // the merge so listeners see the final values; a load raises no onChange events, so a display
    // has to listen to onReLoadUser as well.
    LoadDataLocal(backendHasGameData);
    onReLoadUser.Invoke();
    return true;
}

void KorvexUser::LoadDataLocal(bool backendHasGameData) {
    // The presence of a key counts, not its value: a stored Coin of 0 is local progress too.
    const bool hasLocal = DataSave::HasKey(kCoinKey) || DataSave::HasKey(kExpKey) ||
                          DataSave::HasKey(kLevelMapCurrentKey) || DataSave::HasKey(kHightRecordKey) ||
                          DataSave::HasKey(kGameDataKey);
    std::optional<std::string> synced = DataSave::GetString(kSyncedUserKey);
    // An absent mark is not the same as an empty one: a store without the mark is not taken as
    // never synced, so its progress wins over the backend's.
    const bool neverSynced = synced && synced->empty();

    // Without local progress, or in a store of ours never synced while the backend holds progress, the
    // record's values are written to the store.
    if (!hasLocal || (neverSynced && backendHasGameData)) {
        if (hasLocal) qb::Log::Info("KorvexUser: this store was never synced; the backend's progress is taken");
        // Example: the store has Coin 10 and an empty mark, and the backend sends coin 300 with
        // game data. Then 300 is written over the 10, and the fields already hold the backend's
        // values.
        DataSave::SetString(kGameDataKey, _gameData);
        DataSave::SetInt(kHightRecordKey, _highRecord);
        DataSave::SetInt(kLevelMapCurrentKey, _levelMapCurrent);
        DataSave::SetInt(kExpKey, _exp);
        DataSave::SetInt(kCoinKey, _coin);
        // An existing mark is left alone, and the user's id is not written here: only a successful
        // push in SaveAllAsync marks the store as synced.
        if (!synced) DataSave::SetString(kSyncedUserKey, "");
        return;
    }
    // The five values are taken from the store as a set, without mixing in the backend's. If only
    // Coin is stored, as 120, and the backend sent exp 40, Exp becomes 0.
    _gameData = DataSave::GetString(kGameDataKey, "");
    _highRecord = DataSave::GetInt(kHightRecordKey, 0);
    _levelMapCurrent = DataSave::GetInt(kLevelMapCurrentKey, 0);
    _exp = DataSave::GetInt(kExpKey, 0);
    _coin = DataSave::GetInt(kCoinKey, 0);
}

// ---- operations

qb::Task<KorvexResultRequest> KorvexUser::AddCoinAsync(int coin) {
    try {
        // Success means that the value is set and stored locally; the backend gets it with a later
        // push. An exception on the way is turned into a failed result carrying its text.
        SetCoin(SaturatedAdd(_coin, coin));
        co_return KorvexResultRequest::CreateResultSuccess();
    } catch (const std::exception& e) {
        qb::Log::Error("{0}", e.what());
        co_return KorvexResultRequest::CreateResultFail(e.what());
    }
}

qb::Task<KorvexResultRequest> KorvexUser::AddExpAsync(int exp) {
    try {
        SetExp(SaturatedAdd(_exp, exp));
        co_return KorvexResultRequest::CreateResultSuccess();
    } catch (const std::exception& e) {
        qb::Log::Error("{0}", e.what());
        co_return KorvexResultRequest::CreateResultFail(e.what());
    }
}

qb::Task<KorvexResultRequest> KorvexUser::SetHighRecordAsync(int highRecord) {
    try {
        SetHightRecord(highRecord);
        co_return KorvexResultRequest::CreateResultSuccess();
    } catch (const std::exception& e) {
        qb::Log::Error("{0}", e.what());
        co_return KorvexResultRequest{};
    }
}

qb::Task<KorvexResultRequest> KorvexUser::SetLevelMapCurrentAsync(int levelMapCurrent) {
    try {
        // The argument is a step, not a target: at level 12, passing 1 gives 13, while passing 13
        // gives 25.
        SetLevelMapCurrent(SaturatedAdd(_levelMapCurrent, levelMapCurrent));
        co_return KorvexResultRequest::CreateResultSuccess();
    } catch (const std::exception& e) {
        qb::Log::Error("{0}", e.what());
        co_return KorvexResultRequest{};
    }
}

qb::Task<KorvexResultRequest> KorvexUser::SaveDataAsync(const std::string& data) {
    SetGameData(data);
    co_return KorvexResultRequest::CreateResultSuccess();
}

// The name is taken by value because the coroutine still uses it after the caller's string may be
// gone. This method only sends the request; updating the local field is left to the caller.
qb::Task<KorvexResultRequest> KorvexUser::AddCurrency(std::string currency, int amount) {
    std::shared_ptr<KorvexUser> keep = self_.lock();
    // Pairs the JSON member with its path segment, which differ for the last two.
    // AddCurrency("money", -30) sends {"money": -30} to "/api/v1/user/money".
    static constexpr std::pair<const char*, const char*> kPaths[] = {{"coin", "coin"},
                                                                     {"money", "money"},
                                                                     {"exp", "exp"},
                                                                     {"levelMapCurrent", "level-map-current"},
                                                                     {"highRecord", "high-record"}};
    const char* part = nullptr;
    for (const auto& [field, path] : kPaths) {
        if (currency == field) part = path;
    }
    // An unknown name ends here, before any request is built.
    if (!part) {
        qb::Log::Error("KorvexUser: no backend field \"{0}\"", currency);
        co_return KorvexResultRequest{};
    }
    Json body = Json::object();
    body[currency] = amount;
    WebRequest answer =
        co_await KorvexHttpSupport::SendRequest(std::string("/api/v1/user/") + part, "PUT", qb::json::Indented(body));
    if (!answer.IsSuccess()) co_return KorvexResultRequest::CreateResultFail(answer.error);
    auto envelope = KorvexEnvelope::Read(answer, "AddCurrency");
    if (!envelope) co_return KorvexResultRequest::CreateResultFail(KorvexEnvelope::kInvalidAnswer);
    co_return KorvexResultRequest::Parse(*envelope);
}

qb::Task<KorvexResultRequest> KorvexUser::UseMoneyAsync(int money) {
    std::shared_ptr<KorvexUser> keep = self_.lock();
    try {
        if (money > _money) {
            qb::Log::Error("Không đủ money");
            co_return KorvexResultRequest{};
        }
        // A negative amount passes the balance check above, and negating it would turn the spend
        // into a credit. An amount of 0 passes both checks and is still sent.
        if (money < 0) {
            qb::Log::Error("money không thể truyền số âm");
            co_return KorvexResultRequest{};
        }
        KorvexResultRequest result = co_await AddCurrency("money", -money);
        // The local balance follows the backend's yes: with 100 and a spend of 30, -30 is sent and
        // 70 remains on success, while a refusal leaves 100 and raises no event.
        if (result.isSuccess) {
            _money -= money;
            onChangeMoney.Invoke(_money);
        }
        co_return result;
    } catch (const std::exception& e) {
        qb::Log::Error("{0}", e.what());
        co_return KorvexResultRequest{};
    }
}

qb::Task<KorvexResultRequest> KorvexUser::SetWinLoseAsync(bool isWin) {
    std::shared_ptr<KorvexUser> keep = self_.lock();
    Json body = Json::object();
    body["result"] = isWin;
    WebRequest answer =
        co_await KorvexHttpSupport::SendRequest("/api/v1/user/win-lose", "PUT", qb::json::Indented(body));
    // The match result is not kept for a resend: no answer counts as success.
    if (!answer.IsSuccess()) co_return KorvexResultRequest::CreateResultSuccess();
    // Only a failed request is forgiven. An answer that arrives but cannot be read, or that the
    // backend refuses, is still reported as a failure.
    auto envelope = KorvexEnvelope::Read(answer, "SetWinLose");
    if (!envelope) co_return KorvexResultRequest::CreateResultFail(KorvexEnvelope::kInvalidAnswer);
    co_return KorvexResultRequest::Parse(*envelope);
}

qb::Task<KorvexResultRequest> KorvexUser::GetMoneyAsync() {
    std::shared_ptr<KorvexUser> keep = self_.lock();
    WebRequest answer = co_await KorvexHttpSupport::SendRequest("/api/v1/user/money", "GET", "");
    if (!answer.IsSuccess()) co_return KorvexResultRequest::CreateResultFail(answer.error);
    auto envelope = KorvexEnvelope::Read(answer, "GetMoney");
    if (!envelope) co_return KorvexResultRequest::CreateResultFail(KorvexEnvelope::kInvalidAnswer);
    KorvexResultRequest result = KorvexResultRequest::Parse(*envelope);
    if (!result.isSuccess) {
        qb::Log::Error("KorvexUser: the balance read was refused; the balance stays {0}", _money);
        co_return result;
    }
    // The balance is the envelope's "data" member itself, a bare integer and not an object.
    auto balance = qb::json::ReadInt(*envelope, "data");
    if (!balance) {
        qb::Log::Error("KorvexUser: the balance read holds no integer; the balance stays {0}", _money);
        co_return KorvexResultRequest::CreateResultFail(KorvexEnvelope::kInvalidAnswer);
    }
    _money = *balance;
    // Raised after each successful read, even when the balance has not changed.
    onChangeMoney.Invoke(_money);
    co_return result;
}

qb::Task<void> KorvexUser::ResetData() {
    // Several awaits follow, and the fields are used between them, so the record is held until the
    // end.
    std::shared_ptr<KorvexUser> keep = self_.lock();
    (void)co_await UseMoneyAsync(_money);
    // Reached whatever the spend returned, so a refused spend leaves Money as it was while the
    // progress is still cleared. The setters also schedule the delayed push; the direct one at the
    // end sends the zeros without that wait.
    SetCoin(0);
    SetExp(0);
    SetLevelMapCurrent(0);
    SetGameData("");
    (void)co_await SaveAllAsync();
}

std::string KorvexUser::ToString() const {
    std::string text = "User { id = " + _id + ", gamePackageId = " + gamePackageId + ", ";
    text += qb::Format("gameId = {0}, ", gameId);
    text += "deviceId = " + deviceId + ", adsId = " + adsId + ", ";
    text += qb::Format("platform = {0}, ", platform);
    // Absent optional members print as empty text. Money, win, lose, the high record and the
    // product ids are not part of this line.
    text += qb::Format("gameConfig = {0}, ", gameConfig ? qb::json::Compact(*gameConfig) : std::string());
    text += qb::Format("locked = {0}, ", locked);
    text += qb::Format("coin = {0}, ", _coin);
    text += qb::Format("exp = {0}, ", _exp);
    text += qb::Format("levelMapCurrent = {0}, ", _levelMapCurrent);
    text += qb::Format("gameData = {0}, ", _gameData);
    text += qb::Format("tapJoy = {0}, ", tapJoy ? tapJoy->ToString() : std::string());
    text += qb::Format("ironSource = {0} ", ironSource ? ironSource->ToString() : std::string());
    text += "}";
    return text;
}

}  // namespace korvex

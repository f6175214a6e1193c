// The offline backend's handlers, one per path, over the encrypted store.
#include "services/FakeServer.h"

#include <cstdint>

#include "platform/base/Format.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "services/DataSave.h"
#include "services/KorvexConfig.h"
#include "services/KorvexEnums.h"

namespace korvex {

namespace {

// Sent as both "_id" and "id" in the login answer, so the two agree.
constexpr const char* kOfflineUserId = "97df76b9d83ff2500cc41adc";

// The caller gets an object in either case, so handlers read members without checking the body
// first; a missing member then falls to each handler's own default.
qb::Json ReadBody(std::string_view json) {
    auto parsed = qb::json::ParseObject(json);
    if (!parsed) {
        qb::Log::Error("FakeServer: the request body is not a JSON object: {0}", parsed.ErrorMessage());
        return qb::Json::object();
    }
    return std::move(parsed).Value();
}

// Keeps the member in the answer as an explicit JSON null when the request has no such text,
// rather than leaving it out.
qb::Json TextOrNull(const qb::Json& body, std::string_view name) {
    auto text = qb::json::ReadString(body, name);
    return text ? qb::Json(*text) : qb::Json(nullptr);
}

// The setting is text but is sent as a nested object, so it has to be parsed here. An empty
// setting gives an empty object without a log line; a malformed one gives the same object and an
// error.
qb::Json GameConfigSetting() {
    const std::string& text = KorvexConfig::Instance().gameConfig;
    if (text.empty()) return qb::Json::object();
    auto parsed = qb::json::ParseObject(text);
    if (!parsed) {
        qb::Log::Error("FakeServer: the gameConfig setting is not a JSON object; {{}} is sent");
        return qb::Json::object();
    }
    return std::move(parsed).Value();
}

// The login answer, from the request's identity and the stored offline state.
std::string LoginAnswer(const qb::Json& request) {
    qb::Json data = qb::Json::object();
    data["accessToken"] = KorvexConfig::Instance().fakeServerToken;
    data["timeExpired"] = "2027-04-28T09:31:01.003Z";
    data["gamePackageId"] = TextOrNull(request, "gamePackageId");
    data["gameId"] = 0;
    data["deviceId"] = TextOrNull(request, "deviceId");
    data["adsId"] = TextOrNull(request, "adsId");
    data["platform"] = qb::json::ReadInt(request, "platform").value_or(0);
    data["gameConfig"] = GameConfigSetting();
    data["locked"] = false;
    data["coin"] = DataSave::GetInt("__coin", 0);
    data["money"] = DataSave::GetInt("__money", 0);
    data["exp"] = DataSave::GetInt("__exp", 0);
    data["levelMapCurrent"] = DataSave::GetInt("__levelMapCurrent", 0);
    auto gameData = DataSave::GetString("__gameData");
    data["gameData"] = gameData ? qb::Json(*gameData) : qb::Json(nullptr);
    data["win"] = DataSave::GetInt("__win", 0);
    data["lose"] = DataSave::GetInt("__lose", 0);
    data["_id"] = kOfflineUserId;
    data["createdAt"] = "2024-08-01T09:31:00.922Z";
    data["lastLogin"] = "2024-08-01T09:31:01.003Z";
    data["__v"] = 0;
    data["id"] = kOfflineUserId;
    if (KorvexConfig::Instance().isFakeServerAds) {
        data["ironSource"] = {{"banner", FakeServer::kAdsBannerKey},
                              {"interstitial", FakeServer::kAdsInterstitialKey},
                              {"reward", FakeServer::kAdsRewardKey},
                              {"appId", FakeServer::kAdsAppId}};
        data["tapJoy"] = {{"key", FakeServer::kTapjoyKey}};
        data["fyber"] = {{"appId", FakeServer::kFyberAppId}};
    }

    qb::Json response = qb::Json::object();
    response["data"] = std::move(data);
    response["isSuccess"] = true;
    response["statusCode"] = 200;
    response["success"] = {{"code", "LOGIN_SUCCESS"}, {"message", "Login success "}};
    return qb::json::Compact(response);
}

}  // namespace

FakeServer& FakeServer::Instance() {
    // Created on first use. It has no fields; whatever must last between calls lives in DataSave.
    static FakeServer instance;
    return instance;
}

std::optional<std::string> FakeServer::GetFakeUrl(std::string_view url, std::string_view json) {
    if (url == "/api/v1/user/login") return Login(json);
    if (url == "/api/v1/user/info") return UserInfo(json);
    if (url == "/api/v1/user") return SetAll(json);
    if (url == "/api/v1/user/sync") return SetData(json);
    if (url == "/api/v1/user/coin") return AddCoin(json);
    if (url == "/api/v1/user/exp") return AddExp(json);
    if (url == "/api/v1/user/level-map-current") return SetLevelCurMap(json);
    if (url == "/api/v1/user/win-lose") return SetWinLose(json);
    if (url == "/api/v1/user/money") return AddMoney(json);
    if (url == "/api/v1/user/reward") return GetRewar(json);
    if (url == "/api/v1/user/reward/received") return Received(json);
    if (url == "/api/v1/user/type-ads" && KorvexConfig::Instance().isFakeServerAds) return TypeAds(json);
    return std::nullopt;
}

std::string FakeServer::Login(std::string_view json) { return LoginAnswer(ReadBody(json)); }

// Ignores the body and makes up a request of its own, so LoginAnswer can return the same user
// record as a login, with the same stored counters.
std::string FakeServer::UserInfo(std::string_view) {
    qb::Json request = qb::Json::object();
    request["adsId"] = "4pstji";
    request["gamePackageId"] = KorvexConfig::Instance().gamePackageId;
    request["deviceId"] = qb::Device::UniqueIdentifier();
    request["platform"] = 0;
    return LoginAnswer(request);
}

// Overwrites rather than adds: a body without "coin" sets the stored coins to 0, and the same
// holds for "exp" and "levelMapCurrent". Only "gameData" is left alone when absent. Money, wins
// and losses are not touched. Each set rewrites the store by itself, so this is up to four writes.
std::string FakeServer::SetAll(std::string_view json) {
    qb::Json body = ReadBody(json);
    DataSave::SetInt("__coin", qb::json::ReadInt(body, "coin").value_or(0));
    DataSave::SetInt("__exp", qb::json::ReadInt(body, "exp").value_or(0));
    DataSave::SetInt("__levelMapCurrent", qb::json::ReadInt(body, "levelMapCurrent").value_or(0));
    if (auto gameData = qb::json::ReadString(body, "gameData")) DataSave::SetString("__gameData", *gameData);
    return Answer(qb::Json::object(), "UPDATE_SUCCESS", "Update success.");
}

// Takes only "gameData" from the body; counters sent along with it are ignored. Without that text
// nothing is stored, yet the answer is still a success.
std::string FakeServer::SetData(std::string_view json) {
    qb::Json body = ReadBody(json);
    if (auto gameData = qb::json::ReadString(body, "gameData")) DataSave::SetString("__gameData", *gameData);
    return Answer(qb::Json::object(), "UPDATE_SUCCESS", "Update success.");
}

// The body's "coin" is a change, not a balance: with 10 stored, 5 gives 15 and -3 gives 7. The
// answer carries the new total.
std::string FakeServer::AddCoin(std::string_view json) {
    int coin = AddStored("__coin", qb::json::ReadInt(ReadBody(json), "coin").value_or(0));
    return Answer({{"coin", coin}}, "UPDATE_SUCCESS", "Update success.");
}

std::string FakeServer::AddExp(std::string_view json) {
    int exp = AddStored("__exp", qb::json::ReadInt(ReadBody(json), "exp").value_or(0));
    return Answer({{"exp", exp}}, "UPDATE_SUCCESS", "Update success.");
}

// Adds to the stored level, despite the name: with 4 stored, a body of 1 gives 5. SetAll is the
// handler that stores a level as given.
std::string FakeServer::SetLevelCurMap(std::string_view json) {
    int level = AddStored("__levelMapCurrent", qb::json::ReadInt(ReadBody(json), "levelMapCurrent").value_or(0));
    return Answer({{"levelMapCurrent", level}}, "UPDATE_SUCCESS", "Update success.");
}

std::string FakeServer::SetWinLose(std::string_view json) {
    bool isWin = qb::json::ReadBool(ReadBody(json), "result").value_or(false);
    AddStored(isWin ? "__win" : "__lose", 1);
    return Answer({{"win", DataSave::GetInt("__win", 0)}, {"lose", DataSave::GetInt("__lose", 0)}}, "UPDATE_SUCCESS",
                  "Update success.");
}

std::string FakeServer::AddMoney(std::string_view json) {
    // The balance read (GET) comes without a body; a spend carries {"money": -amount}.
    if (KorvexConfig::Instance().isFakeServerAds && !json.empty()) {
        auto delta = qb::json::ReadInt(ReadBody(json), "money");
        if (delta) {
            long long balance = static_cast<long long>(DataSave::GetInt("__money", 0)) + *delta;
            if (balance < 0) return Refusal(400, "NOT_ENOUGH_MONEY", "Not enough money.");
            return Answer({{"money", AddStored("__money", *delta)}}, "UPDATE_SUCCESS", "Update success.");
        }
    }
    // The balance as the bare integer the client reads; without the advert side the spend changes nothing.
    return Answer(qb::Json(DataSave::GetInt("__money", 0)), "UPDATE_SUCCESS", "Update success.");
}

std::string FakeServer::GetRewar(std::string_view) {
    qb::Json data = qb::Json::object();
    if (!KorvexConfig::Instance().isFakeServerAds) {
        data["amount"] = 1;
        data["isSuccess"] = true;
        data["user"] = "54f0ededc017ac589b1d203d";
        data["id"] = "54bf8d8c6f274b95c746ec38";
        return Answer(std::move(data), "GET_SUCCESS", "Get data success.");
    }
    if (rewards_.empty()) return Refusal(404, "REWARD_NOT_FOUND", "Reward not found.");
    RecordedReward reward = std::move(rewards_.front());
    rewards_.erase(rewards_.begin());
    if (reward.typeAds == static_cast<int>(RewardAdsPosition::Shop)) AddStored("__money", reward.amount);
    data["amount"] = reward.amount;
    data["isSuccess"] = true;
    data["user"] = kOfflineUserId;
    data["id"] = reward.id;
    return Answer(std::move(data), "GET_SUCCESS", "Get data success.");
}

std::string FakeServer::TypeAds(std::string_view json) {
    typeAds_ = qb::json::ReadInt(ReadBody(json), "typeAds").value_or(0);
    // A reward recorded before this report belongs to an earlier show.
    rewards_.clear();
    return Answer(qb::Json::object(), "UPDATE_SUCCESS", "Update success.");
}

std::string FakeServer::RecordReward(int amount) {
    RecordedReward reward;
    reward.id = qb::Format("5f00000000000000{0:00000000}", ++rewardSerial_);
    reward.amount = amount < 0 ? 0 : amount;
    reward.typeAds = typeAds_;
    rewards_.push_back(reward);
    return reward.id;
}

int FakeServer::CreditOffer(int amount) {
    if (!KorvexConfig::Instance().isFakeServerAds) {
        qb::Log::Info("FakeServer: an offer-wall offer was completed, but the advert side is off; nothing is credited");
        return DataSave::GetInt("__money", 0);
    }
    return AddStored("__money", amount < 0 ? 0 : amount);
}

void FakeServer::ResetAdverts() {
    rewards_.clear();
    typeAds_ = 0;
}

// Both numbers are constants, not the stored "__coin" and "__money", and nothing is credited to
// the store.
std::string FakeServer::Received(std::string_view) {
    return Answer({{"coin", 1}, {"money", 701}}, "UPDATE_SUCCESS", "Update success.");
}

int FakeServer::AddStored(const char* key, int amount) {
    // Saturate rather than overflow a stored count.
    long long sum = static_cast<long long>(DataSave::GetInt(key, 0)) + amount;
    // The sum is taken in 64 bits, where two ints cannot overflow, and then clamped: 2147483600 +
    // 100 is stored as 2147483647 instead of wrapping to a negative count.
    if (sum > INT32_MAX) sum = INT32_MAX;
    if (sum < INT32_MIN) sum = INT32_MIN;
    DataSave::SetInt(key, static_cast<int>(sum));
    // Read back so that the answer shows what the store now holds, after clamping.
    return DataSave::GetInt(key, 0);
}

std::string FakeServer::Refusal(int statusCode, const char* code, const char* message) {
    qb::Json response = qb::Json::object();
    response["data"] = qb::Json::object();
    response["isSuccess"] = false;
    response["statusCode"] = statusCode;
    response["success"] = {{"code", code}, {"message", message}};
    return qb::json::Indented(response);
}

// Wraps `data` in the success envelope; the handlers have no failure form. `data` may be an object
// or, as AddMoney sends it, a bare number.
std::string FakeServer::Answer(qb::Json data, const char* code, const char* message) {
    qb::Json response = qb::Json::object();
    response["data"] = std::move(data);
    response["isSuccess"] = true;
    response["statusCode"] = 200;
    response["success"] = {{"code", code}, {"message", message}};
    return qb::json::Indented(response);
}

}  // namespace korvex

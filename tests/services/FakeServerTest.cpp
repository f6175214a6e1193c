// The offline backend: every path it answers, its state in the encrypted store, and delivery through the
// HTTP client one frame after the call.
#include <gtest/gtest.h>

#include "ScriptedAdsProvider.h"
#include "ServicesTest.h"
#include "platform/json/Json.h"
#include "platform/scene/GameObject.h"
#include "platform/vendors/Analytics.h"
#include "services/DataSave.h"
#include "services/FakeServer.h"
#include "services/KorvexHttpSupport.h"
#include "services/KorvexLoginSupport.h"
#include "services/KorvexSupport.h"

namespace korvex::test {
namespace {

using qb::Json;
using qb::LogLevel;

// Runs each test with the offline backend switched on, because Configure(true) is called in the
// constructor before the test body. Call asks FakeServer directly and so gets its answer at once;
// the last test goes through the HTTP client instead and has to step a frame.
class FakeServerTest : public ServicesTest {
protected:
    FakeServerTest() { Configure(true); }

    // Checks the envelope that the served paths share and returns it. The expectations do not stop
    // the test, so a missing answer becomes "" and a failed parse becomes an empty object; its
    // members then read as null and fail the two comparisons instead of crashing.
    Json Call(const char* path, const std::string& body = "{}") {
        auto text = FakeServer::Instance().GetFakeUrl(path, body);
        EXPECT_TRUE(text.has_value()) << path;
        auto parsed = qb::json::ParseObject(text.value_or(""));
        EXPECT_TRUE(parsed.Ok()) << path;
        Json envelope = parsed.Ok() ? parsed.Value() : Json::object();
        EXPECT_EQ(envelope["isSuccess"], true);
        EXPECT_EQ(envelope["statusCode"], 200);
        return envelope;
    }
};

TEST_F(FakeServerTest, FreshInstallLoginAnswer) {
    std::string text = *FakeServer::Instance().GetFakeUrl(
        "/api/v1/user/login",
        R"({"adsId": null, "gamePackageId": "com.quorble.test", "deviceId": "dev-1", "platform": 0, "ironSource": true})");
    EXPECT_EQ(text.find('\n'), std::string::npos) << "the login answer is compact";
    Json envelope = Json::parse(text);
    std::vector<std::string> order;
    for (auto& [name, value] : envelope.items()) order.push_back(name);
    EXPECT_EQ(order, (std::vector<std::string>{"data", "isSuccess", "statusCode", "success"}));
    EXPECT_EQ(envelope["success"], Json({{"code", "LOGIN_SUCCESS"}, {"message", "Login success "}}));

    const Json& data = envelope["data"];
    std::vector<std::string> members;
    for (auto& [name, value] : data.items()) members.push_back(name);
    EXPECT_EQ(members,
              (std::vector<std::string>{"accessToken", "timeExpired", "gamePackageId",   "gameId",    "deviceId",
                                        "adsId",       "platform",    "gameConfig",      "locked",    "coin",
                                        "money",       "exp",         "levelMapCurrent", "gameData",  "win",
                                        "lose",        "_id",         "createdAt",       "lastLogin", "__v",
                                        "id"}));
    EXPECT_EQ(data["accessToken"], config.fakeServerToken);
    EXPECT_EQ(data["timeExpired"], "2027-04-28T09:31:01.003Z");
    EXPECT_EQ(data["gamePackageId"], "com.quorble.test");
    EXPECT_EQ(data["deviceId"], "dev-1");
    EXPECT_TRUE(data["adsId"].is_null());
    EXPECT_EQ(data["gameConfig"], Json({{"reviveCost", 5}}));
    for (const char* zero : {"gameId", "platform", "coin", "money", "exp", "levelMapCurrent", "win", "lose", "__v"}) {
        EXPECT_EQ(data[zero], 0) << zero;
    }
    EXPECT_TRUE(data["gameData"].is_null());
    EXPECT_EQ(data["locked"], false);
    EXPECT_EQ(data["_id"], "97df76b9d83ff2500cc41adc");
    EXPECT_EQ(data["id"], "97df76b9d83ff2500cc41adc");
    EXPECT_EQ(data["createdAt"], "2024-08-01T09:31:00.922Z");
    EXPECT_EQ(data["lastLogin"], "2024-08-01T09:31:01.003Z");
}

TEST_F(FakeServerTest, EmptyOrBrokenGameConfigSettingGivesAnEmptyObject) {
    world.ExpectError("FakeServer: the gameConfig setting is not a JSON object; {} is sent");
    for (const char* setting : {"", "not json", "[1]"}) {
        SCOPED_TRACE(setting);
        config.gameConfig = setting;
        KorvexConfig::SetInstance(config);
        EXPECT_EQ(Call("/api/v1/user/login")["data"]["gameConfig"], Json::object());
    }
    EXPECT_EQ(world.log.Count(LogLevel::Error, "gameConfig setting is not a JSON object"), 2);
}

TEST_F(FakeServerTest, AddingPathsAccumulateInTheStore) {
    // The body's number is an amount to add and the answer carries the new total: 0 + 5 = 5, then
    // 5 + 5 = 10.
    EXPECT_EQ(Call("/api/v1/user/coin", R"({"coin": 5})")["data"], Json({{"coin", 5}}));
    EXPECT_EQ(Call("/api/v1/user/coin", R"({"coin": 5})")["data"], Json({{"coin", 10}}));
    // The totals are kept under names beginning with two underscores, which keeps them apart from
    // keys such as "Coin" in the same store.
    EXPECT_EQ(DataSave::GetInt("__coin", 0), 10);
    EXPECT_EQ(Call("/api/v1/user/exp", R"({"exp": 7})")["data"], Json({{"exp", 7}}));
    EXPECT_EQ(Call("/api/v1/user/level-map-current", R"({"levelMapCurrent": 2})")["data"],
              Json({{"levelMapCurrent", 2}}));
    // The level is added too, although the member's name reads like a position: 2 + 1 = 3.
    EXPECT_EQ(Call("/api/v1/user/level-map-current", R"({"levelMapCurrent": 1})")["data"],
              Json({{"levelMapCurrent", 3}}));
    Json winLose = Call("/api/v1/user/win-lose", R"({"result": false})");
    // A false result raises lose and a true one raises win. winLose is a copy of the first answer,
    // so the second call does not change it.
    EXPECT_EQ(winLose["data"], Json({{"win", 0}, {"lose", 1}}));
    EXPECT_EQ(Call("/api/v1/user/win-lose", R"({"result": true})")["data"], Json({{"win", 1}, {"lose", 1}}));
    EXPECT_EQ(winLose["success"], Json({{"code", "UPDATE_SUCCESS"}, {"message", "Update success."}}));
    // The other answers are indented.
    EXPECT_NE(FakeServer::Instance().GetFakeUrl("/api/v1/user/exp", "{}")->find('\n'), std::string::npos);
}

TEST_F(FakeServerTest, WholeRecordUpdateComesBackAtTheNextLogin) {
    // The answer's data is not looked at here; the proof that the values were stored is the login
    // that follows, which has to rebuild them from the store.
    Call("/api/v1/user",
         R"({"coin": 12, "exp": 30, "levelMapCurrent": 4, "highRecord": 9, "gameData": "eyJsZXZlbCI6NH0="})");
    Json data = Call("/api/v1/user/login")["data"];
    EXPECT_EQ(data["coin"], 12);
    EXPECT_EQ(data["exp"], 30);
    EXPECT_EQ(data["levelMapCurrent"], 4);
    EXPECT_EQ(data["gameData"], "eyJsZXZlbCI6NH0=");
    EXPECT_FALSE(data.contains("highRecord")) << "the offline backend keeps no high record";

    // A sync body carries just gameData, and its text replaces the one from the whole-record
    // update.
    Call("/api/v1/user/sync", R"({"gameData": "YWI="})");
    EXPECT_EQ(Call("/api/v1/user/info")["data"]["gameData"], "YWI=");
    EXPECT_EQ(Call("/api/v1/user/info")["data"]["adsId"], "4pstji");
    // The user record's own keys are never touched.
    EXPECT_FALSE(DataSave::GetString("Coin").has_value());
}

TEST_F(FakeServerTest, BalanceIsTheBareIntegerAndTheSpendChangesNothing) {
    // The balance is put straight into the store, so the answers can be compared with a known
    // number.
    DataSave::SetInt("__money", 33);
    // Here data is the number itself, not an object such as {"money": 33}, and an empty body is
    // accepted.
    EXPECT_EQ(Call("/api/v1/user/money", "")["data"], 33);
    // Applying the -5 would give 28. Both the answer and the stored value stay at 33.
    EXPECT_EQ(Call("/api/v1/user/money", R"({"money": -5})")["data"], 33);
    EXPECT_EQ(DataSave::GetInt("__money", 0), 33);
}

TEST_F(FakeServerTest, RewardPathsAndUnservedPaths) {
    Json reward = Call("/api/v1/user/reward", "");
    EXPECT_EQ(reward["data"], Json({{"amount", 1},
                                    {"isSuccess", true},
                                    {"user", "54f0ededc017ac589b1d203d"},
                                    {"id", "54bf8d8c6f274b95c746ec38"}}));
    EXPECT_EQ(reward["success"]["code"], "GET_SUCCESS");
    EXPECT_EQ(Call("/api/v1/user/reward/received", R"({"rewardId": "x"})")["data"],
              Json({{"coin", 1}, {"money", 701}}));
    for (const char* path : {"/api/v1/user/type-ads", "/api/v1/user/tapjoy-click", "/api/v1/user/fyber-click",
                             "/api/v1/user/high-record", "/api/v1/user/Login", "/api/v1/user/login?x=1"}) {
        EXPECT_FALSE(FakeServer::Instance().GetFakeUrl(path, "{}").has_value()) << path;
    }
}

TEST_F(FakeServerTest, ABodyThatIsNotAnObjectReadsAsEmpty) {
    world.ExpectError("FakeServer: the request body is not a JSON object");
    world.ExpectError("JSON member \"coin\" is a string, expected an integer; skipped");
    EXPECT_EQ(Call("/api/v1/user/coin", "garbage")["data"], Json({{"coin", 0}}));
    EXPECT_EQ(Call("/api/v1/user/coin", R"({"coin": "5"})")["data"], Json({{"coin", 0}}));
    EXPECT_EQ(world.log.Count(LogLevel::Error, "FakeServer: the request body is not a JSON object"), 1);
    EXPECT_EQ(world.log.Count(LogLevel::Error, "\"coin\""), 1);
}

TEST_F(FakeServerTest, TheClientDeliversTheAnswerOneFrameLaterWithoutTheNetwork) {
    qb::Task<WebRequest> task = KorvexHttpSupport::SendRequest("/api/v1/user/coin", "PUT", R"({"coin": 2})");
    // The answer is made locally, yet the task must not be finished on return; callers see the
    // same asynchronous order as with a real request.
    EXPECT_FALSE(task.IsCompleted());
    world.Step();
    ASSERT_TRUE(task.IsCompleted());
    WebRequest answer = task.Result();
    EXPECT_EQ(answer.result, WebResult::Success);
    EXPECT_EQ(Json::parse(*answer.text)["data"]["coin"], 2);

    // An unserved path ends in Success with no text, so a caller has to test the text as well as
    // the result before parsing it.
    qb::Task<WebRequest> unserved = KorvexHttpSupport::SendRequest("/api/v1/user/type-ads", "PUT", "{}");
    world.Step();
    ASSERT_TRUE(unserved.IsCompleted());
    WebRequest none = unserved.Result();
    EXPECT_EQ(none.result, WebResult::Success);
    EXPECT_FALSE(none.text.has_value());
    EXPECT_TRUE(qb::Analytics::Events().empty()) << "no Network event offline";
    // The loopback backend is there but received nothing, which shows that neither request left
    // the process.
    EXPECT_EQ(backend.Requests().size(), 0u);
}

TEST_F(FakeServerTest, TheAdvertSideFollowsItsSetting) {
    for (bool adverts : {false, true}) {
        SCOPED_TRACE(adverts ? "advert side on" : "advert side off");
        config.isFakeServerAds = adverts;
        KorvexConfig::SetInstance(config);
        DataSave::SetInt("__money", 33);

        auto report = FakeServer::Instance().GetFakeUrl("/api/v1/user/type-ads", R"({"typeAds": 1})");
        EXPECT_EQ(report.has_value(), adverts) << "the placement report is answered";
        if (report) {
            EXPECT_EQ(Json::parse(*report)["data"], Json::object());
            EXPECT_EQ(Json::parse(*report)["success"]["code"], "UPDATE_SUCCESS");
        }
        EXPECT_EQ(Json::parse(*FakeServer::Instance().GetFakeUrl("/api/v1/user/reward", ""))["isSuccess"], !adverts)
            << "with nothing recorded only the plain backend confirms";
        Json spend = Json::parse(*FakeServer::Instance().GetFakeUrl("/api/v1/user/money", R"({"money": -5})"));
        EXPECT_EQ(spend["isSuccess"], true);
        EXPECT_EQ(DataSave::GetInt("__money", 0), adverts ? 28 : 33);
        EXPECT_EQ(Call("/api/v1/user/money", "")["data"], adverts ? 28 : 33) << "the balance read stays a bare integer";
        Json login = Call("/api/v1/user/login")["data"];
        EXPECT_EQ(login.contains("ironSource"), adverts);
        EXPECT_EQ(Call("/api/v1/user/info")["data"].contains("ironSource"), adverts);
    }
}

TEST_F(FakeServerTest, OnlyARecordedRewardIsConfirmedAndOnlyOnce) {
    config.isFakeServerAds = true;
    KorvexConfig::SetInstance(config);
    auto check = [] { return Json::parse(*FakeServer::Instance().GetFakeUrl("/api/v1/user/reward", "")); };

    Call("/api/v1/user/type-ads", R"({"typeAds": 1})");
    Json none = check();
    EXPECT_EQ(none["isSuccess"], false);
    EXPECT_EQ(none["success"], Json({{"code", "REWARD_NOT_FOUND"}, {"message", "Reward not found."}}));

    std::string id = FakeServer::Instance().RecordReward(30);
    Json confirmed = check();
    EXPECT_EQ(confirmed["isSuccess"], true);
    EXPECT_EQ(confirmed["data"],
              Json({{"amount", 30}, {"isSuccess", true}, {"user", "97df76b9d83ff2500cc41adc"}, {"id", id}}));
    EXPECT_EQ(confirmed["success"]["code"], "GET_SUCCESS");
    EXPECT_EQ(DataSave::GetInt("__money", 0), 30) << "a Shop reward credits the money";
    EXPECT_EQ(check()["isSuccess"], false) << "consumed by its confirmation";
    EXPECT_EQ(DataSave::GetInt("__money", 0), 30);

    // A Normal placement pays no money; a reward recorded before a report belongs to an earlier show.
    Call("/api/v1/user/type-ads", R"({"typeAds": 0})");
    std::string normal = FakeServer::Instance().RecordReward(5);
    EXPECT_NE(normal, id);
    EXPECT_EQ(check()["data"]["amount"], 5);
    EXPECT_EQ(DataSave::GetInt("__money", 0), 30);
    FakeServer::Instance().RecordReward(7);
    Call("/api/v1/user/type-ads", R"({"typeAds": 1})");
    EXPECT_EQ(FakeServer::Instance().RecordedRewardCount(), 0u);
    EXPECT_EQ(check()["isSuccess"], false);
}

TEST_F(FakeServerTest, DiamondsSpentOrEarnedSurviveARestartAndNeverGoBelowZero) {
    config.isFakeServerAds = true;
    KorvexConfig::SetInstance(config);
    DataSave::SetInt("__money", 20);
    EXPECT_EQ(Call("/api/v1/user/money", R"({"money": -12})")["data"], Json({{"money", 8}}));
    Json refused = Json::parse(*FakeServer::Instance().GetFakeUrl("/api/v1/user/money", R"({"money": -9})"));
    EXPECT_EQ(refused["isSuccess"], false);
    EXPECT_EQ(refused["success"]["code"], "NOT_ENOUGH_MONEY");
    EXPECT_EQ(DataSave::GetInt("__money", 0), 8) << "a refused spend changes nothing";

    DataSave::Reset();  // a restart: the store is read again
    FakeServer::Instance().ResetAdverts();
    EXPECT_EQ(Call("/api/v1/user/login")["data"]["money"], 8);
}

// The whole offline road: the stand-in keys reach the user record, a Shop video's reward recorded by the
// advert network is confirmed and credited, and the diamonds are spent through the user record.
TEST_F(FakeServerTest, AnOfflineShopRewardAndSpendThroughTheClient) {
    config.isFakeServerAds = true;
    KorvexConfig::SetInstance(config);
    StartSdk();
    auto& provider = qb::GameObject::Create("Korvex Ads").AddComponent<ScriptedAdsProvider>();
    KorvexSupport::SetKorvexAds(&provider);
    ASSERT_TRUE(Await(KorvexSupport::LoginAsync()).isSuccess);
    KorvexUser& user = *KorvexSupport::GetUser();
    ASSERT_TRUE(user.ironSource.has_value());
    EXPECT_EQ(user.ironSource->appId, FakeServer::kAdsAppId);
    EXPECT_EQ(user.ironSource->reward, FakeServer::kAdsRewardKey);
    EXPECT_TRUE(KorvexSupport::IsHasAds());

    qb::Task<KorvexResutlAds> shown = KorvexSupport::ShowVideoRewardAsync(RewardAdsPosition::Shop);
    ASSERT_TRUE(qb::test::StepUntil(world, [&] { return provider.rewardedShows == 1; }));
    FakeServer::Instance().RecordReward(15);  // what the advert network does at the reward event
    provider.Reward();
    EXPECT_TRUE(Await(shown, 0.25f).isSuccess);
    EXPECT_EQ(user.Money(), 15) << "re-read before the result arrived";

    EXPECT_TRUE(Await(user.UseMoneyAsync(10)).isSuccess);
    EXPECT_EQ(user.Money(), 5);
    EXPECT_EQ(DataSave::GetInt("__money", 0), 5);
    EXPECT_EQ(backend.Requests().size(), 0u) << "nothing left the device";
}

}  // namespace
}  // namespace korvex::test

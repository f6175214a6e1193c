// Login and user refresh against the loopback backend: online, offline, refused, the advertising identifier,
// the "Login" event, and the token rules of the refresh.
#include <gtest/gtest.h>

#include "ServicesTest.h"
#include "platform/json/Json.h"
#include "platform/vendors/Analytics.h"
#include "services/DataSave.h"
#include "services/JwtUtility.h"
#include "services/KorvexHttpSupport.h"
#include "services/KorvexLoginSupport.h"
#include "services/KorvexSupport.h"

namespace korvex::test {
namespace {

using qb::Json;
using qb::LogLevel;

// Counts the advert adapter's start-ups.
class RecordingAds final : public IKorvexAds {
public:
    // Init is the one member with an effect. The others give idle answers, so this count alone
    // tells whether a login started the adverts.
    int inits = 0;
    bool IsLoadBanner() const override { return false; }
    void SetIsLoadBanner(bool) override {}
    bool IsBannerDisplay() const override { return false; }
    void SetIsBannerDisplay(bool) override {}
    void Init() override { ++inits; }
    qb::Task<KorvexResutlAds> ShowVideoRewardAsync(RewardAdsPosition) override { co_return KorvexResutlAds{}; }
    void ShowBanner(KorvexBannerPosition) override {}
    void HideBanner() override {}
    qb::Task<bool> ShowInterstitialAdAsync() override { co_return false; }
    bool IsRewardedVideoAvailable() override { return false; }
};

// The "Login" events sent so far, as "<parameter>=<value>"; their value is the 32-bit integer 1.
std::vector<std::string> LoginEvents() {
    std::vector<std::string> out;
    for (const auto& e : qb::Analytics::Events()) {
        if (e.name != "Login") continue;
        EXPECT_EQ(e.parameters.size(), 1u);
        // The kind is part of the check: a 64-bit integer or a text in the variant gives null
        // here. The entry then reads "=-1", which fails the caller's comparison as well.
        const auto* value = std::get_if<std::int32_t>(&e.parameters[0].value);
        EXPECT_NE(value, nullptr) << "a 32-bit integer";
        out.push_back(e.parameters[0].name + "=" + std::to_string(value ? *value : -1));
    }
    return out;
}

class KorvexLoginSupportTest : public ServicesTest {
protected:
    KorvexLoginSupportTest() {
        StartSdk();
        // The adapter is handed over by address and stays owned by the fixture. As a member it is
        // already built when this body runs.
        KorvexSupport::SetKorvexAds(&ads);
    }
    // Points the settings at a port where nothing listens. The tests call Configure(false) to get
    // back to the backend.
    void GoOffline() {
        config.domain = "http://127.0.0.1:" + std::to_string(qb::test::TestBackend::ClosedPort());
        KorvexConfig::SetInstance(config);
    }
    RecordingAds ads;
};

TEST_F(KorvexLoginSupportTest, OnlineLoginSendsTheDeviceAndTakesTheUser) {
    // Set before the login, so the 40 and 6 found in the user record below can only come from the
    // backend's answer.
    backend.SetUserMember("coin", 40);
    backend.SetUserMember("money", 6);
    KorvexResultRequest result = Await(KorvexSupport::LoginAsync());
    EXPECT_TRUE(result.isSuccess);
    EXPECT_EQ(result.code, "LOGIN_SUCCESS");
    EXPECT_EQ(result.message, "Login success ");

    auto logins = backend.Requests("/api/v1/user/login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].method, "POST");
    // Compared byte for byte, so the order of the members and the indent of two spaces are fixed
    // along with the values.
    EXPECT_EQ(logins[0].body,
              "{\n  \"adsId\": \"ads-test-id\",\n  \"gamePackageId\": \"com.quorble.test\",\n"
              "  \"deviceId\": \"test-device-id\",\n  \"platform\": 0,\n  \"ironSource\": true\n}");

    KorvexUser* user = KorvexSupport::GetUser();
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->Coin(), 40);
    EXPECT_EQ(user->Money(), 6);
    EXPECT_EQ(user->adsId, "ads-test-id");
    EXPECT_TRUE(KorvexSupport::IsLoggeds());
    // The login stores the token for later requests, and only an online login like this one also
    // starts the adverts.
    EXPECT_EQ(KorvexHttpSupport::Token(), backend.LastToken());
    EXPECT_EQ(ads.inits, 1);
    EXPECT_EQ(LoginEvents(), std::vector<std::string>{"Login Success=1"});
    EXPECT_TRUE(world.log.Contains(LogLevel::Info, "Advertising ID: ads-test-id"));
    EXPECT_TRUE(world.log.Contains(LogLevel::Info, "Limit Ad Tracking Enabled: False"));
}

TEST_F(KorvexLoginSupportTest, AnUnreadableAdvertisingIdIsSentAsNull) {
    world.ExpectError("Login: the advertising identifier cannot be read (advertising id service missing); it is");
    // Both ways of having no identifier send null and not an empty text, and neither stops the
    // login. They differ in the log: the failing call is reported once, and a merely empty
    // identifier is not.
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the platform call fails" : "no identifier");
        advertisingId.id = "";
        advertisingId.fail = fails;
        backend.ClearRequests();
        world.log.Clear();
        EXPECT_TRUE(Await(KorvexSupport::LoginAsync()).isSuccess);
        auto body = qb::json::ParseObject(backend.Requests("/api/v1/user/login").at(0).body);
        ASSERT_TRUE(body.Ok());
        EXPECT_TRUE(body.Value()["adsId"].is_null());
        EXPECT_FALSE(KorvexHttpSupport::Token().empty());
        EXPECT_EQ(world.log.Count(LogLevel::Error, "advertising identifier cannot be read"), fails ? 1 : 0);
    }
}

TEST_F(KorvexLoginSupportTest, WithoutAnAnswerTheLoginGoesOfflineFromTheStore) {
    world.ExpectError("Error: Failed to connect to 127.0.0.1");
    world.ExpectError("Error: HTTP/1.1 502 Bad Gateway");
    world.ExpectError("Login: the answer is not the backend's envelope (41 bytes)");
    world.ExpectError("Login: the answer is not the backend's envelope: \"isSuccess\" is a string, expected a");
    world.ExpectError("Login: the answer is not the backend's envelope: \"isSuccess\" is missing");
    world.ExpectError("Login: the answer is not the backend's envelope: \"success\" is a string, expected an object");
    world.ExpectError("Login: the answer is not the backend's envelope: \"success.code\" is an integer, expected a");
    world.ExpectError("Login: the answer is not the backend's envelope: \"success.message\" is an array, expected");
    struct Case {
        const char* name;
        // Run inside the loop, after the resets, so a row's script or settings are in force for
        // that row only.
        std::function<void()> setUp;
        std::string logged;  // the error line that says what was wrong with the answer
    };
    // An envelope whose members are of the wrong kind is no answer either, not a refusal; the body (here with
    // a token in it) never reaches the log.
    auto answering = [this](const char* body) {
        // Keeps the bare pointer, which is fine for the string literals passed below as they live
        // as long as the program; a temporary string's text would be gone by the time the row
        // runs.
        return [this, body] { backend.Script("/api/v1/user/login", {.body = body}); };
    };
    const std::string notEnvelope = "Login: the answer is not the backend's envelope";
    auto because = [&](const char* fault) { return notEnvelope + ": " + fault; };
    // The first two rows fail in transport, the third is not JSON, and the rest are JSON with a
    // member missing or of the wrong kind. The last one says "isSuccess": true and is still no
    // answer, since the members under "success" are checked as well.
    const Case cases[] = {
        {"refused connection", [this] { GoOffline(); }, ""},
        {"5xx", [this] { backend.Script("/api/v1/user/login", {.status = 502}); }, ""},
        {"not JSON", [this] { backend.Script("/api/v1/user/login", {.notJson = true}); }, notEnvelope + " ("},
        {"isSuccess a text", answering(R"({"isSuccess": "yes", "data": {"accessToken": "SECRET-1"}})"),
         because("\"isSuccess\" is a string, expected a boolean")},
        {"isSuccess missing", answering(R"({"statusCode": 200, "data": {"accessToken": "SECRET-1"}})"),
         because("\"isSuccess\" is missing")},
        {"success a text", answering(R"({"isSuccess": false, "success": "SECRET-1"})"),
         because("\"success\" is a string, expected an object")},
        {"code a number", answering(R"({"isSuccess": false, "success": {"code": 7, "message": "SECRET-1"}})"),
         because("\"success.code\" is an integer, expected a string")},
        {"message a list", answering(R"({"isSuccess": true, "success": {"code": "OK", "message": ["S"]}})"),
         because("\"success.message\" is an array, expected a string")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the user record and the token of the row before, so that each row starts logged
        // out.
        KorvexLoginSupport::Reset();
        KorvexHttpSupport::Reset();
        qb::Analytics::ClearEvents();
        world.log.Clear();
        // The offline record is filled from this store: the 17 written here must come back as the
        // user's coins.
        DataSave::SetInt("Coin", 17);
        c.setUp();

        KorvexResultRequest result = Await(KorvexSupport::LoginAsync());
        EXPECT_TRUE(result.isSuccess);
        // Offline counts as success, but with an empty code where the online login gives
        // "LOGIN_SUCCESS"; that is how a caller can tell them apart.
        EXPECT_EQ(result.code, "");
        KorvexUser* user = KorvexSupport::GetUser();
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(user->Coin(), 17);
        EXPECT_EQ(user->Id(), "");
        EXPECT_TRUE(KorvexSupport::IsLoggeds());
        // Rows whose body holds an "accessToken" end here too: a token from a faulty envelope is
        // not taken over.
        EXPECT_TRUE(KorvexHttpSupport::Token().empty());
        // The count is not reset between rows, so 0 holds for all the rows run so far.
        EXPECT_EQ(ads.inits, 0) << "adverts start only after an online login";
        EXPECT_EQ(LoginEvents(), std::vector<std::string>{"Login Success=1"});
        // The two transport rows have no text here, because their error comes from the HTTP client
        // in its own wording.
        if (!c.logged.empty()) {
            EXPECT_EQ(world.log.Count(LogLevel::Error, c.logged), 1);
        }
        for (const auto& line : world.log.Lines()) EXPECT_EQ(line.text.find("SECRET-1"), std::string::npos);
        backend.ClearScripts();
        // Undoes the closed port of the first row, as ClearScripts undoes the answers of the
        // others.
        Configure(false);
    }
    world.log.Clear();
}

TEST_F(KorvexLoginSupportTest, ARefusedLoginChangesNothing) {
    // A refusal is a sound envelope that says no, so the login does not fall back to the store as
    // it does without an answer. The backend's code and message reach the caller unchanged, and no
    // user or token is set.
    backend.Script("/api/v1/user/login", {.refuse = true, .refuseCode = "LOCKED", .refuseMessage = "Device locked"});
    KorvexResultRequest result = Await(KorvexSupport::LoginAsync());
    EXPECT_FALSE(result.isSuccess);
    EXPECT_EQ(result.code, "LOCKED");
    EXPECT_EQ(result.message, "Device locked");
    EXPECT_EQ(KorvexSupport::GetUser(), nullptr);
    EXPECT_FALSE(KorvexSupport::IsLoggeds());
    EXPECT_TRUE(KorvexHttpSupport::Token().empty());
    EXPECT_EQ(ads.inits, 0);
    // The refusal is still reported, under a parameter of its own; an offline login is reported as
    // "Login Success".
    EXPECT_EQ(LoginEvents(), std::vector<std::string>{"Login Fail=1"});
}

TEST_F(KorvexLoginSupportTest, ALaterLoginReloadsTheSameRecordAndKeepsItsListeners) {
    world.ExpectError("Error: Failed to connect to 127.0.0.1");
    // An offline login first, then one that reaches the backend.
    GoOffline();
    Await(KorvexSupport::LoginAsync());
    KorvexUser* offline = KorvexSupport::GetUser();
    int reloads = 0;
    // Added after the offline login has filled the record, so only later loads count: 1 after the
    // online login and 2 after the refresh.
    offline->onReLoadUser.AddListener([&] { ++reloads; });

    Configure(false);
    backend.SetUserMember("money", 9);
    LoginOnline();
    // The same address, not just equal values. Game code may hold this pointer and have listeners
    // on the record, and a new object would cut both off.
    EXPECT_EQ(KorvexSupport::GetUser(), offline);
    EXPECT_EQ(offline->Money(), 9);
    EXPECT_EQ(reloads, 1);
    // One start for two logins, as the offline one starts no adverts.
    EXPECT_EQ(ads.inits, 1);

    EXPECT_TRUE(Await(KorvexSupport::RefreshUserAsync()).isSuccess);
    EXPECT_EQ(KorvexSupport::GetUser(), offline);
    EXPECT_EQ(reloads, 2);
    world.log.Clear();
}

TEST_F(KorvexLoginSupportTest, RefreshWithoutAValidTokenSendsNothing) {
    KorvexResultRequest noToken = Await(KorvexSupport::RefreshUserAsync());
    EXPECT_FALSE(noToken.isSuccess);
    // The refresh answers by itself when no token is held, with the reason as both code and
    // message.
    EXPECT_EQ(noToken.code, "No Token");
    EXPECT_EQ(noToken.message, "No Token");

    std::string token = backend.MintToken(100);
    auto exp = qb::json::ParseObject(*JwtUtility::DecodeJwt(token)).Value()["exp"].get<std::int64_t>();
    KorvexHttpSupport::SetToken(token);
    // One second past the expiry, the first instant at which the token is dropped.
    JwtUtility::OverrideNow(exp + 1);
    KorvexResultRequest expired = Await(KorvexSupport::RefreshUserAsync());
    EXPECT_EQ(expired.code, "Token Expired");
    EXPECT_TRUE(KorvexHttpSupport::Token().empty()) << "dropped";
    // Counts all paths over both refreshes. An ordinary request would log in again for an expired
    // token; the refresh gives up instead and leaves the login to its caller.
    EXPECT_EQ(backend.Requests().size(), 0u) << "no request and no login";
}

TEST_F(KorvexLoginSupportTest, RefreshFailuresCarryTheTransportText) {
    world.ExpectError("Error: HTTP/1.1 500 Internal Server Error");
    world.ExpectError("User refresh: the answer is not the backend's envelope (41 bytes)");
    world.ExpectError("User refresh: the answer is not the backend's envelope: \"isSuccess\" is a string, expected");
    // Needed first: without a token the refresh would end in "No Token" and never reach the
    // scripted answers.
    LoginOnline();
    backend.Script("/api/v1/user/info", {.status = 500});
    KorvexResultRequest failed = Await(KorvexSupport::RefreshUserAsync());
    EXPECT_FALSE(failed.isSuccess);
    // The code tells the kinds of failure apart: the transport's error text here, "Invalid
    // response" for a body that is no envelope, and the backend's own code for a refusal.
    EXPECT_EQ(failed.code, "HTTP/1.1 500 Internal Server Error");

    backend.Script("/api/v1/user/info", {.notJson = true});
    EXPECT_EQ(Await(KorvexSupport::RefreshUserAsync()).code, "Invalid response");
    backend.Script("/api/v1/user/info", {.body = R"({"isSuccess": "yes", "data": {}})"});
    EXPECT_EQ(Await(KorvexSupport::RefreshUserAsync()).code, "Invalid response") << "not a refusal";
    backend.Script("/api/v1/user/info", {.refuse = true});
    EXPECT_EQ(Await(KorvexSupport::RefreshUserAsync()).code, "REFUSED");
    world.log.Clear();
}

}  // namespace
}  // namespace korvex::test

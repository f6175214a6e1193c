// The loopback test backend that the client and SDK tests stand on: its tokens, scripts and protocol paths.
#include "support/backend/TestBackend.h"

#include <gtest/gtest.h>

#include "platform/crypto/Base64.h"
#include "platform/json/Json.h"
#include "support/net/NetTest.h"

namespace qb {
namespace {

using test::BackendScript;

// The tests read two levels of result: the HTTP status for bad tokens (401), bad bodies (400) and
// unknown paths (404), and "isSuccess" in the envelope for refusals that still arrive with status
// 200. The backend keeps its user record, scripts and request counts between calls, so the order
// of calls within a test is part of what it checks.
class TestBackendTest : public test::NetTest {
protected:
    // Sends and returns the status and the parsed envelope (null when the client kept no body).
    struct Answer {
        long status = 0;
        Json envelope;
    };
    // A send that gets no response is recorded as a failure, and the caller receives status 0 with
    // an empty envelope, so the test carries on and its own checks fail too. An empty token sends
    // no Authorization header at all.
    Answer Call(HttpMethod method, const std::string& path, std::string body = "", std::string token = "") {
        HttpRequest request{method, Url(path), {{"Content-Type", "application/json"}}, std::move(body)};
        if (!token.empty()) request.headers.push_back({"Authorization", "Bearer " + token});
        auto response = SendAndWait(std::move(request));
        EXPECT_TRUE(response) << path;
        if (!response) return {};
        Answer answer{response->status, nullptr};
        // The envelope stays null for a status that is not Ok, and also for an Ok body that does
        // not parse. Tests therefore look at the envelope only where they expect success.
        if (response->Ok()) answer.envelope = json::Parse(response->body).ValueOr(Json(nullptr));
        return answer;
    }
    // Logs in with fixed device members and returns the token for later calls. The first test
    // reads "dev-7", "com.quorble" and the null adsId back from the user record, so those values
    // must change together.
    std::string Login() {
        Answer a = Call(
            HttpMethod::Post, "/api/v1/user/login",
            R"({"adsId": null, "gamePackageId": "com.quorble", "deviceId": "dev-7", "platform": 0, "ironSource": true})");
        return a.envelope["data"]["accessToken"].get<std::string>();
    }
};

TEST_F(TestBackendTest, LoginMintsAnHs256TokenAndCopiesTheDeviceMembers) {
    // Set before the login, so that finding 50 in the user info later shows the login added the
    // device members without resetting the record.
    backend.SetUserMember("coin", 50);
    std::string token = Login();
    EXPECT_EQ(token, backend.LastToken());
    // Header, payload and signature are joined by two dots. The slicing below relies on that
    // count, hence the ASSERT.
    auto parts = std::count(token.begin(), token.end(), '.');
    ASSERT_EQ(parts, 2);
    auto header = json::ParseObject(Base64::DecodeUrl(token.substr(0, token.find('.'))).ValueOr(""));
    ASSERT_TRUE(header.Ok());
    EXPECT_EQ(json::Compact(header.Value()), R"({"alg":"HS256","typ":"JWT"})");
    // Takes the text between the first and last dot. For "aa.bbb.cc" the dots are at 2 and 6, so
    // it starts at 3 and runs 6 - 2 - 1 = 3 characters: "bbb".
    std::string middle = token.substr(token.find('.') + 1, token.rfind('.') - token.find('.') - 1);
    auto payload = json::ParseObject(Base64::DecodeUrl(middle).ValueOr(""));
    ASSERT_TRUE(payload.Ok());
    // Both claims are in seconds, so a login token must live for more than 50 minutes.
    EXPECT_GT(payload.Value()["exp"].get<std::int64_t>(), payload.Value()["iat"].get<std::int64_t>() + 3000);

    Answer info = Call(HttpMethod::Get, "/api/v1/user/info", "", token);
    EXPECT_EQ(info.status, 200);
    EXPECT_EQ(info.envelope["data"]["deviceId"], "dev-7");
    EXPECT_EQ(info.envelope["data"]["gamePackageId"], "com.quorble");
    EXPECT_TRUE(info.envelope["data"]["adsId"].is_null());
    EXPECT_EQ(info.envelope["data"]["coin"], 50);
    // The token belongs to the login answer only; it must not be stored among the user's members.
    EXPECT_FALSE(info.envelope["data"].contains("accessToken"));
    EXPECT_EQ(info.envelope["success"]["code"], "LOGIN_SUCCESS");
}

TEST_F(TestBackendTest, OnlyItsOwnUnexpiredUnrevokedTokensPass) {
    std::string good = backend.MintToken(3600);
    // Keeps header, payload and the last dot and swaps the signature: "h.p.sig" becomes
    // "h.p.AAAA". The expiry is still an hour away, so only the signature check can turn it down.
    std::string forged = good.substr(0, good.rfind('.') + 1) + "AAAA";
    struct Case {
        const char* name;
        std::string token;
        long status;
    };
    // The argument of MintToken is a lifetime in seconds, and a negative one gives a token that
    // has already expired: -60 ends it a minute ago.
    const Case cases[] = {
        {"fresh", good, 200},
        {"expiring in a minute", backend.MintToken(60), 200},
        {"expired a minute ago", backend.MintToken(-60), 401},
        {"bad signature", forged, 401},
        {"not a token", "abc", 401},
        {"none", "", 401},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Call(HttpMethod::Get, "/api/v1/user/money", "", c.token).status, c.status);
    }
    // The token "good" passed in the loop above, so its 401 now comes from the revocation. Tokens
    // minted afterwards are accepted again.
    backend.RevokeTokens();
    EXPECT_EQ(Call(HttpMethod::Get, "/api/v1/user/money", "", good).status, 401);
    EXPECT_EQ(Call(HttpMethod::Get, "/api/v1/user/money", "", backend.MintToken(60)).status, 200);
}

TEST_F(TestBackendTest, ScriptsAnswerPerPathAndHoldsReleaseIntoTheNormalAnswer) {
    std::string token = backend.MintToken(3600);
    // A positive count is used up by requests: one 401, then the normal answer.
    backend.Script("/api/v1/user/money", BackendScript{.unauthorizedTimes = 1});
    EXPECT_EQ(Call(HttpMethod::Get, "/api/v1/user/money", "", token).status, 401);
    EXPECT_EQ(Call(HttpMethod::Get, "/api/v1/user/money", "", token).status, 200);
    // With -1 the 401 does not run out, which the three repeated calls check.
    backend.Script("/api/v1/user/money", BackendScript{.unauthorizedTimes = -1});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Call(HttpMethod::Get, "/api/v1/user/money", "", token).status, 401);
    EXPECT_EQ(Call(HttpMethod::Get, "/api/v1/user/info", "", token).status, 200) << "other paths unaffected";

    backend.Script("/api/v1/user/login",
                   BackendScript{.refuse = true, .refuseCode = "LOCKED", .refuseMessage = "Locked"});
    // The scripted refusal is an envelope with status 200, not an HTTP error, so a client has to
    // read "isSuccess".
    Answer refused = Call(HttpMethod::Post, "/api/v1/user/login", "{}");
    EXPECT_EQ(refused.status, 200);
    EXPECT_EQ(refused.envelope["isSuccess"], false);
    EXPECT_EQ(refused.envelope["success"]["code"], "LOCKED");

    backend.ClearScripts();
    backend.Script("/api/v1/user/money", BackendScript{.hold = true});
    // Sent directly instead of through Call, which would wait for an answer that cannot come
    // before Release.
    Task<HttpResponse> held =
        Http::Send(HttpRequest{HttpMethod::Get, Url("/api/v1/user/money"), {{"Authorization", "Bearer " + token}}});
    // The request must have reached the backend before Release, or there would be nothing held to
    // let go.
    ASSERT_TRUE(test::StepUntil(world, [&] { return backend.HeldCount() == 1; }));
    backend.Release();
    ASSERT_TRUE(test::StepUntil(world, [&] { return held.IsCompleted(); }));
    EXPECT_EQ(held.Result().status, 200);
    // Two calls under the one-time script, three under the endless one and the held one make 6.
    // Answers of 401 count, and ClearScripts leaves the count alone.
    EXPECT_EQ(backend.RequestCount("/api/v1/user/money"), 6);
}

TEST_F(TestBackendTest, UserPathsChangeTheRecordAndRefuseBadBodies) {
    std::string token = Login();
    backend.SetUserMember("money", 3);
    struct Case {
        HttpMethod method;
        const char* path;
        const char* body;
        long status;
        bool isSuccess;
        const char* data;  // the compact "data", "" when not checked
    };
    // The rows run in order on one record. The first sets coin 9 and level 2; later rows add to
    // them: 9 + 5 = 14 and 2 + 1 = 3. Money starts at 3, so -5 is refused for going below zero,
    // and -2 then gives 1, which shows the refusal changed nothing. The 404 rows are an unknown
    // path and a known path with the wrong method.
    const Case cases[] = {
        {HttpMethod::Put, "/api/v1/user",
         R"({"coin": 9, "exp": 4, "levelMapCurrent": 2, "highRecord": 8, "gameData": "eyJ9"})", 200, true, "{}"},
        {HttpMethod::Get, "/api/v1/user/money", "", 200, true, "3"},
        {HttpMethod::Put, "/api/v1/user/money", R"({"money": -5})", 200, false, "{}"},
        {HttpMethod::Put, "/api/v1/user/money", R"({"money": -2})", 200, true, R"({"money":1})"},
        {HttpMethod::Put, "/api/v1/user/coin", R"({"coin": 5})", 200, true, R"({"coin":14})"},
        {HttpMethod::Put, "/api/v1/user/level-map-current", R"({"levelMapCurrent": 1})", 200, true,
         R"({"levelMapCurrent":3})"},
        {HttpMethod::Put, "/api/v1/user/win-lose", R"({"result": false})", 200, true, R"({"win":0,"lose":1})"},
        {HttpMethod::Put, "/api/v1/user/tapjoy-click", "", 200, true, "{}"},
        {HttpMethod::Put, "/api/v1/user/fyber-click", "", 200, true, "{}"},
        {HttpMethod::Put, "/api/v1/user/coin", "not json", 400, false, ""},
        {HttpMethod::Put, "/api/v1/user/win-lose", R"({"result": 1})", 400, false, ""},
        {HttpMethod::Put, "/api/v1/user", R"({"coin": "9"})", 400, false, ""},
        {HttpMethod::Get, "/api/v1/user/sync", "", 404, false, ""},
        {HttpMethod::Post, "/api/v1/user/money", "{}", 404, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.method)) + " " + c.path + " " + c.body);
        Answer a = Call(c.method, c.path, c.body, token);
        EXPECT_EQ(a.status, c.status);
        // Rows with an error status have no envelope to compare, so their isSuccess and data
        // values are not read.
        if (c.status != 200) continue;
        EXPECT_EQ(a.envelope["isSuccess"], c.isSuccess);
        EXPECT_EQ(a.envelope["statusCode"].is_number_integer(), true);
        if (*c.data) {
            EXPECT_EQ(json::Compact(a.envelope["data"]), c.data);
        }
    }
    // These members were set by the first row and touched by no later one, so they must have
    // survived all the other updates.
    Json user = backend.User();
    EXPECT_EQ(user["exp"], 4);
    EXPECT_EQ(user["highRecord"], 8);
    EXPECT_EQ(user["gameData"], "eyJ9");
}

TEST_F(TestBackendTest, ARewardIsConfirmedAfterTheScriptedChecksAndCreditedOnce) {
    std::string token = Login();
    backend.SetRewardUnconfirmedChecks(2);
    backend.SetRewardAmount(30);
    // This early check does not use up one of the two scripted unconfirmed ones: two more still
    // fail after the round opens.
    EXPECT_EQ(Call(HttpMethod::Get, "/api/v1/user/reward", "", token).envelope["isSuccess"], false) << "no round yet";

    EXPECT_EQ(Call(HttpMethod::Put, "/api/v1/user/type-ads", R"({"typeAds": 1})", token).status, 200);
    EXPECT_EQ(Call(HttpMethod::Get, "/api/v1/user/reward", "", token).envelope["isSuccess"], false);
    EXPECT_EQ(Call(HttpMethod::Get, "/api/v1/user/reward", "", token).envelope["isSuccess"], false);
    Answer confirmed = Call(HttpMethod::Get, "/api/v1/user/reward", "", token);
    EXPECT_EQ(confirmed.envelope["isSuccess"], true);
    EXPECT_EQ(confirmed.envelope["data"]["amount"], 30);
    EXPECT_EQ(confirmed.envelope["data"]["isReceived"], false);
    EXPECT_EQ(Call(HttpMethod::Get, "/api/v1/user/reward", "", token).envelope["isSuccess"], false)
        << "the confirmation consumed the reward";
    // The balance has grown before the receipt is posted, so the money is credited by the
    // confirmation.
    EXPECT_EQ(backend.User()["money"], 30) << "the shop placement credits the money balance once";

    std::string id = confirmed.envelope["data"]["id"];
    // The receipt names the reward by the id from the confirmed answer. Money is still 30 in its
    // reply, so the receipt does not credit it again, and posting the same id a second time is
    // refused.
    Answer received =
        Call(HttpMethod::Post, "/api/v1/user/reward/received", json::Indented(Json{{"rewardId", id}}), token);
    EXPECT_EQ(received.envelope["isSuccess"], true);
    EXPECT_EQ(json::Compact(received.envelope["data"]), R"({"coin":30,"money":30})");
    EXPECT_EQ(Call(HttpMethod::Post, "/api/v1/user/reward/received", json::Indented(Json{{"rewardId", id}}), token)
                  .envelope["isSuccess"],
              false);

    // A normal placement opens a new round and credits no money.
    backend.SetRewardUnconfirmedChecks(0);
    Call(HttpMethod::Put, "/api/v1/user/type-ads", R"({"typeAds": 0})", token);
    // With no unconfirmed checks scripted, the first check confirms at once. The balance staying
    // at 30 afterwards is what sets this placement apart from the shop one.
    EXPECT_EQ(Call(HttpMethod::Get, "/api/v1/user/reward", "", token).envelope["isSuccess"], true);
    EXPECT_EQ(backend.User()["money"], 30);
}

}  // namespace
}  // namespace qb

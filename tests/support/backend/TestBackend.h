// A backend user service for tests: an HTTP server on 127.0.0.1 (ephemeral port, its own thread) that speaks
// the services protocol, keeps one user record, and can be told to fail per path.
//
//   TestBackend backend;                          // listening once constructed
//   Http request to backend.BaseUrl() + "/api/v1/user/login" ...
//   backend.Script("/api/v1/user/money", {.unauthorizedTimes = 1});
//   EXPECT_EQ(backend.RequestCount("/api/v1/user/money"), 2);
//
// Protocol (every answer is the envelope {"data", "isSuccess", "statusCode", "success": {"code", "message"}},
// written as indented JSON; every path but the login needs "Authorization: Bearer <token>" with a token this
// backend minted, signature valid and not expired, or an opaque one it handed out, else HTTP 401):
//   POST /api/v1/user/login               body {"adsId", "gamePackageId", "deviceId", "platform", ...}: copies
//                                         those four into the user; data = the user + "accessToken" (a fresh
//                                         HS256 token, lifetime TokenLifetime()); "LOGIN_SUCCESS", "Login success "
//   GET  /api/v1/user/info                data = the user; "LOGIN_SUCCESS", "Login success "
//   PUT  /api/v1/user                     body {"coin", "exp", "levelMapCurrent", "highRecord", "gameData"}:
//                                         sets the members present; data {}; "UPDATE_SUCCESS", "Update success."
//   GET  /api/v1/user/money               data = the money balance as a bare integer; "GET_SUCCESS"
//   PUT  /api/v1/user/money               body {"money": delta}: adds it; a balance that would go negative is
//                                         refused (isSuccess false, "NOT_ENOUGH_MONEY"); data {"money"}
//   PUT  /api/v1/user/coin | exp | level-map-current | high-record
//                                         body {"coin" | "exp" | "levelMapCurrent" | "highRecord": delta}: adds;
//                                         data = that member's new value under its name
//   PUT  /api/v1/user/win-lose            body {"result": bool}: win or lose + 1; data {"win", "lose"}
//   PUT  /api/v1/user/type-ads            body {"typeAds": int}: starts a reward round for that placement; data {}
//   GET  /api/v1/user/reward              the round's reward: isSuccess false ("REWARD_NOT_FOUND") while
//                                         unconfirmed, then once data {"amount", "isSuccess", "user", "id"},
//                                         "GET_SUCCESS" (the confirmation consumes it: later checks of the round
//                                         answer "REWARD_NOT_FOUND" again); the confirmation of a round with
//                                         typeAds 1 adds the amount to the money balance
//   POST /api/v1/user/reward/received     body {"rewardId"}: a confirmed reward's id gives data {"coin": amount,
//                                         "money": balance}, "UPDATE_SUCCESS"; an unknown id isSuccess false
//   PUT  /api/v1/user/tapjoy-click | fyber-click
//                                         empty body; counted; data {}; "UPDATE_SUCCESS"
//   anything else                         HTTP 404 (also a known path with another method)
// A body that is not a JSON object on a path that reads one gives HTTP 400.
//
// One request per connection (the server closes it after each answer). Every request is recorded (method,
// path, headers, body) before it is scripted or answered. Thread-safe:
// tests call in from the main thread while the server answers on its own threads. The destructor stops the
// server and releases every held request.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/json/Json.h"
#include "support/TestWorld.h"

namespace qb::test {

struct RecordedRequest {
    std::string method;  // "GET", "POST", "PUT"
    std::string path;    // without the query
    // As the server parsed them, in order: values trimmed of surrounding spaces, empty-valued headers dropped
    // ("Authorization: Bearer " is recorded as "Bearer").
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // not read by the server for GET (its "Content-Length" header still tells)

    bool HasHeader(std::string_view name) const;      // names compare case-insensitively
    std::string Header(std::string_view name) const;  // the first value, "" when absent
};

// How one path answers, checked in this order. A default script answers normally.
struct BackendScript {
    int unauthorizedTimes = 0;  // answer HTTP 401 to the next n requests (-1: always)
    bool hold = false;          // no answer until Release() or a script change (then the checks below go on)
                                // or Stop() (then 503)
    int status = 0;             // answer this HTTP status (e.g. 500, 404) with an error envelope
    bool notJson = false;       // answer 200 with a body that is not JSON
    std::string redirectTo;     // answer 302 with this "Location"
    bool refuse = false;        // answer 200 with isSuccess false and the code and message below
    std::string refuseCode = "REFUSED";
    std::string refuseMessage = "Refused by the test backend";
    std::string body;  // answer 200 with exactly this body (when not empty; checked right after `status`)
};

struct TestBackendDef {
    std::string tokenSecret = "quorble-test-backend-secret";
    std::int64_t tokenLifetimeSeconds = 3600;  // lifetime of the tokens the login mints
    bool opaqueTokens = false;                 // the login hands out "opaque-<n>" texts instead of JWTs
    int rewardAmount = 1;                      // "amount" of each reward round
    int rewardUnconfirmedChecks = 0;           // reward checks of a round that answer "not yet" first
};

class TestBackend {
public:
    explicit TestBackend(TestBackendDef def = {});  // listening when it returns (asserted)
    ~TestBackend();
    TestBackend(const TestBackend&) = delete;
    TestBackend& operator=(const TestBackend&) = delete;

    int Port() const;
    std::string BaseUrl() const;  // "http://127.0.0.1:<port>", no trailing slash
    // Closes the port: later requests are refused. Held requests are released first. Idempotent.
    void Stop();
    bool Running() const;

    // Scripts for an exact path (any method); replacing a script releases requests the old one held.
    void Script(const std::string& path, BackendScript script);
    void ClearScripts();
    // Answers every held request now (normally, as if it had not been held).
    void Release();
    int HeldCount() const;  // requests waiting in a hold right now

    // Tokens: minted with the backend's secret; "exp" = now (the backend's clock, Unix seconds) + lifetime.
    // The clock is the wall clock unless replaced: a test moves it to expire tokens without waiting. It is
    // called on the server's threads with the backend's lock held (empty: the wall clock again).
    void SetClock(std::function<std::int64_t()> unixSeconds);
    void SetTokenLifetime(std::int64_t seconds);
    std::int64_t TokenLifetime() const;
    std::string MintToken(std::int64_t lifetimeSeconds) const;
    // Opaque tokens (not JWTs, see TestBackendDef) authorize as minted ones do, until revoked.
    void SetOpaqueTokens(bool opaque);
    // Tokens minted or handed out before this call answer 401 from now on.
    void RevokeTokens();
    std::string LastToken() const;  // the last token the login handed out, "" before the first

    // Rewards: the reward rounds' settings (see TestBackendDef).
    void SetRewardUnconfirmedChecks(int checks);
    void SetRewardAmount(int amount);

    // The user record the answers carry (the login's "data" without "accessToken"). Starts with "id",
    // "gamePackageId", "gameId" 1, "deviceId", "adsId", "platform" 0, "gameConfig" {}, "locked" false, "coin",
    // "money", "exp", "levelMapCurrent", "win", "lose", "highRecord" 0 and "gameData" "". Tests add members
    // such as "ironSource", "tapJoy", "fyber" or "productIds" with SetUserMember.
    Json User() const;
    void SetUser(Json user);
    void SetUserMember(const std::string& name, Json value);

    // The requests received so far, oldest first; with a path, only those for that path.
    std::vector<RecordedRequest> Requests() const;
    std::vector<RecordedRequest> Requests(const std::string& path) const;
    int RequestCount(const std::string& path) const;
    void ClearRequests();

    // A port on 127.0.0.1 that nothing listens on (bound once, then closed), for refused-connection tests.
    static int ClosedPort();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Runs frames until `done()` holds, each advancing the manual clock by `dt` seconds (0: time stands still),
// with a short real sleep between frames so the sockets make progress. Gives up after `wallSeconds` of real
// time. Returns done().
bool StepUntil(TestWorld& world, const std::function<bool()>& done, float dt = 0.0f, double wallSeconds = 10.0);

}  // namespace qb::test

// The HTTP client against the loopback backend: headers, each transport outcome, the 401 re-login and its
// bound, the token test before each request, "Network" events and the redacted debug dump.
#include <gtest/gtest.h>

#include "ServicesTest.h"
#include "platform/json/Json.h"
#include "platform/net/Http.h"
#include "platform/vendors/Analytics.h"
#include "services/JwtUtility.h"
#include "services/KorvexHttpSupport.h"
#include "services/KorvexLoginSupport.h"
#include "services/KorvexSupport.h"

namespace korvex::test {
namespace {

using qb::LogLevel;
using qb::test::BackendScript;

// The "Network" events sent so far, as "<parameter>=<text>".
std::vector<std::string> NetworkEvents() {
    std::vector<std::string> out;
    for (const auto& e : qb::Analytics::Events()) {
        if (e.name != "Network") continue;
        // EXPECT rather than ASSERT, since a fatal check can only be used in a function that
        // returns void.
        EXPECT_EQ(e.parameters.size(), 1u);
        // Null when the variant holds another kind; the entry then gets an empty text, so the
        // caller's comparison fails too instead of the test crashing.
        const auto* text = std::get_if<std::string>(&e.parameters[0].value);
        EXPECT_NE(text, nullptr) << "Network parameters are texts";
        out.push_back(e.parameters[0].name + "=" + (text ? *text : ""));
    }
    return out;
}

class KorvexHttpSupportTest : public ServicesTest {
protected:
    // GoogleTest builds a new fixture for each test, so the SDK is started before every body and
    // no body has to do it.
    KorvexHttpSupportTest() { StartSdk(); }
    WebRequest Send(const std::string& path, const std::string& method = "GET", const std::string& body = "",
                    float dt = 0.0f) {
        return Await(KorvexHttpSupport::SendRequest(path, method, body), dt);
    }
    std::string Url(const std::string& path) const { return backend.BaseUrl() + path; }
};

TEST_F(KorvexHttpSupportTest, HeadersCarryTheTokenHeldWhenTheRequestIsBuilt) {
    // Without a token the backend answers 401: the login runs and the resend carries its token.
    Send("/api/v1/user/money");
    // The log holds both sends, in order: [0] before the login and [1] after it.
    auto first = backend.Requests("/api/v1/user/money");
    ASSERT_EQ(first.size(), 2u);
    // The header is there even without a token, but carries nothing after the scheme.
    EXPECT_TRUE(IsBareBearer(first[0].Header("Authorization"))) << first[0].Header("Authorization");
    EXPECT_EQ(first[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(first[1].Header("Authorization"), "Bearer " + backend.LastToken());

    LoginOnline();
    // Drops the traffic of the login and of the first half, so that the single request expected
    // below is the PUT alone.
    backend.ClearRequests();
    WebRequest answer = Send("/api/v1/user/coin", "PUT", R"({"coin": 3})");
    EXPECT_EQ(answer.result, WebResult::Success);
    auto second = backend.Requests("/api/v1/user/coin");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].Header("Authorization"), "Bearer " + backend.LastToken());
    // The body travels byte for byte, with the space after the colon, and is not parsed and
    // written again.
    EXPECT_EQ(second[0].body, R"({"coin": 3})");
    EXPECT_EQ(second[0].method, "PUT");
}

TEST_F(KorvexHttpSupportTest, EachTransportOutcome) {
    world.ExpectError("Error: HTTP/1.1 500 Internal Server Error");
    world.ExpectError("Error: HTTP/1.1 404 Not Found");
    LoginOnline();
    qb::Analytics::ClearEvents();
    struct Case {
        const char* name;
        BackendScript script;
        WebResult result;
        const char* error;  // the error text, or its ending for a refused connection
    };
    // Only the status decides the result: a 200 whose body is not JSON is a Success, and making
    // sense of the text is left to the caller. 500 and 404 end alike, as a ProtocolError with the
    // status line as error text.
    const Case cases[] = {
        {"answered", {}, WebResult::Success, ""},
        {"a body that is not JSON still arrives", {.notJson = true}, WebResult::Success, ""},
        {"5xx", {.status = 500}, WebResult::ProtocolError, "HTTP/1.1 500 Internal Server Error"},
        {"404", {.status = 404}, WebResult::ProtocolError, "HTTP/1.1 404 Not Found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.Script("/api/v1/user/money", c.script);
        // Log and events are emptied in every row, so the counts below belong to that row alone.
        world.log.Clear();
        qb::Analytics::ClearEvents();
        WebRequest answer = Send("/api/v1/user/money");
        EXPECT_EQ(answer.result, c.result);
        EXPECT_EQ(answer.error, c.error);
        const std::string url = Url("/api/v1/user/money");
        if (c.result == WebResult::Success) {
            EXPECT_TRUE(answer.text.has_value());
            EXPECT_EQ(NetworkEvents(), std::vector<std::string>{"Success=Url: " + url});
            EXPECT_EQ(world.log.Count(LogLevel::Error), 0);
        } else {
            EXPECT_FALSE(answer.text.has_value()) << "an error answer's body is never read";
            // A failure sends two events in a fixed order, the address and then the error text,
            // where a success sends one.
            EXPECT_EQ(NetworkEvents(),
                      (std::vector<std::string>{"Error=Url: " + url, std::string("Error=Error: ") + c.error}));
            EXPECT_EQ(world.log.Count(LogLevel::Error), 1);
            // The log line joins error text and address without a separator, as in "Error:
            // HTTP/1.1 404 Not Found" followed directly by "http".
            EXPECT_TRUE(world.log.Contains(LogLevel::Error, std::string("Error: ") + c.error + url));
        }
    }
}

TEST_F(KorvexHttpSupportTest, RefusedConnection) {
    world.ExpectError("Error: Failed to connect to 127.0.0.1");
    // Nothing listens on this port, so the send fails before there is any status: a
    // ConnectionError and not a ProtocolError.
    config.domain = "http://127.0.0.1:" + std::to_string(qb::test::TestBackend::ClosedPort());
    KorvexConfig::SetInstance(config);
    WebRequest answer = Send("/api/v1/user/money");
    EXPECT_EQ(answer.result, WebResult::ConnectionError);
    EXPECT_NE(answer.error.find("Couldn't connect to server"), std::string::npos) << answer.error;
    // One line also shows that no login was tried, although no token is held: it would have been
    // refused at the same port and logged as well. A refused connection does not count as a 401.
    EXPECT_EQ(world.log.Count(LogLevel::Error, "Error: "), 1);
    EXPECT_EQ(NetworkEvents().size(), 2u);
}

TEST_F(KorvexHttpSupportTest, NoAnswerTimesOutAfterTheSettingsTime) {
    world.ExpectError("Error: Request timeout");
    // The time-out counts real time; this test moves it with the manual clock.
    qb::Http::SetSettings({.clock = &world.clock});
    struct Case {
        float setting;  // requestTimeoutSeconds; 0: the default
        float expected;
    };
    // The default row has to come first: once the other row has put 3 into the settings, nothing
    // sets them back.
    for (const Case c : {Case{0.0f, 20.0f}, Case{3.0f, 3.0f}}) {
        SCOPED_TRACE(c.expected);
        if (c.setting > 0) {
            config.requestTimeoutSeconds = c.setting;
            KorvexConfig::SetInstance(config);
        }
        // The backend takes the request but holds its answer, so only the time-out can end the
        // task.
        backend.Script("/api/v1/user/money", {.hold = true});
        world.log.Clear();
        qb::Task<WebRequest> task = KorvexHttpSupport::SendRequest("/api/v1/user/money", "GET", "");
        // The request must have reached the backend before the start time is read and the clock is
        // moved on.
        ASSERT_TRUE(WaitForRequests("/api/v1/user/money", 1));
        const double sent = world.clock.Now();
        // The end is pinned from both sides. For 20 seconds the task must still be open at 19.5
        // and be done by 20.5; the half second of slack is two steps of 0.25.
        world.StepSeconds(c.expected - 0.5f, 0.25f);
        EXPECT_FALSE(task.IsCompleted());
        WebRequest answer = Await(task, 0.25f);
        EXPECT_LE(world.clock.Now() - sent, c.expected + 0.5);
        EXPECT_EQ(answer.result, WebResult::ConnectionError);
        EXPECT_EQ(answer.error, "Request timeout");
        EXPECT_EQ(world.log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(world.log.Contains(LogLevel::Error, "Error: Request timeout"));
        backend.ClearScripts();
        // Without this the next row's wait for one request would be met at once by the request of
        // this row.
        backend.ClearRequests();
    }
}

TEST_F(KorvexHttpSupportTest, A401LeadsToOneLoginAndOneResend) {
    LoginOnline();
    // Copied before the login replaces it, to be compared with the header of the first send.
    std::string oldToken = KorvexHttpSupport::Token();
    // The token still looks good to the client, which tests only its form and expiry, so the
    // request goes out and the 401 is what reveals the loss.
    backend.RevokeTokens();
    backend.ClearRequests();
    WebRequest answer = Send("/api/v1/user/money");
    EXPECT_EQ(answer.result, WebResult::Success);
    // The first login was cleared from the record above, so this one is the login caused by the
    // 401.
    EXPECT_EQ(backend.RequestCount("/api/v1/user/login"), 1);
    auto sends = backend.Requests("/api/v1/user/money");
    ASSERT_EQ(sends.size(), 2u);
    EXPECT_EQ(sends[0].Header("Authorization"), "Bearer " + oldToken);
    EXPECT_EQ(sends[1].Header("Authorization"), "Bearer " + backend.LastToken());
    // If both tokens were equal, the two header checks above could not tell the old one from the
    // new.
    EXPECT_NE(oldToken, backend.LastToken());
}

TEST_F(KorvexHttpSupportTest, A401ToTheResendIsAnOrdinaryError) {
    world.ExpectError("Error: HTTP/1.1 401 Unauthorized");
    LoginOnline();
    backend.ClearRequests();
    // With -1 both the first send and the resend are answered 401.
    backend.Script("/api/v1/user/money", {.unauthorizedTimes = -1});
    WebRequest answer = Send("/api/v1/user/money");
    EXPECT_EQ(answer.result, WebResult::ProtocolError);
    EXPECT_EQ(answer.status, 401);
    // The bound: send, 401, login, resend, 401, stop. The second 401 goes to the caller with its
    // status instead of starting another round.
    EXPECT_EQ(backend.RequestCount("/api/v1/user/money"), 2);
    EXPECT_EQ(backend.RequestCount("/api/v1/user/login"), 1);
    // Only the final 401 is logged; the one that led to the login is not reported as an error.
    EXPECT_EQ(world.log.Count(LogLevel::Error, "Error: HTTP/1.1 401 Unauthorized"), 1);
}

TEST_F(KorvexHttpSupportTest, A401ToTheLoginIsAnOfflineLogin) {
    world.ExpectError("Error: HTTP/1.1 401 Unauthorized");
    backend.Script("/api/v1/user/login", {.unauthorizedTimes = -1});
    KorvexResultRequest result = Await(KorvexSupport::LoginAsync());
    EXPECT_TRUE(result.isSuccess);
    // A 401 to the login must not lead to a login in turn, or the two would call each other
    // without end. It is treated like a missing answer: success, a user record, but no token.
    EXPECT_EQ(backend.RequestCount("/api/v1/user/login"), 1);
    EXPECT_TRUE(KorvexHttpSupport::Token().empty());
    EXPECT_NE(KorvexSupport::GetUser(), nullptr);
}

TEST_F(KorvexHttpSupportTest, AnExpiredTokenIsDroppedAndALoginRunsFirst) {
    world.ExpectError("Invalid JWT token");
    world.ExpectError("Error: HTTP/1.1 503 Service Unavailable");
    world.ExpectError("Error: HTTP/1.1 401 Unauthorized");
    // One second past its expiry: dropped, logged in again, and the request carries the new token.
    std::string expiring = backend.MintToken(100);
    // The expiry is read out of the token itself, so the two instants tested are exact whatever
    // time the token was minted at.
    auto exp = qb::json::ParseObject(*JwtUtility::DecodeJwt(expiring)).Value()["exp"].get<std::int64_t>();
    KorvexHttpSupport::SetToken(expiring);
    // Sets the time that the token test compares with "exp". The token holds while now <= exp: exp
    // itself passes, and exp + 1 below does not.
    JwtUtility::OverrideNow(exp);
    Send("/api/v1/user/money");
    EXPECT_EQ(backend.RequestCount("/api/v1/user/login"), 0) << "the expiry second itself is still valid";
    EXPECT_EQ(backend.Requests("/api/v1/user/money")[0].Header("Authorization"), "Bearer " + expiring);

    JwtUtility::OverrideNow(exp + 1);
    backend.ClearRequests();
    Send("/api/v1/user/money");
    EXPECT_TRUE(world.log.Contains(LogLevel::Info, "Token Expired"));
    EXPECT_EQ(backend.RequestCount("/api/v1/user/login"), 1);
    auto money = backend.Requests("/api/v1/user/money");
    // One send, where a revoked token needs two: the expiry is noticed before the request leaves,
    // so no 401 is spent on it.
    ASSERT_EQ(money.size(), 1u);
    EXPECT_EQ(money[0].Header("Authorization"), "Bearer " + backend.LastToken());

    // When that login goes offline, the request leaves without a token.
    backend.ClearRequests();
    // A JWT has three parts split by dots and this text has two, so it is malformed rather than
    // expired.
    KorvexHttpSupport::SetToken("not.a-token");
    backend.Script("/api/v1/user/login", {.status = 503});
    world.log.Clear();
    Send("/api/v1/user/money");
    // Only the first send is looked at. It is bare, so the backend answers 401 and the path with
    // login and resend follows.
    EXPECT_TRUE(IsBareBearer(backend.Requests("/api/v1/user/money")[0].Header("Authorization")));
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "Invalid JWT token"));
}

TEST_F(KorvexHttpSupportTest, AMalformedTokenIsReplacedOnceThenSentAsItIs) {
    world.ExpectError("Invalid JWT token");
    // A backend whose tokens are not JWTs: the login's token is dropped at the first request (the record's
    // first push) and replaced once; the replacement, malformed too, goes with every later request.
    backend.SetOpaqueTokens(true);
    EXPECT_TRUE(Await(KorvexSupport::LoginAsync()).isSuccess);
    // The login leaves pushes of the record in flight, and the first of them triggers the
    // replacement. Waiting for them puts that second login before the loop.
    ASSERT_TRUE(qb::test::StepUntil(world, [] { return qb::Http::InFlightCount() == 0; }));
    for (int call = 0; call < 5; ++call) {
        EXPECT_EQ(Send("/api/v1/user/money").result, WebResult::Success);
    }
    // One login by the test and one replacement; the five sends add none. Replacing at each
    // malformed token would never end with such a backend.
    EXPECT_EQ(backend.RequestCount("/api/v1/user/login"), 2);
    EXPECT_EQ(KorvexHttpSupport::Token(), backend.LastToken());
    auto money = backend.Requests("/api/v1/user/money");
    ASSERT_EQ(money.size(), 5u) << "no 401 and no resend";
    for (const auto& request : money) {
        EXPECT_EQ(request.Header("Authorization"), "Bearer " + backend.LastToken());
    }
    EXPECT_EQ(world.log.Count(LogLevel::Error, "Invalid JWT token"), 1);
    EXPECT_EQ(world.log.Count(LogLevel::Info, "Token Expired"), 0) << "a malformed token has not expired";

    // Once a well-formed token has been in use, the next malformed one is replaced again.
    backend.SetOpaqueTokens(false);
    // A token that passes the test, once used by a send, allows one more replacement.
    KorvexHttpSupport::SetToken(backend.MintToken(3600));
    EXPECT_EQ(Send("/api/v1/user/money").result, WebResult::Success);
    KorvexHttpSupport::SetToken("opaque-unknown");
    world.log.Clear();
    EXPECT_EQ(Send("/api/v1/user/money").result, WebResult::Success);
    // Requests were not cleared in between, so this is the 2 from above plus the one for
    // "opaque-unknown".
    EXPECT_EQ(backend.RequestCount("/api/v1/user/login"), 3);
    EXPECT_EQ(backend.Requests("/api/v1/user/money").back().Header("Authorization"), "Bearer " + backend.LastToken());
    EXPECT_EQ(world.log.Count(LogLevel::Error, "Invalid JWT token"), 1);
    EXPECT_EQ(world.log.Count(LogLevel::Info, "Token Expired"), 0);
}

TEST_F(KorvexHttpSupportTest, DebugDumpsRedactTheToken) {
    Configure(false, /*debugMode=*/true);
    LoginOnline();
    std::string token = KorvexHttpSupport::Token();
    Send("/api/v1/user/info");
    // Guards the search for the token: if nothing were dumped at all, that search would pass
    // without proving anything.
    bool dumped = false;
    for (const auto& line : world.log.Lines()) {
        EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
        // The space after the colon matters, since the dump is indented JSON and not the compact
        // form.
        if (line.text.find("\"accessToken\": \"***\"") != std::string::npos) dumped = true;
    }
    EXPECT_TRUE(dumped) << "the login answer is dumped, redacted";
    EXPECT_TRUE(world.log.Contains(LogLevel::Info, "LOGIN_SUCCESS"));

    // Without debug mode no answer text reaches the log.
    Configure(false, false);
    // Empties the lines of the login and the debug send, so the zero below speaks for the quiet
    // send alone.
    world.log.Clear();
    Send("/api/v1/user/info");
    EXPECT_EQ(world.log.Lines().size(), 0u);
}

TEST_F(KorvexHttpSupportTest, AFailureInsideTheSendCompletesTheCaller) {
    // The method is turned down inside the send, before any answer could exist. The failure must
    // still come back as a WebRequest, because a caller awaiting the task would otherwise wait for
    // ever.
    world.ExpectError("Error: Unknown method DELETE");
    WebRequest answer = Send("/api/v1/user/money", "DELETE");
    EXPECT_EQ(answer.result, WebResult::DataProcessingError);
    EXPECT_FALSE(answer.error.empty());
    // The failed send leaves nothing behind in the HTTP layer.
    EXPECT_EQ(qb::Http::InFlightCount(), 0u);
    EXPECT_EQ(world.log.Count(LogLevel::Error), 1);
}

TEST_F(KorvexHttpSupportTest, TheRoutineOverloadEndsInExactlyOneCallback) {
    world.ExpectError("Error: HTTP/1.1 500 Internal Server Error");
    int ok = 0;
    int failed = 0;
    backend.Script("/api/v1/user/money", {.status = 500});
    auto routine = KorvexHttpSupport::Instance()->SendRequest(
        "/api/v1/user/money", "GET", "", [&](const WebRequest&) { ++ok; }, [&](const WebRequest&) { ++failed; });
    EXPECT_TRUE(routine.IsValid());
    ASSERT_TRUE(qb::test::StepUntil(world, [&] { return ok + failed > 0; }));
    // The wait above stops at the first callback; these extra frames give a second one the chance
    // to show up in the counts.
    world.StepFrames(3);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(failed, 1);
    world.log.Clear();
}

}  // namespace
}  // namespace korvex::test

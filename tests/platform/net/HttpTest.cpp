// The HTTP client against the loopback test backend over real sockets: outcomes, time-outs, refusals, the
// request's shape on the wire, and requests that end with their engine or their routine.
#include "platform/net/Http.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/json/Json.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/tasks/Tasks.h"
#include "support/net/NetTest.h"

namespace qb {
namespace {

using test::BackendScript;
using test::TestBackend;

const std::string kLogin = "/api/v1/user/login";
const std::string kMoney = "/api/v1/user/money";

class HttpTest : public test::NetTest {
protected:
    HttpRequest Request(HttpMethod method, const std::string& path, std::string body = "") {
        return HttpRequest{method, Url(path), {{"Content-Type", "application/json"}}, std::move(body)};
    }
    // A signed-in request to a path that needs the bearer token.
    HttpRequest Authorized(HttpMethod method, const std::string& path, std::string body = "") {
        // The body moves into the plain request and the bearer header is appended after its
        // content type. Each call mints a new token, so no test depends on a token from an earlier
        // one.
        HttpRequest r = Request(method, path, std::move(body));
        r.headers.push_back({"Authorization", "Bearer " + backend.MintToken(3600)});
        return r;
    }
};

TEST_F(HttpTest, SuccessCarriesTheBodyAndTheServerSeesTheRequestAsSent) {
    auto response = SendAndWait(Request(HttpMethod::Post, kLogin, R"({"deviceId": "dev-1", "platform": 0})"));
    // The result is tested before it is dereferenced, and fatally, because the lines below read
    // through it.
    ASSERT_TRUE(response);
    EXPECT_EQ(response->result, HttpResult::Success);
    EXPECT_EQ(response->status, 200);
    EXPECT_TRUE(response->error.empty());
    auto envelope = json::ParseObject(response->body);
    ASSERT_TRUE(envelope.Ok()) << response->body;
    EXPECT_EQ(envelope.Value()["success"]["code"], "LOGIN_SUCCESS");
    EXPECT_FALSE(envelope.Value()["data"]["accessToken"].get<std::string>().empty());

    auto seen = backend.Requests(kLogin);
    // Exactly one request arrived, so the client did not send the login twice.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, R"({"deviceId": "dev-1", "platform": 0})");
    EXPECT_EQ(seen[0].Header("Content-Type"), "application/json");
    // A request no longer counts as in flight once its response has been handed over.
    EXPECT_EQ(Http::InFlightCount(), 0u);
}

TEST_F(HttpTest, MethodsAndBodiesReachTheServerUnchanged) {
    struct Case {
        HttpMethod method;
        std::string path;
        std::string body;
        const char* contentLength;  // "" when the server should see none
    };
    // The lengths are the byte counts of the bodies: {"x":1} is 7, and the indented money body is
    // 17 with its line breaks and spaces. A PUT without a body announces 0, while a GET without
    // one sends no length at all.
    const Case cases[] = {
        {HttpMethod::Get, kMoney, "", ""},
        {HttpMethod::Get, "/api/v1/user/info", R"({"x":1})", "7"},  // a body also with GET
        {HttpMethod::Put, "/api/v1/user/tapjoy-click", "", "0"},
        {HttpMethod::Put, kMoney, "{\n  \"money\": -2\n}", "17"},
        {HttpMethod::Post, "/api/v1/user/reward/received", R"({"rewardId":"none"})", "19"},
    };
    backend.SetUserMember("money", 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.method)) + " " + c.path);
        // The money path occurs twice in the table, so requests from earlier cases must be dropped
        // for the count of one to hold.
        backend.ClearRequests();
        auto response = SendAndWait(Authorized(c.method, c.path, c.body));
        ASSERT_TRUE(response);
        EXPECT_EQ(response->result, HttpResult::Success) << response->error;
        auto seen = backend.Requests(c.path);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, ToString(c.method));
        // The test backend's server reads no body for GET; the length it was told shows the body went out.
        if (c.method != HttpMethod::Get) {
            EXPECT_EQ(seen[0].body, c.body);
        }
        EXPECT_EQ(seen[0].Header("Content-Length"), c.contentLength);
    }
    // The balance starts at 5 and the PUT of -2 leaves 3: the amount is added to the balance, and
    // it was applied exactly once.
    EXPECT_EQ(backend.User()["money"], 3);
}

TEST_F(HttpTest, ErrorStatusFailsWithTheStatusLineAndNoBody) {
    struct Case {
        int status;
        const char* error;
    };
    // The error is the status line as the server sent it, including the reason it gives for 599, a
    // code without a standard phrase.
    const Case cases[] = {{400, "HTTP/1.1 400 Bad Request"},         {401, "HTTP/1.1 401 Unauthorized"},
                          {404, "HTTP/1.1 404 Not Found"},           {500, "HTTP/1.1 500 Internal Server Error"},
                          {503, "HTTP/1.1 503 Service Unavailable"}, {599, "HTTP/1.1 599 Unknown"}};
    // Far below the error envelope's size: a client that kept the body would fail as "too large" instead.
    Http::SetSettings(HttpSettings{.maxResponseBytes = 8});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        backend.Script(kMoney, BackendScript{.status = c.status});
        auto response = SendAndWait(Authorized(HttpMethod::Get, kMoney));
        ASSERT_TRUE(response);
        EXPECT_EQ(response->result, HttpResult::ProtocolError);
        EXPECT_EQ(response->status, c.status);
        EXPECT_EQ(response->error, c.error);
        EXPECT_EQ(response->body, "") << "the error answer's envelope is never read";
    }
    // The backend's own 401 for a missing token takes the same path.
    backend.ClearScripts();
    // Built with Request and not Authorized, so it carries no Authorization header.
    auto refused = SendAndWait(Request(HttpMethod::Get, kMoney));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->result, HttpResult::ProtocolError);
    EXPECT_EQ(refused->status, 401);
}

TEST_F(HttpTest, AnUnansweredRequestTimesOutOnTheSettingsClock) {
    struct Case {
        float setting;                    // 0: the default
        std::optional<float> perRequest;  // the request's own time-out
        float expected;
    };
    // The cases cover the three sources of the limit: the default of 20 seconds, a changed setting
    // of 2, and a request's own 3 seconds taking precedence over the default.
    for (const Case c : {Case{0.0f, {}, 20.0f}, Case{2.0f, {}, 2.0f}, Case{0.0f, 3.0f, 3.0f}}) {
        SCOPED_TRACE(c.expected);
        // With the world's clock in the settings, the time-out advances with the steps, so 20
        // seconds pass without a real wait of that length.
        HttpSettings settings{.clock = &world.clock};
        if (c.setting > 0) settings.timeoutSeconds = c.setting;
        Http::SetSettings(settings);
        backend.Script(kMoney, BackendScript{.hold = true});
        HttpRequest request = Authorized(HttpMethod::Get, kMoney);
        request.timeoutSeconds = c.perRequest;
        Task<HttpResponse> task = Http::Send(std::move(request));
        // The clock is moved towards the limit only once the backend holds the request, so the
        // time-out is that of a request which arrived and got no answer.
        ASSERT_TRUE(test::StepUntil(world, [&] { return backend.HeldCount() == 1; }));
        // With a limit of 2 this advances 1.9 seconds in steps of 0.05 and must find the request
        // still waiting; the steps that follow carry it over the limit.
        world.StepSeconds(c.expected - 0.1f, 0.05f);
        EXPECT_FALSE(task.IsCompleted()) << "still waiting just before the time-out";
        ASSERT_TRUE(test::StepUntil(
            world, [&] { return task.IsCompleted(); }, 0.05f));
        HttpResponse response = task.Result();
        EXPECT_EQ(response.result, HttpResult::ConnectionError);
        EXPECT_EQ(response.error, "Request timeout");
        EXPECT_EQ(response.status, 0);
        EXPECT_EQ(Http::InFlightCount(), 0u);
        backend.ClearScripts();
    }
}

TEST_F(HttpTest, WithoutASettingsClockTheTimeOutCountsRealTimeWhateverTheEngineClock) {
    Http::SetSettings(HttpSettings{.timeoutSeconds = 1.0f});
    EXPECT_EQ(Http::Settings().clock, nullptr) << "real time by default";
    backend.Script(kMoney, BackendScript{.hold = true});
    // Taken before sending, so the measured span covers the whole wait and cannot come out shorter
    // than the limit of one second.
    const auto start = std::chrono::steady_clock::now();
    Task<HttpResponse> task = Http::Send(Authorized(HttpMethod::Get, kMoney));
    ASSERT_TRUE(test::StepUntil(world, [&] { return backend.HeldCount() == 1; }));
    // A manual engine clock racing ahead, as in a headless run: a minute of it passes in a few milliseconds.
    world.StepSeconds(60.0f, 1.0f);
    EXPECT_FALSE(task.IsCompleted()) << "the engine's clock does not time the request out";
    // Then real time passes with the engine clock standing still.
    ASSERT_TRUE(test::StepUntil(world, [&] { return task.IsCompleted(); }));
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
    EXPECT_EQ(task.Result().error, "Request timeout");
    backend.ClearScripts();
}

TEST_F(HttpTest, RefusedConnectionFailsWithCurlsText) {
    auto closedPort =
        SendAndWait(HttpRequest{HttpMethod::Get, Format("http://127.0.0.1:{0}/", TestBackend::ClosedPort())});
    ASSERT_TRUE(closedPort);
    EXPECT_EQ(closedPort->result, HttpResult::ConnectionError);
    EXPECT_EQ(closedPort->status, 0);
    EXPECT_NE(closedPort->error.find("Couldn't connect to server"), std::string::npos) << closedPort->error;

    // A server that answered once and then stopped.
    ASSERT_TRUE(SendAndWait(Request(HttpMethod::Post, kLogin, "{}")));
    // The login before this succeeded, so the client has already talked to this server. The next
    // request must still fail with the same text as a port that never listened.
    backend.Stop();
    auto stopped = SendAndWait(Request(HttpMethod::Post, kLogin, "{}"));
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->result, HttpResult::ConnectionError);
    EXPECT_NE(stopped->error.find("Couldn't connect to server"), std::string::npos) << stopped->error;
}

// One connection on a loopback port, read raw: what the client put on the wire, byte for byte (the test
// backend's server trims header values and drops empty ones).
class RawCapture {
public:
    // Port 0 in the zeroed address lets the system pick a free one. The socket already listens
    // before the thread starts, so a client can connect as soon as the constructor returns, even
    // if the thread has not reached accept yet.
    RawCapture() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(::listen(listener_, 1), 0);
        // Reading the address back replaces port 0 with the port the system chose; it is in
        // network byte order, hence ntohs.
        socklen_t length = sizeof(address);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started last, because Serve uses the listening socket from its first line.
        thread_ = std::thread([this] { Serve(); });
    }
    ~RawCapture() {
        ::shutdown(listener_, SHUT_RDWR);
        // Shutting the listener down first wakes a thread that still waits in accept, so the join
        // also returns when no client ever connected. The descriptor is closed only after the
        // join, when the thread can no longer use it.
        thread_.join();
        ::close(listener_);
    }
    std::string Url() const { return Format("http://127.0.0.1:{0}/raw", port_); }
    // Returns a copy made under the lock, since the text is written on the serving thread.
    std::string Text() {
        std::lock_guard lock(mutex_);
        return text_;
    }

private:
    void Serve() {
        int connection = ::accept(listener_, nullptr, nullptr);
        // Accept fails when the destructor shuts the listener down before a client came; there is
        // nothing to answer then.
        if (connection < 0) return;
        std::string received;
        char buffer[4096];
        // One recv may deliver only part of the request, so it reads until the blank line that
        // ends the headers. A request body is not waited for.
        while (received.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = ::recv(connection, buffer, sizeof(buffer), 0);
            if (n <= 0) break;
            received.append(buffer, static_cast<std::size_t>(n));
        }
        {
            // The text is stored before the answer goes out, so a test that has its response is
            // sure to find the request in Text(). The inner block releases the lock before the
            // socket is used again.
            std::lock_guard lock(mutex_);
            text_ = received;
        }
        // The announced length of 2 matches "ok". The array also holds the terminating zero of the
        // literal, so one byte less than its size is sent.
        const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
        ::send(connection, answer, sizeof(answer) - 1, MSG_NOSIGNAL);
        ::close(connection);
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::string text_;
};

TEST_F(HttpTest, HeadersGoOnTheWireAsGivenWithAnEmptyExpect) {
    RawCapture capture;
    HttpRequest request{HttpMethod::Get,
                        capture.Url(),
                        {{"Authorization", "Bearer "}, {"Content-Type", "application/json"}, {"X-Empty", ""}}};
    auto response = SendAndWait(request);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->body, "ok");
    std::string raw = capture.Text();
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // a prefix.
    EXPECT_EQ(raw.rfind("GET /raw HTTP/1.1\r\n", 0), 0u) << raw;
    // The line breaks on both sides pin the complete header line, including the space after
    // "Bearer" that a parsing server would trim.
    std::size_t authorization = raw.find("\r\nAuthorization: Bearer \r\n");
    std::size_t contentType = raw.find("\r\nContent-Type: application/json\r\n");
    EXPECT_NE(authorization, std::string::npos) << raw;
    EXPECT_LT(authorization, contentType) << "in the order given";
    // A header with no value must still appear as its name and a colon. libcurl treats a header
    // passed in that form as a request to leave it out, so empty values need separate handling.
    EXPECT_NE(raw.find("\r\nX-Empty:\r\n"), std::string::npos) << raw;
    EXPECT_EQ(raw.find("Expect"), std::string::npos) << raw;
}

TEST_F(HttpTest, LargeBodiesGoWithoutAnExpectRoundTrip) {
    // By default libcurl announces large uploads with "Expect: 100-continue" and waits for the
    // server's go-ahead; the size at which it starts depends on its version. This body holds
    // 204800 letters plus its wrapping.
    std::string body = "{\"gameData\": \"" + std::string(200 * 1024, 'A') + "\"}";
    auto response = SendAndWait(Authorized(HttpMethod::Put, "/api/v1/user", body));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->result, HttpResult::Success) << response->error;
    auto seen = backend.Requests("/api/v1/user");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Header("Expect"), "") << "no 100-continue";
    EXPECT_EQ(seen[0].body.size(), body.size());
}

TEST_F(HttpTest, RedirectsAreAnsweredNotFollowed) {
    backend.Script("/api/v1/user/fyber-click", BackendScript{.redirectTo = Url(kMoney)});
    auto response = SendAndWait(Authorized(HttpMethod::Put, "/api/v1/user/fyber-click"));
    ASSERT_TRUE(response);
    // With the default settings a redirect is an answer like any other: it is a success with
    // status 302, and the request count shows that its target was never contacted.
    EXPECT_EQ(response->result, HttpResult::Success);
    EXPECT_EQ(response->status, 302);
    EXPECT_EQ(backend.RequestCount(kMoney), 0);
}

TEST_F(HttpTest, ASuccessBodyIsDeliveredWhateverItHolds) {
    // The client hands over the body without parsing it; deciding whether it is usable is left to
    // the caller.
    backend.Script(kMoney, BackendScript{.notJson = true});
    auto response = SendAndWait(Authorized(HttpMethod::Get, kMoney));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->result, HttpResult::Success);
    EXPECT_EQ(response->body, "<html><body>Not the backend</body></html>");
}

TEST_F(HttpTest, RefusedRequestsEndFromTheFrameLoopWithoutReachingAServer) {
    struct Case {
        const char* name;
        HttpRequest request;
        const char* fragment;
    };
    // The ftp address points at the backend's own port, so a client that tried to connect anyway
    // would show up in the backend's request list.
    const std::string port = std::to_string(backend.Port());
    // A line break in a header value would end that header and begin another on the wire, and a
    // colon in a name would shift where the value starts. Both are refused before a connection is
    // made.
    const Case cases[] = {
        {"ftp scheme", HttpRequest{HttpMethod::Get, "ftp://127.0.0.1:" + port + "/"}, "not supported"},
        {"file scheme", HttpRequest{HttpMethod::Get, "file:///etc/hostname"}, "not supported"},
        {"no scheme or host", HttpRequest{HttpMethod::Get, "::not a url::"}, ""},
        {"header value with a line break",
         HttpRequest{HttpMethod::Get, Url(kMoney), {{"Authorization", "Bearer x\r\nX-Injected: 1"}}},
         "header \"Authorization\" is not a valid header"},
        {"header name with a colon", HttpRequest{HttpMethod::Get, Url(kMoney), {{"Bad:Name", "v"}}},
         "not a valid header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Although these requests can be refused at once, the task finishes only on a later step.
        // A caller can thus attach to it after Send returns without handling a separate immediate
        // case.
        Task<HttpResponse> task = Http::Send(c.request);
        EXPECT_FALSE(task.IsCompleted()) << "never inside the call";
        ASSERT_TRUE(test::StepUntil(world, [&] { return task.IsCompleted(); }));
        HttpResponse response = task.Result();
        EXPECT_EQ(response.result, HttpResult::ConnectionError);
        EXPECT_FALSE(response.error.empty());
        EXPECT_NE(response.error.find(c.fragment), std::string::npos) << response.error;
    }
    EXPECT_EQ(backend.Requests().size(), 0u);
    EXPECT_EQ(Http::InFlightCount(), 0u);
}

TEST_F(HttpTest, AnAnswerLargerThanTheLimitFails) {
    // The login answer is longer than 64 bytes, so the transfer is broken off. It counts as a
    // connection error, and the part already received is not passed on.
    Http::SetSettings(HttpSettings{.maxResponseBytes = 64});
    auto response = SendAndWait(Request(HttpMethod::Post, kLogin, "{}"));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->result, HttpResult::ConnectionError);
    EXPECT_EQ(response->error, "Response too large (more than 64 bytes)");
    EXPECT_EQ(response->body, "");
}

TEST_F(HttpTest, RequestsInFlightTogetherEachGetTheirOwnAnswer) {
    // Only one of the four paths is scripted to fail, so an answer delivered to the wrong task
    // shows up as a wrong status or body in the checks below.
    backend.Script("/api/v1/user/exp", BackendScript{.status = 500});
    std::vector<Task<HttpResponse>> tasks;
    tasks.push_back(Http::Send(Authorized(HttpMethod::Get, kMoney)));
    tasks.push_back(Http::Send(Authorized(HttpMethod::Put, "/api/v1/user/exp", R"({"exp": 1})")));
    tasks.push_back(Http::Send(Request(HttpMethod::Post, kLogin, "{}")));
    tasks.push_back(Http::Send(Authorized(HttpMethod::Put, "/api/v1/user/win-lose", R"({"result": true})")));
    // All four count as in flight right after sending, before any step has run.
    EXPECT_EQ(Http::InFlightCount(), 4u);
    ASSERT_TRUE(test::StepUntil(world, [&] {
        for (auto& t : tasks)
            if (!t.IsCompleted()) return false;
        return true;
    }));
    EXPECT_EQ(tasks[0].Result().body.find("GET_SUCCESS") != std::string::npos, true);
    EXPECT_EQ(tasks[1].Result().status, 500);
    EXPECT_NE(tasks[2].Result().body.find("LOGIN_SUCCESS"), std::string::npos);
    EXPECT_NE(tasks[3].Result().body.find("\"win\": 1"), std::string::npos);
    EXPECT_EQ(Http::InFlightCount(), 0u);
}

// An empty component whose only purpose is to own the routine, so that destroying its object stops
// it.
struct Host final : Component {
    QB_COMPONENT(Host)
};

// The request is taken by value because a coroutine outlives the call that started it, and a
// reference could dangle by the time it runs. The result is written only if the routine resumes
// after the await.
Task<void> SendAndKeep(HttpRequest request, std::shared_ptr<HttpResponse> out) {
    *out = co_await Http::Send(std::move(request));
}

TEST_F(HttpTest, AStoppedRoutineCancelsItsRequest) {
    backend.Script(kMoney, BackendScript{.hold = true});
    GameObject& owner = GameObject::Create("Owner");
    Host& component = owner.AddComponent<Host>();
    // Shared with the routine, so the test can still read it after the routine and its owner are
    // gone.
    auto out = std::make_shared<HttpResponse>();
    Tasks::StartRoutine(component, SendAndKeep(Authorized(HttpMethod::Get, kMoney), out));
    // The owner is destroyed only once the backend holds the request, so the cancel hits a
    // transfer that is really under way.
    ASSERT_TRUE(test::StepUntil(world, [&] { return backend.HeldCount() == 1; }));
    EXPECT_EQ(Http::InFlightCount(), 1u);
    // Nothing cancels the request directly: destroying the owner stops the routine, and the
    // stopped routine gives up its request. The two steps let that run its course before the count
    // is read.
    Destroy(owner);
    world.Step();
    world.Step();
    EXPECT_EQ(Http::InFlightCount(), 0u);
    EXPECT_TRUE(out->error.empty()) << "the routine never resumed";
}

// No fixture: each world here is its own engine.
TEST(HttpEngine, ATransferInFlightEndsWithItsEngineAndTheNextEngineStartsClean) {
    // Declared outside both worlds, so the server is still there and holding the request while the
    // first engine shuts down.
    TestBackend backend;
    backend.Script(kMoney, BackendScript{.hold = true});
    {
        test::TestWorld world;
        Http::SetSettings(HttpSettings{.timeoutSeconds = 1.0f});
        // Nobody awaits this task, so only the end of the engine can finish its transfer.
        Http::Send(HttpRequest{HttpMethod::Get, backend.BaseUrl() + kMoney}).Forget();
        ASSERT_TRUE(test::StepUntil(world, [&] { return backend.HeldCount() == 1; }));
        EXPECT_EQ(Http::InFlightCount(), 1u);
    }
    // The second engine must not inherit anything: no request in flight, the time-out back at 20
    // seconds instead of 1, and no log line about the transfer that was cut off.
    test::TestWorld world;
    EXPECT_EQ(Http::InFlightCount(), 0u);
    EXPECT_EQ(Http::Settings().timeoutSeconds, 20.0f);
    EXPECT_EQ(world.log.Lines().size(), 0u);
}

// No engine at all: the blocking form for programs outside the frame loop.
TEST(HttpBlocking, GivesTheSameOutcomesAsSendWithoutAnEngine) {
    TestBackend backend;
    backend.Script("/sheet", BackendScript{.notJson = true});
    backend.Script("/broken", BackendScript{.status = 500});
    struct Case {
        const char* name;
        HttpRequest request;
        HttpResult result;
        long status;
        const char* fragment;  // in the body on success, else in the error
    };
    const std::string closed = "http://127.0.0.1:" + std::to_string(TestBackend::ClosedPort()) + "/";
    const Case cases[] = {
        {"success", HttpRequest{HttpMethod::Get, backend.BaseUrl() + "/sheet"}, HttpResult::Success, 200,
         "Not the backend"},
        {"error status", HttpRequest{HttpMethod::Get, backend.BaseUrl() + "/broken"}, HttpResult::ProtocolError, 500,
         "HTTP/1.1 500 Internal Server Error"},
        {"refused", HttpRequest{HttpMethod::Get, closed}, HttpResult::ConnectionError, 0, "Couldn't connect to server"},
        {"bad header", HttpRequest{HttpMethod::Get, backend.BaseUrl() + "/sheet", {{"Accept", "a\r\nX: 1"}}},
         HttpResult::ConnectionError, 0, "not a valid header"},
        {"file scheme", HttpRequest{HttpMethod::Get, "file:///etc/hostname"}, HttpResult::ConnectionError, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings are passed in with each call, since there is no engine here that could hold
        // them.
        HttpResponse response = Http::SendBlocking(c.request, HttpSettings{});
        EXPECT_EQ(response.result, c.result) << response.error;
        EXPECT_EQ(response.status, c.status);
        // Success puts the text to search in the body and failure puts it in the error, so one
        // fragment column serves both kinds of case.
        const std::string& text = response.Ok() ? response.body : response.error;
        EXPECT_NE(text.find(c.fragment), std::string::npos) << text;
        if (!response.Ok()) {
            EXPECT_EQ(response.body, "");
        }
    }
    // The success case and the bad-header case use the same path, so a count of one means that the
    // second was stopped before it was sent.
    EXPECT_EQ(backend.RequestCount("/sheet"), 1) << "refused requests never reach the server";
}

TEST(HttpBlocking, RedirectsAreFollowedOnlyWhenTheSettingsAllowAndOnlyToHttp) {
    TestBackend backend;
    backend.Script("/moved", BackendScript{.redirectTo = backend.BaseUrl() + "/sheet"});
    backend.Script("/sheet", BackendScript{.notJson = true});
    // This target lies on the backend's port but uses another scheme, so it is the scheme and not
    // a dead address that has to stop the client.
    backend.Script("/to-ftp", BackendScript{.redirectTo = "ftp://127.0.0.1:" + std::to_string(backend.Port()) + "/"});
    HttpRequest moved{HttpMethod::Get, backend.BaseUrl() + "/moved"};

    HttpResponse answered = Http::SendBlocking(moved, HttpSettings{});
    EXPECT_EQ(answered.result, HttpResult::Success);
    EXPECT_EQ(answered.status, 302);
    EXPECT_EQ(backend.RequestCount("/sheet"), 0);

    // The same request with up to three redirects allowed: the 302 is followed, and the caller
    // sees only the final answer with status 200.
    HttpResponse followed = Http::SendBlocking(moved, HttpSettings{.maxRedirects = 3});
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.body, "<html><body>Not the backend</body></html>");
    EXPECT_EQ(backend.RequestCount("/sheet"), 1);

    HttpResponse ftp = Http::SendBlocking(HttpRequest{HttpMethod::Get, backend.BaseUrl() + "/to-ftp"},
                                          HttpSettings{.maxRedirects = 3});
    // A redirect to another scheme fails the whole request, even with redirects left; the 302
    // itself is not returned as a success.
    EXPECT_EQ(ftp.result, HttpResult::ConnectionError) << ftp.status;
}

TEST(HttpBlocking, AnUnansweredRequestTimesOutInWallTime) {
    TestBackend backend;
    backend.Script("/slow", BackendScript{.hold = true});
    // No clock is set, so the limit of 0.3 seconds passes in real time, and the call blocks for
    // that long before it returns.
    HttpResponse response = Http::SendBlocking(HttpRequest{HttpMethod::Get, backend.BaseUrl() + "/slow"},
                                               HttpSettings{.timeoutSeconds = 0.3f});
    EXPECT_EQ(response.result, HttpResult::ConnectionError);
    EXPECT_EQ(response.error, "Request timeout");
}

}  // namespace
}  // namespace qb

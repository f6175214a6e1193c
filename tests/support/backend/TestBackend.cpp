// The loopback test backend: cpp-httplib on its own thread, one user record, per-path scripts.
#include "support/backend/TestBackend.h"

#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <strings.h>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/base/Assert.h"
#include "platform/base/Format.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Crypto.h"

namespace qb::test {
namespace {

// Runs an HTTP backend for tests that records each request, applies the script for its path, and
// otherwise answers from one in-memory user record. Requests enter through State::Handle, which
// takes the mutex and calls Serve with it held; the public methods take the same mutex to change
// settings or copy results out. Held requests wait on a condition variable, which Script,
// ClearScripts, Release and Stop wake after raising a shared generation counter. StepUntil is the
// client's side: it runs frames while the server threads work.
std::int64_t UnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The envelope's statusCode is independent of the HTTP status: a refused purchase travels as HTTP
// 200 with isSuccess false and statusCode 400 inside.
Json Envelope(Json data, bool isSuccess, int statusCode, const std::string& code, const std::string& message) {
    Json envelope = Json::object();
    envelope["data"] = std::move(data);
    envelope["isSuccess"] = isSuccess;
    envelope["statusCode"] = statusCode;
    envelope["success"] = Json{{"code", code}, {"message", message}};
    return envelope;
}

void Answer(httplib::Response& res, int status, const Json& envelope) {
    res.status = status;
    res.set_content(json::Indented(envelope), "application/json");
}

void AnswerError(httplib::Response& res, int status, const std::string& code, const std::string& message) {
    Answer(res, status, Envelope(Json::object(), false, status, code, message));
}

}  // namespace

bool RecordedRequest::HasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(), [name](const auto& h) {
        // Sizes are compared first because strncasecmp looks at only name.size() characters;
        // without that, "Accept" would match "Accept-Language".
        return h.first.size() == name.size() && strncasecmp(h.first.data(), name.data(), name.size()) == 0;
    });
}

std::string RecordedRequest::Header(std::string_view name) const {
    for (const auto& h : headers)
        if (h.first.size() == name.size() && strncasecmp(h.first.data(), name.data(), name.size()) == 0)
            return h.second;
    return "";
}

struct TestBackend::State {
    TestBackendDef def;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Read and written without the mutex, by the thread that owns the backend. Held requests look
    // at `stopping` instead, which changes under the mutex.
    bool stopped = false;

    mutable std::mutex mutex;
    std::condition_variable released;
    std::uint64_t releaseGeneration = 0;  // bumped by Release, Script changes and Stop
    bool stopping = false;
    int held = 0;

    std::map<std::string, BackendScript> scripts;
    std::vector<RecordedRequest> requests;
    Json user;
    std::int64_t tokenSerial = 0;
    std::int64_t firstValidSerial = 0;
    std::string lastToken;
    std::set<std::string> opaqueIssued;
    std::function<std::int64_t()> clock;  // empty: the wall clock

    std::int64_t NowLocked() const { return clock ? clock() : UnixSeconds(); }

    // The reward round opened by the last placement report.
    bool roundOpen = false;
    int roundTypeAds = 0;
    int roundChecks = 0;
    bool roundCredited = false;
    bool roundReceived = false;
    std::string roundId;
    int rewardSerial = 0;

    std::string MintLocked(std::int64_t lifetime) {
        Json header = Json{{"alg", "HS256"}, {"typ", "JWT"}};
        std::int64_t now = NowLocked();
        Json payload = Json::object();
        payload["id"] = user.value("id", "");
        payload["sid"] = tokenSerial++;
        payload["iat"] = now;
        payload["exp"] = now + lifetime;
        std::string signingInput =
            Base64::EncodeUrl(json::Compact(header)) + "." + Base64::EncodeUrl(json::Compact(payload));
        return signingInput + "." + Base64::EncodeUrl(Crypto::HmacSha256(def.tokenSecret, signingInput));
    }

    // A bearer token this backend minted, unrevoked and unexpired (an "exp" equal to now still counts).
    bool AuthorizedLocked(const httplib::Request& req) const {
        std::string header = req.get_header_value("Authorization");
        const std::string prefix = "Bearer ";
        if (header.rfind(prefix, 0) != 0) return false;
        std::string token = header.substr(prefix.size());
        if (opaqueIssued.count(token) > 0) return true;
        auto firstDot = token.find('.');
        auto lastDot = token.rfind('.');
        if (firstDot == std::string::npos || firstDot == lastDot) return false;
        std::string signingInput = token.substr(0, lastDot);
        if (signingInput.find('.', firstDot + 1) != std::string::npos) return false;
        if (Base64::EncodeUrl(Crypto::HmacSha256(def.tokenSecret, signingInput)) != token.substr(lastDot + 1))
            return false;
        auto payloadText = Base64::DecodeUrl(token.substr(firstDot + 1, lastDot - firstDot - 1));
        if (!payloadText) return false;
        auto payload = json::ParseObject(payloadText.Value());
        if (!payload) return false;
        const Json& p = payload.Value();
        if (!p.contains("exp") || !p["exp"].is_number_integer() || !p.contains("sid")) return false;
        if (p["sid"].get<std::int64_t>() < firstValidSerial) return false;
        return p["exp"].get<std::int64_t>() >= NowLocked();
    }

    void Handle(const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(mutex);
        RecordedRequest record{req.method, req.path, {}, req.body};
        for (const auto& h : req.headers) record.headers.emplace_back(h.first, h.second);
        requests.push_back(std::move(record));

        auto scripted = scripts.find(req.path);
        if (scripted != scripts.end()) {
            BackendScript& script = scripted->second;
            if (script.unauthorizedTimes != 0) {
                if (script.unauthorizedTimes > 0) --script.unauthorizedTimes;
                return AnswerError(res, 401, "UNAUTHORIZED", "Unauthorized");
            }
            if (script.hold) {
                std::uint64_t generation = releaseGeneration;
                ++held;
                // Bounded, so a forgotten hold cannot keep a test process alive.
                released.wait_for(lock, std::chrono::seconds(120),
                                  [&] { return stopping || releaseGeneration != generation; });
                --held;
                if (stopping) return AnswerError(res, 503, "STOPPED", "The test backend stopped");
                scripted = scripts.find(req.path);
            }
        }
        if (scripted != scripts.end()) {
            const BackendScript& script = scripted->second;
            if (script.status != 0) return AnswerError(res, script.status, "SCRIPTED_ERROR", "Scripted error");
            if (!script.body.empty()) {
                res.status = 200;
                res.set_content(script.body, "application/json");
                return;
            }
            if (script.notJson) {
                res.status = 200;
                res.set_content("<html><body>Not the backend</body></html>", "text/html");
                return;
            }
            if (!script.redirectTo.empty()) {
                res.status = 302;
                res.set_header("Location", script.redirectTo);
                res.set_content("", "text/plain");
                return;
            }
            if (script.refuse)
                return Answer(res, 200, Envelope(Json::object(), false, 400, script.refuseCode, script.refuseMessage));
        }
        Serve(req, res);
    }

    // The protocol itself; the lock is held.
    void Serve(const httplib::Request& req, httplib::Response& res) {
        const std::string& path = req.path;
        const std::string& method = req.method;
        static const std::string base = "/api/v1/user";
        bool known = path == base + "/login" || path == base + "/info" || path == base || path == base + "/money" ||
                     path == base + "/coin" || path == base + "/exp" || path == base + "/level-map-current" ||
                     path == base + "/high-record" || path == base + "/win-lose" || path == base + "/type-ads" ||
                     path == base + "/reward" || path == base + "/reward/received" || path == base + "/tapjoy-click" ||
                     path == base + "/fyber-click";
        if (!known) return AnswerError(res, 404, "NOT_FOUND", "Not found");

        if (path == base + "/login") {
            if (method != "POST") return AnswerError(res, 404, "NOT_FOUND", "Not found");
            auto body = json::ParseObject(req.body);
            if (!body) return AnswerError(res, 400, "BAD_REQUEST", "Body is not a JSON object");
            for (const char* name : {"adsId", "gamePackageId", "deviceId", "platform"})
                if (body.Value().contains(name)) user[name] = body.Value()[name];
            Json data = Json::object();
            if (def.opaqueTokens) {
                lastToken = Format("opaque-{0}", tokenSerial++);
                opaqueIssued.insert(lastToken);
            } else {
                lastToken = MintLocked(def.tokenLifetimeSeconds);
            }
            data["accessToken"] = lastToken;
            for (const auto& [key, value] : user.items()) data[key] = value;
            return Answer(res, 200, Envelope(std::move(data), true, 200, "LOGIN_SUCCESS", "Login success "));
        }

        if (!AuthorizedLocked(req)) return AnswerError(res, 401, "UNAUTHORIZED", "Unauthorized");

        bool isGet = method == "GET", isPut = method == "PUT", isPost = method == "POST";
        auto readBody = [&]() -> std::optional<Json> {
            auto body = json::ParseObject(req.body);
            if (!body) return std::nullopt;
            return std::move(body).Value();
        };
        auto badBody = [&] {
            AnswerError(res, 400, "BAD_REQUEST", "Body is not a JSON object of the expected members");
        };
        auto updated = [&](Json data) {
            Answer(res, 200, Envelope(std::move(data), true, 200, "UPDATE_SUCCESS", "Update success."));
        };

        if (path == base + "/info" && isGet)
            return Answer(res, 200, Envelope(user, true, 200, "LOGIN_SUCCESS", "Login success "));

        if (path == base && isPut) {
            auto body = readBody();
            if (!body) return badBody();
            for (const char* name : {"coin", "exp", "levelMapCurrent", "highRecord"}) {
                if (!body->contains(name)) continue;
                if (!(*body)[name].is_number_integer()) return badBody();
                user[name] = (*body)[name];
            }
            if (body->contains("gameData")) {
                if (!(*body)["gameData"].is_string()) return badBody();
                user["gameData"] = (*body)["gameData"];
            }
            return updated(Json::object());
        }

        if (path == base + "/money" && isGet)
            return Answer(res, 200, Envelope(user["money"], true, 200, "GET_SUCCESS", "Get data success."));

        struct Field {
            const char* path;
            const char* member;
        };
        static const Field fields[] = {{"/money", "money"},
                                       {"/coin", "coin"},
                                       {"/exp", "exp"},
                                       {"/level-map-current", "levelMapCurrent"},
                                       {"/high-record", "highRecord"}};
        for (const Field& f : fields) {
            if (path != base + f.path || !isPut) continue;
            auto body = readBody();
            if (!body || !body->contains(f.member) || !(*body)[f.member].is_number_integer()) return badBody();
            std::int64_t value = user[f.member].get<std::int64_t>() + (*body)[f.member].get<std::int64_t>();
            if (std::string(f.member) == "money" && value < 0)
                return Answer(res, 200, Envelope(Json::object(), false, 400, "NOT_ENOUGH_MONEY", "Not enough money."));
            user[f.member] = value;
            return updated(Json{{f.member, value}});
        }

        if (path == base + "/win-lose" && isPut) {
            auto body = readBody();
            if (!body || !body->contains("result") || !(*body)["result"].is_boolean()) return badBody();
            const char* counter = (*body)["result"].get<bool>() ? "win" : "lose";
            user[counter] = user[counter].get<std::int64_t>() + 1;
            return updated(Json{{"win", user["win"]}, {"lose", user["lose"]}});
        }

        if (path == base + "/type-ads" && isPut) {
            auto body = readBody();
            if (!body || !body->contains("typeAds") || !(*body)["typeAds"].is_number_integer()) return badBody();
            roundOpen = true;
            roundTypeAds = (*body)["typeAds"].get<int>();
            roundChecks = 0;
            roundCredited = false;
            roundReceived = false;
            roundId = Format("5f0000000000000000{0:000000}", ++rewardSerial);
            return updated(Json::object());
        }

        if (path == base + "/reward" && isGet) {
            if (roundOpen) ++roundChecks;
            // A round's reward is confirmed once: the check that confirms it consumes it.
            if (!roundOpen || roundChecks <= def.rewardUnconfirmedChecks || roundCredited)
                return Answer(res, 200, Envelope(Json::object(), false, 404, "REWARD_NOT_FOUND", "Reward not found."));
            roundCredited = true;
            if (roundTypeAds == 1) user["money"] = user["money"].get<std::int64_t>() + def.rewardAmount;
            Json data = Json::object();
            data["id"] = roundId;
            data["amount"] = def.rewardAmount;
            data["isReceived"] = roundReceived;
            data["user"] = user.value("id", "");
            data["isSuccess"] = true;
            return Answer(res, 200, Envelope(std::move(data), true, 200, "GET_SUCCESS", "Get data success."));
        }

        if (path == base + "/reward/received" && isPost) {
            auto body = readBody();
            if (!body || !body->contains("rewardId") || !(*body)["rewardId"].is_string()) return badBody();
            if (!roundCredited || (*body)["rewardId"].get<std::string>() != roundId || roundReceived)
                return Answer(res, 200, Envelope(Json::object(), false, 404, "REWARD_NOT_FOUND", "Reward not found."));
            roundReceived = true;
            return updated(Json{{"coin", def.rewardAmount}, {"money", user["money"]}});
        }

        if ((path == base + "/tapjoy-click" || path == base + "/fyber-click") && isPut) return updated(Json::object());

        (void)isPost;
        AnswerError(res, 404, "NOT_FOUND", "Not found");
    }
};

TestBackend::TestBackend(TestBackendDef def) : state_(std::make_unique<State>()) {
    // An answer written to a socket the client already closed must not kill the test process.
    ::signal(SIGPIPE, SIG_IGN);
    // The handler and the server thread keep this reference. It stays valid because the state is
    // on the heap and Stop joins the thread before the state is destroyed.
    State& s = *state_;
    s.def = std::move(def);
    s.user = Json::object();
    s.user["id"] = "66a1f0c2b7e4d95a3c8e1f20";
    s.user["gamePackageId"] = "";
    s.user["gameId"] = 1;
    s.user["deviceId"] = "";
    s.user["adsId"] = "";
    s.user["platform"] = 0;
    s.user["gameConfig"] = Json::object();
    s.user["locked"] = false;
    // The numbers have to exist from the start, because the adding paths read the stored value as
    // an integer before changing it.
    for (const char* name : {"coin", "money", "exp", "levelMapCurrent", "win", "lose", "highRecord"}) s.user[name] = 0;
    s.user["gameData"] = "";

    auto handler = [&s](const httplib::Request& req, httplib::Response& res) { s.Handle(req, res); };
    // Catch-all patterns bring each request with these methods to Handle, so unknown paths are
    // recorded too.
    s.server.Get(".*", handler);
    s.server.Post(".*", handler);
    s.server.Put(".*", handler);
    s.server.Delete(".*", handler);
    s.server.Patch(".*", handler);
    // One request per connection: a stop never waits for idle kept-alive connections, and a body the server
    // does not read (GET) cannot spill into a next request.
    s.server.set_keep_alive_max_count(1);
    // Binding before the thread starts fixes the port early, so Port and BaseUrl can read it
    // without the lock.
    s.port = s.server.bind_to_any_port("127.0.0.1");
    QB_ASSERT(s.port > 0, "the test backend cannot bind a port on 127.0.0.1");
    s.thread = std::thread([&s] { s.server.listen_after_bind(); });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!s.server.is_running() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QB_ASSERT(s.server.is_running(), "the test backend did not start listening");
}

TestBackend::~TestBackend() { Stop(); }

int TestBackend::Port() const { return state_->port; }

std::string TestBackend::BaseUrl() const { return Format("http://127.0.0.1:{0}", state_->port); }

// Held requests are woken before the server stops, since a handler still waiting would keep the
// shutdown and the join from finishing. The mutex is released first because those handlers need it
// to leave their wait. The early return lets the destructor follow an explicit Stop.
void TestBackend::Stop() {
    State& s = *state_;
    if (s.stopped) return;
    s.stopped = true;
    {
        std::lock_guard lock(s.mutex);
        s.stopping = true;
        ++s.releaseGeneration;
    }
    s.released.notify_all();
    s.server.stop();
    if (s.thread.joinable()) s.thread.join();
}

bool TestBackend::Running() const { return !state_->stopped; }

void TestBackend::Script(const std::string& path, BackendScript script) {
    {
        std::lock_guard lock(state_->mutex);
        // The whole script is replaced, not merged, so passing a default one brings back normal
        // answers and a new 401 count starts afresh.
        state_->scripts[path] = std::move(script);
        ++state_->releaseGeneration;
    }
    state_->released.notify_all();
}

void TestBackend::ClearScripts() {
    {
        std::lock_guard lock(state_->mutex);
        state_->scripts.clear();
        ++state_->releaseGeneration;
    }
    state_->released.notify_all();
}

void TestBackend::Release() {
    {
        std::lock_guard lock(state_->mutex);
        ++state_->releaseGeneration;
    }
    state_->released.notify_all();
}

// Useful before Release, which frees only requests already waiting: a test can step until this
// reaches the expected number, then release them.
int TestBackend::HeldCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->held;
}

void TestBackend::SetTokenLifetime(std::int64_t seconds) {
    std::lock_guard lock(state_->mutex);
    state_->def.tokenLifetimeSeconds = seconds;
}

void TestBackend::SetClock(std::function<std::int64_t()> unixSeconds) {
    std::lock_guard lock(state_->mutex);
    state_->clock = std::move(unixSeconds);
}

std::int64_t TestBackend::TokenLifetime() const {
    std::lock_guard lock(state_->mutex);
    return state_->def.tokenLifetimeSeconds;
}

// Const only on the outside: minting still advances the serial in the shared state.
std::string TestBackend::MintToken(std::int64_t lifetimeSeconds) const {
    std::lock_guard lock(state_->mutex);
    return state_->MintLocked(lifetimeSeconds);
}

void TestBackend::SetOpaqueTokens(bool opaque) {
    std::lock_guard lock(state_->mutex);
    state_->def.opaqueTokens = opaque;
}

void TestBackend::RevokeTokens() {
    std::lock_guard lock(state_->mutex);
    state_->firstValidSerial = state_->tokenSerial;
    state_->opaqueIssued.clear();
}

std::string TestBackend::LastToken() const {
    std::lock_guard lock(state_->mutex);
    return state_->lastToken;
}

void TestBackend::SetRewardUnconfirmedChecks(int checks) {
    std::lock_guard lock(state_->mutex);
    // Compared anew at each check, so it affects a round already open. Lowering it from 3 to 0
    // makes that round's next check confirm.
    state_->def.rewardUnconfirmedChecks = checks;
}

void TestBackend::SetRewardAmount(int amount) {
    std::lock_guard lock(state_->mutex);
    state_->def.rewardAmount = amount;
}

Json TestBackend::User() const {
    std::lock_guard lock(state_->mutex);
    // A copy, so the caller can examine it without the lock while the server goes on changing the
    // record.
    return state_->user;
}

void TestBackend::SetUser(Json user) {
    std::lock_guard lock(state_->mutex);
    // Replaces the record entirely. It should remain an object with the integer members that the
    // adding paths read.
    state_->user = std::move(user);
}

void TestBackend::SetUserMember(const std::string& name, Json value) {
    std::lock_guard lock(state_->mutex);
    state_->user[name] = std::move(value);
}

std::vector<RecordedRequest> TestBackend::Requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

std::vector<RecordedRequest> TestBackend::Requests(const std::string& path) const {
    std::lock_guard lock(state_->mutex);
    std::vector<RecordedRequest> found;
    for (const auto& r : state_->requests)
        if (r.path == path) found.push_back(r);
    return found;
}

int TestBackend::RequestCount(const std::string& path) const {
    std::lock_guard lock(state_->mutex);
    return static_cast<int>(std::count_if(state_->requests.begin(), state_->requests.end(),
                                          [&path](const RecordedRequest& r) { return r.path == path; }));
}

void TestBackend::ClearRequests() {
    std::lock_guard lock(state_->mutex);
    state_->requests.clear();
}

int TestBackend::ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    QB_ASSERT(fd >= 0, "cannot open a socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port. The choice is known only after the bind, so
    // getsockname reads it back, in network byte order.
    address.sin_port = 0;
    QB_ASSERT(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0, "cannot bind a socket");
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

bool StepUntil(TestWorld& world, const std::function<bool()>& done, float dt, double wallSeconds) {
    // The limit uses real time because the world's manual clock may stand still: with `dt` 0 it
    // would never reach a deadline.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done() && std::chrono::steady_clock::now() < until) {
        world.Step(dt);
        // Checked again after the frame, so a condition that has just come true is not delayed by
        // the sleep.
        if (!done()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Evaluated once more, so a condition met right at the deadline still counts. `done` can run
    // several times per frame and should have no side effects.
    return done();
}

}  // namespace qb::test

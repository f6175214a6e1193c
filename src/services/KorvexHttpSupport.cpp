// The HTTP client of the services SDK: token test, send, 401 re-login, offline answers, "Network" events.
#include "services/KorvexHttpSupport.h"

#include <exception>
#include <utility>

#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/net/Http.h"
#include "services/FakeServer.h"
#include "services/JwtUtility.h"
#include "services/KorvexAnalytics.h"
#include "services/KorvexConfig.h"
#include "services/KorvexConstants.h"
#include "services/KorvexLoginSupport.h"
#include "services/KorvexSupport.h"

namespace korvex {

// Sends backend calls and hands back one WebRequest per call, whether it succeeded or failed.
// SendRequest first lets RefreshToken replace an expired token, then SendRoutine either asks the
// offline backend or runs Exchange, with one login and resend after a 401. The token, the
// connection flag and the two connection handlers sit in a static state shared by these steps, not
// in the component. CheckInternet is a separate loop that updates the flag and calls the handlers.
const char* ToString(WebResult result) {
    switch (result) {
        case WebResult::InProgress: return "InProgress";
        case WebResult::Success: return "Success";
        case WebResult::ConnectionError: return "ConnectionError";
        case WebResult::ProtocolError: return "ProtocolError";
        case WebResult::DataProcessingError: return "DataProcessingError";
    }
    return "Unknown";
}

namespace {

struct HttpState {
    std::string token;
    // A malformed token has been dropped and a login run in its place: later malformed tokens are sent as
    // they are, until the token test sees a well-formed one again.
    bool malformedReplaced = false;
    bool connected = true;
    qb::Event<> onConnected;
    qb::Event<> onDisconnected;
    qb::Ref<KorvexHttpSupport> instance;
};

HttpState& State() {
    static HttpState state;
    return state;
}

WebRequest Failure(WebResult result, std::string error) {
    WebRequest request;
    request.result = result;
    request.error = std::move(error);
    return request;
}

// One exchange with the backend, carrying the token held at the moment it is built.
qb::Task<WebRequest> Exchange(const std::string& method, const std::string& address, const std::string& body) {
    auto httpMethod = qb::HttpMethodFromText(method);
    if (!httpMethod) co_return Failure(WebResult::DataProcessingError, "Unknown method " + method);
    qb::HttpRequest request;
    request.method = *httpMethod;
    request.url = address;
    request.headers.push_back({"Authorization", "Bearer " + State().token});
    request.headers.push_back({"Content-Type", "application/json"});
    request.body = body;
    request.timeoutSeconds = KorvexConfig::Instance().requestTimeoutSeconds;
    qb::HttpResponse response = co_await qb::Http::Send(std::move(request));
    WebRequest result;
    result.status = response.status;
    switch (response.result) {
        case qb::HttpResult::Success:
            result.result = WebResult::Success;
            result.text = std::move(response.body);
            break;
        case qb::HttpResult::ProtocolError:
            result.result = WebResult::ProtocolError;
            result.error = std::move(response.error);
            break;
        case qb::HttpResult::ConnectionError:
            result.result = WebResult::ConnectionError;
            result.error = std::move(response.error);
            break;
    }
    co_return result;
}

qb::Task<WebRequest> SendRoutine(std::string url, std::string method, std::string jsonData) {
    // This reference is read before the first wait of either branch. After a wait the settings are
    // fetched again, because a Reset in between would have destroyed this object.
    const KorvexConfig& config = KorvexConfig::Instance();
    if (config.isFakeServer) {
        // Waiting a frame keeps the offline answer asynchronous, so a caller does not get it
        // within its own call.
        co_await qb::Tasks::NextFrame();
        WebRequest answer;
        answer.result = WebResult::Success;
        answer.text = FakeServer::Instance().GetFakeUrl(url, jsonData);
        if (KorvexConfig::Instance().isDebugMode) {
            qb::Log::Info("{0}", KorvexHttpSupport::Redact(answer.text.value_or("")));
        }
        co_return answer;
    }

    const std::string address = config.domain + url;
    // A 401 to the login must not start another login, which could go on without end.
    const bool isLogin = url == KorvexConstants::Http::Login;
    bool resent = false;
    while (true) {
        WebRequest answer = co_await Exchange(method, address, jsonData);
        if (answer.result == WebResult::Success) {
            KorvexSupport::Analytics().LogEvent("Network", "Success", "Url: " + address);
            if (KorvexConfig::Instance().isDebugMode) {
                qb::Log::Info("{0}", KorvexHttpSupport::Redact(answer.text.value_or("")));
            }
            co_return answer;
        }
        // Reported for each failed exchange, before the resend is decided: a call that meets a 401
        // and then succeeds sends these two events and afterwards a "Success".
        KorvexSupport::Analytics().LogEvent("Network", "Error", "Url: " + address);
        KorvexSupport::Analytics().LogEvent("Network", "Error", "Error: " + answer.error);
        // One fresh login and one resend; a 401 to the login itself is an ordinary HTTP error.
        if (answer.status == 401 && !isLogin && !resent) {
            // Set before the login so the loop runs at most twice: a first 401 logs in and
            // resends, and a second 401 falls through to the error log and is returned.
            resent = true;
            try {
                (void)co_await KorvexLoginSupport::LoginUser();
            } catch (const std::exception& e) {
                // A failed login does not end the call; the resend goes out with whatever token is
                // held by then.
                qb::Log::Error("{0}", e.what());
            }
            continue;
        }
        if (answer.error == "Request timeout") {
            qb::Log::Error("Error: Request timeout");
        } else {
            qb::Log::Error("Error: {0}{1}", answer.error, address);
        }
        co_return answer;
    }
}

void RedactTokens(qb::Json& value) {
    if (value.is_object()) {
        for (auto& [name, member] : value.items()) {
            if (name == "accessToken" && member.is_string())
                member = "***";
            else
                RedactTokens(member);
        }
    } else if (value.is_array()) {
        for (auto& element : value) RedactTokens(element);
    }
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    // An empty pattern matches at every position, so the loop would insert text without end; this
    // happens whenever no token is held.
    if (what.empty()) return;
    // The search resumes behind the inserted text. Replacing "ab" with "***" in "xabab" hits at 1,
    // giving "x***ab", resumes at 4 and ends with "x******".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

}  // namespace

KorvexHttpSupport* KorvexHttpSupport::Instance() { return State().instance.Get(); }

void KorvexHttpSupport::Awake() {
    State().instance = this;
    State().connected = true;
}

void KorvexHttpSupport::OnDestroy() {
    if (State().instance.Get() == this) State().instance.Reset();
}

// A std::exception from either step becomes a DataProcessingError answer, so callers test the
// result instead of catching. The token check comes first because Exchange puts the held token
// into the header.
qb::Task<WebRequest> KorvexHttpSupport::SendRequest(std::string url, std::string method, std::string jsonData) {
    WebRequest answer;
    try {
        co_await RefreshToken();
        answer = co_await SendRoutine(std::move(url), std::move(method), std::move(jsonData));
    } catch (const std::exception& e) {
        qb::Log::Error("KorvexHttpSupport: the request failed: {0}", e.what());
        answer = Failure(WebResult::DataProcessingError, e.what());
    }
    co_return answer;
}

qb::RoutineHandle KorvexHttpSupport::SendRequest(std::string url, std::string method, std::string jsonData,
                                                 std::function<void(const WebRequest&)> onSuccess,
                                                 std::function<void(const WebRequest&)> onFail) {
    // Everything is passed as parameters, which the coroutine keeps for itself. Captures would
    // live in the lambda object, which is gone before the routine finishes waiting.
    auto routine = [](std::string u, std::string m, std::string body, std::function<void(const WebRequest&)> ok,
                      std::function<void(const WebRequest&)> fail) -> qb::Task<void> {
        WebRequest answer = co_await SendRequest(std::move(u), std::move(m), std::move(body));
        if (answer.IsSuccess()) {
            if (ok) ok(answer);
        } else if (fail) {
            fail(answer);
        }
    };
    return qb::Tasks::StartRoutine(*this, routine(std::move(url), std::move(method), std::move(jsonData),
                                                  std::move(onSuccess), std::move(onFail)));
}

qb::Task<void> KorvexHttpSupport::RefreshToken() {
    HttpState& state = State();
    if (state.token.empty()) co_return;
    if (!JwtUtility::ReadExpiry(state.token)) {
        // A backend whose login hands out such tokens would otherwise be asked before every request.
        if (state.malformedReplaced) co_return;
        qb::Log::Error("Invalid JWT token");
        state.malformedReplaced = true;
    } else {
        state.malformedReplaced = false;
        bool expired = true;
        try {
            expired = JwtUtility::IsTokenExpired(state.token);
        } catch (const std::exception& e) {
            qb::Log::Error("{0}", e.what());
        }
        if (!expired) co_return;
        qb::Log::Info("Token Expired");
    }
    state.token.clear();
    try {
        (void)co_await KorvexLoginSupport::LoginUser();
    } catch (const std::exception& e) {
        qb::Log::Error("{0}", e.what());
    }
}

const std::string& KorvexHttpSupport::Token() { return State().token; }

void KorvexHttpSupport::SetToken(std::string token) { State().token = std::move(token); }

bool KorvexHttpSupport::isInternetConnected() { return State().connected; }

qb::Event<>& KorvexHttpSupport::onInternetConnected() { return State().onConnected; }

qb::Event<>& KorvexHttpSupport::onInternetDisconnected() { return State().onDisconnected; }

qb::Task<void> KorvexHttpSupport::CheckInternet() {
    qb::Ref<KorvexHttpSupport> self = this;
    while (self) {
        qb::HttpRequest probe;
        probe.url = KorvexConfig::Instance().internetProbeUrl;
        qb::HttpResponse response = co_await qb::Http::Send(std::move(probe));
        if (!self) co_return;
        if (!response.error.empty() && State().connected) {
            State().onDisconnected.Invoke();
            State().connected = false;
        } else if (response.error.empty() && !State().connected) {
            State().onConnected.Invoke();
            State().connected = true;
        }
        co_await qb::Tasks::Delay(5.0f, qb::TimeKind::Real);
    }
}

std::string KorvexHttpSupport::Redact(std::string_view text) {
    std::string redacted(text);
    // The held tokens are masked in the raw text first, which also covers text that is not JSON.
    // The pass by member name then catches a token that is not held yet, such as the one in a
    // login answer.
    ReplaceAll(redacted, State().token, "***");
    ReplaceAll(redacted, KorvexConfig::Instance().fakeServerToken, "***");
    auto parsed = qb::json::Parse(redacted);
    if (!parsed) return redacted;
    RedactTokens(parsed.Value());
    return qb::json::Indented(parsed.Value());
}

void KorvexHttpSupport::Reset() {
    HttpState& state = State();
    state.token.clear();
    state.malformedReplaced = false;
    state.connected = true;
    state.onConnected.RemoveAllListeners();
    state.onDisconnected.RemoveAllListeners();
}

}  // namespace korvex

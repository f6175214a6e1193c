// The HTTP client: libcurl multi transfers owned by the current engine and polled in its Input stage.
#include "platform/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>

#include "platform/base/Format.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/tasks/Tasks.h"

namespace qb {
namespace {

// Turns a request into a configured curl easy handle and curl's outcome into a response. Send
// gives the request to the engine's client, which adds the handle to a shared multi handle; a
// stage callback polls it each frame, stores the response and sets `done`, which the awaiting task
// watches. Failures at the start take the same route and end at a later poll. SendBlocking shares
// the configuring and the reading of the outcome, but runs one transfer on its own stack without
// client or engine. Handles are freed only after the response has been read from them.
constexpr const char* kTimeoutText = "Request timeout";

// One request from start to end. The client's list keeps it alive while curl works on it; the awaiting frame
// keeps it until it has read the response.
struct Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;  // curl reads the request body from here while the transfer runs
    std::string received;
    std::size_t maxBytes = 0;
    const Clock* clock = nullptr;  // what `deadline` counts on
    double deadline = -1;          // seconds on `clock`; < 0: none
    // True from a successful add to the multi handle until Detach, which removes only handles that
    // were added.
    bool inMulti = false;
    bool tooLarge = false;
    std::string startError;     // set when the request could not start: it ends at the next poll
    std::string callbackError;  // an exception caught inside a curl callback
    // Curl keeps a pointer to this buffer, so a Transfer must stay at one address while its easy
    // handle lives. Zeroed so that an empty first byte means curl wrote no text.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool done = false;
    HttpResponse response;
};

// Curl takes a return value other than `length` as a failure and ends the transfer. Exceptions are
// caught here because they must not unwind through curl's C code; their text waits in
// `callbackError` for ResponseOf. The limit itself is still accepted: with `maxBytes` 10 and 8
// bytes received, a chunk of 2 fits, while a chunk of 3 makes 11 and aborts.
std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t length = size * count;
    try {
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        // Claiming the bytes as consumed lets the transfer run to its normal end, and the size
        // limit does not apply to them.
        if (status >= 400) return length;  // an error answer's body is never kept
        if (t->received.size() + length > t->maxBytes) {
            t->tooLarge = true;
            return 0;  // aborts the transfer
        }
        t->received.append(data, length);
        return length;
    } catch (const std::exception& e) {
        t->callbackError = e.what();
    } catch (...) {
        t->callbackError = "unknown exception while receiving";
    }
    return 0;
}

// A line break would end the header early and start another, and a zero byte would cut the text
// where c_str() is read. In a name, ':' and ';' would also change where curl sees the name end. An
// empty value is allowed, an empty name is not.
bool HeaderTextIsSafe(const std::string& text, bool isName) {
    for (char c : text) {
        if (c == '\r' || c == '\n' || c == '\0') return false;
        if (isName && (c == ':' || c == ';' || c == ' ')) return false;
    }
    return !isName || !text.empty();
}

// Real time for time-outs unless the settings name another clock.
const Clock& TimeoutClock(const HttpSettings& settings) {
    static const RealClock wall;
    return settings.clock ? *settings.clock : wall;
}

void EnsureCurlReady() {
    // SendBlocking may be called on any thread, so call_once makes simultaneous first uses wait
    // for one initialisation.
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void AppendHeader(Transfer& t, const std::string& line) {
    // Curl copies the text, so `line` may be temporary. On failure it returns null and leaves the
    // old list intact; assigning only after the check keeps that list reachable for
    // ReleaseHandles.
    curl_slist* grown = curl_slist_append(t.headers, line.c_str());
    if (!grown) throw std::bad_alloc();
    t.headers = grown;
}

// Everything about a transfer but its time-out, which each way of waiting counts in its own time.
void Configure(Transfer& t, HttpRequest& request, const HttpSettings& settings) {
    t.maxBytes = settings.maxResponseBytes;
    t.body = std::move(request.body);
    t.easy = curl_easy_init();
    if (!t.easy) {
        // Left as text instead of thrown: both callers check `startError` before they run the
        // transfer.
        t.startError = "Request could not start: curl_easy_init failed";
        return;
    }
    for (const HttpHeader& h : request.headers) {
        if (!HeaderTextIsSafe(h.name, true) || !HeaderTextIsSafe(h.value, false)) {
            // The easy handle and the headers appended so far stay in `t`; whoever ends the
            // transfer frees them.
            t.startError = Format("Request refused: header \"{0}\" is not a valid header", h.name);
            return;
        }
        // "Name;" is curl's way to send a header with an empty value.
        std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
        AppendHeader(t, line);
    }
    AppendHeader(t, "Expect:");  // no "100-continue" round trip before the body

    CURL* e = t.easy;
    // Lets Poll get from a finished easy handle back to its Transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Curl reads a redirect limit of -1 as unlimited, so only positive counts are passed on; zero
    // and below turn following off.
    if (settings.maxRedirects > 0) {
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(settings.maxRedirects));
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    } else {
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    }
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 makes curl require that the certificate matches the host name.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // Stops curl from using signals for its time-outs, which would disturb a program with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Curl keeps the pointer and does not copy the list, so it may be freed only after the easy
    // handle.
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    const char* method = ToString(request.method);
    // A GET without a body skips this and sends none. An empty POST or PUT still enters with size
    // 0, which yields "Content-Length: 0".
    if (request.method != HttpMethod::Get || !t.body.empty()) {
        // Curl does not copy these bytes, so the pointer is taken after the body has moved into
        // `t`, where it must stay unchanged until the transfer ends.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.data());
        // The explicit size lets a body containing zero bytes go out whole, where curl would
        // otherwise measure it with strlen.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
    }
    // Setting POSTFIELDS switches curl to POST; this replaces just the method word, so PUT, and
    // GET with a body, go out under their own names.
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method);
}

// The response of a transfer that curl has ended with `code`.
HttpResponse ResponseOf(Transfer& t, CURLcode code) {
    HttpResponse response;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = status;
    if (status >= 400) {
        response.result = HttpResult::ProtocolError;
        response.error = Format("HTTP/1.1 {0} {1}", status, Http::ReasonPhrase(status));
    } else if (code == CURLE_OK) {
        response.result = HttpResult::Success;
        response.body = std::move(t.received);
    } else {
        response.result = HttpResult::ConnectionError;
        // Checked first because curl reports both an oversized answer and a caught exception as a
        // plain write error, which would hide the real cause.
        if (t.tooLarge)
            response.error = Format("Response too large (more than {0} bytes)", t.maxBytes);
        else if (!t.callbackError.empty())
            response.error = t.callbackError;
        else if (code == CURLE_OPERATION_TIMEDOUT)
            response.error = kTimeoutText;
        else
            response.error = t.errorBuffer[0] ? std::string(t.errorBuffer) : curl_easy_strerror(code);
    }
    return response;
}

// Frees curl's handles of a transfer that is in no multi handle.
void ReleaseHandles(Transfer& t) {
    // The easy handle goes first, since it still points at the header list. Nulling both pointers
    // makes a second call do nothing.
    if (t.easy) {
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    if (t.headers) {
        curl_slist_free_all(t.headers);
        t.headers = nullptr;
    }
}

// Owns the multi handle and the transfers in flight. A transfer enters the list in Start and
// leaves it through End, Cancel or the fallback in Guarded, each of which frees its handles,
// stores a response and sets `done`.
class HttpClient {
public:
    HttpClient() : multi_(curl_multi_init()) { QB_ASSERT(multi_ != nullptr, "curl_multi_init failed"); }
    ~HttpClient() {
        // Easy handles have to leave the multi handle before it is cleaned up.
        for (auto& t : transfers_) Detach(*t);
        curl_multi_cleanup(multi_);
    }
    HttpClient(const HttpClient&) = delete;

    static std::shared_ptr<HttpClient> ForCurrentEngine();

    HttpSettings settings;

    // The transfer is listed before anything that can fail, so a failure needs no special path: it
    // is noted in `startError`, and the next Poll ends the transfer with that text.
    std::shared_ptr<Transfer> Start(HttpRequest& request) {
        auto t = std::make_shared<Transfer>();
        transfers_.push_back(t);
        try {
            // A request's own value wins even when it is 0: with settings at 20, a request saying
            // 0 gets no deadline, while one saying nothing gets now + 20.
            const float timeout = request.timeoutSeconds.value_or(settings.timeoutSeconds);
            t->clock = &TimeoutClock(settings);
            if (timeout > 0) t->deadline = t->clock->Now() + timeout;
            Configure(*t, request, settings);
        } catch (const std::exception& e) {
            t->startError = Format("Request could not start: {0}", e.what());
        } catch (...) {
            t->startError = "Request could not start";
        }
        if (t->startError.empty()) {
            CURLMcode added = curl_multi_add_handle(multi_, t->easy);
            if (added == CURLM_OK)
                t->inMulti = true;
            else
                t->startError = curl_multi_strerror(added);
        }
        return t;
    }

    void Cancel(Transfer& t) {
        if (t.done) return;
        Detach(t);
        t.done = true;
        t.response = HttpResponse{HttpResult::ConnectionError, 0, {}, "Request cancelled"};
        Forget(t);
    }

    std::size_t InFlight() const { return transfers_.size(); }

    // Finished transfers are collected before deadlines are checked, so an answer that completes
    // in the same poll as its deadline is delivered, not timed out.
    void Poll() {
        int running = 0;
        curl_multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            // Curl hands the private pointer back as a char*, hence the cast.
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
            // The result is copied into Finish's argument before End removes the handle, because
            // removal invalidates `message`.
            if (t) Guarded(*t, [&] { Finish(*t, message->data.result); });
        }
        // Copy: ending a transfer removes it from the list.
        std::vector<std::shared_ptr<Transfer>> open = transfers_;
        for (auto& t : open) {
            if (t->done) continue;
            // Comes before the deadline test, so a request that failed to start reports its own
            // reason even if its time has also run out.
            if (!t->startError.empty()) {
                Guarded(*t, [&] { End(*t, HttpResponse{HttpResult::ConnectionError, 0, {}, t->startError}); });
            } else if (t->deadline >= 0 && t->clock->Now() >= t->deadline) {
                Guarded(*t, [&] { End(*t, HttpResponse{HttpResult::ConnectionError, 0, {}, kTimeoutText}); });
            }
        }
    }

private:
    // ResponseOf runs first, as an argument, while the easy handle still exists; End then frees
    // it.
    void Finish(Transfer& t, CURLcode code) { End(t, ResponseOf(t, code)); }

    // Runs a step that ends `t`; should it throw, `t` still ends (with a failure) and the frame loop goes on.
    template <typename Step>
    void Guarded(Transfer& t, Step step) {
        try {
            step();
            return;
        } catch (...) {}
        // Can follow a Detach made by the step itself: `inMulti` is then false and the handles are
        // null, so nothing is freed twice.
        Detach(t);
        t.response.result = HttpResult::ConnectionError;
        t.response.status = 0;
        t.response.body.clear();
        t.response.error = "Request failed while its answer was read";
        t.done = true;
        Forget(t);
    }

    void End(Transfer& t, HttpResponse response) {
        Detach(t);
        t.response = std::move(response);
        t.done = true;
        Forget(t);
    }

    void Detach(Transfer& t) {
        // Must precede ReleaseHandles, as an easy handle may not be freed while the multi handle
        // still uses it.
        if (t.easy && t.inMulti) curl_multi_remove_handle(multi_, t.easy);
        t.inMulti = false;
        ReleaseHandles(t);
    }

    // Callers do this last: the list may hold the final reference, and `t` would then be destroyed
    // here.
    void Forget(Transfer& t) {
        std::erase_if(transfers_, [&t](const std::shared_ptr<Transfer>& p) { return p.get() == &t; });
    }

    CURLM* multi_;
    std::vector<std::shared_ptr<Transfer>> transfers_;
};

// The current engine's client. Its only strong owner is the engine's stage callback, so it is freed with the
// engine's stage list, after the scheduler has freed every frame that awaited one of its transfers.
std::weak_ptr<HttpClient> gClient;

std::shared_ptr<HttpClient> HttpClient::ForCurrentEngine() {
    EnsureCurlReady();
    Engine* engine = Engine::CurrentOrNull();
    QB_ASSERT(engine != nullptr, "Http needs a running engine");
    // The lock succeeds as long as the stage callback holding the client exists. After that
    // engine's stages are freed it fails, and a new client is made and registered.
    if (auto client = gClient.lock()) return client;
    auto client = std::make_shared<HttpClient>();
    engine->AddStage(Engine::Stage::Input, "Http", [client] { client->Poll(); });
    gClient = client;
    return client;
}

// Cancels the transfer when the awaiting frame goes away before the end (routine stopped, task freed).
struct TransferGuard {
    std::weak_ptr<HttpClient> client;
    std::shared_ptr<Transfer> transfer;
    // Does nothing when Start threw and left no transfer, when the response is already stored, or
    // when the client has gone.
    ~TransferGuard() {
        if (!transfer || transfer->done) return;
        if (auto c = client.lock()) c->Cancel(*transfer);
    }
};

}  // namespace

const char* ToString(HttpMethod method) {
    switch (method) {
        case HttpMethod::Get: return "GET";
        case HttpMethod::Post: return "POST";
        case HttpMethod::Put: return "PUT";
    }
    return "GET";
}

std::optional<HttpMethod> HttpMethodFromText(std::string_view text) {
    if (text == "GET") return HttpMethod::Get;
    if (text == "POST") return HttpMethod::Post;
    if (text == "PUT") return HttpMethod::Put;
    return std::nullopt;
}

const char* ToString(HttpResult result) {
    switch (result) {
        case HttpResult::Success: return "Success";
        case HttpResult::ConnectionError: return "ConnectionError";
        case HttpResult::ProtocolError: return "ProtocolError";
    }
    return "ConnectionError";
}

Task<HttpResponse> Http::Send(HttpRequest request) {
    // Lives in the coroutine frame, so destroying the frame while it is suspended runs the guard's
    // destructor and cancels the request.
    TransferGuard guard;
    // Carries the text out of the handlers below, since C++ does not allow co_await inside a catch
    // block.
    std::string failure;
    try {
        std::shared_ptr<HttpClient> client = HttpClient::ForCurrentEngine();
        guard.client = client;
        guard.transfer = client->Start(request);
    } catch (const std::exception& e) {
        failure = Format("Request could not start: {0}", e.what());
    } catch (...) {
        failure = "Request could not start";
    }
    if (!guard.transfer) {
        // Not even a transfer: still answer from the frame loop, never inside the call.
        co_await Tasks::NextFrame();
        co_return HttpResponse{HttpResult::ConnectionError, 0, {}, failure};
    }
    Transfer* transfer = guard.transfer.get();  // kept alive by the guard for the whole frame
    auto ended = Tasks::WaitUntil([transfer] { return transfer->done; });
    co_await ended;
    co_return std::move(transfer->response);
}

HttpResponse Http::SendBlocking(HttpRequest request, const HttpSettings& settings) {
    // Never joins a multi handle, so ReleaseHandles alone cleans it up.
    Transfer t;
    HttpResponse response;
    try {
        EnsureCurlReady();
        const float timeout = request.timeoutSeconds.value_or(settings.timeoutSeconds);
        Configure(t, request, settings);
        if (t.startError.empty()) {
            // Curl counts in whole milliseconds: 2.5 seconds becomes 2500. Without this call curl
            // sets no limit on the whole exchange.
            if (timeout > 0) curl_easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000.0f));
            response = ResponseOf(t, curl_easy_perform(t.easy));
        } else {
            response = HttpResponse{HttpResult::ConnectionError, 0, {}, t.startError};
        }
    } catch (const std::exception& e) {
        response = HttpResponse{HttpResult::ConnectionError, 0, {}, Format("Request failed: {0}", e.what())};
    } catch (...) {
        response = HttpResponse{HttpResult::ConnectionError, 0, {}, "Request failed"};
    }
    // Reached after success and after a caught exception alike, and only once the response no
    // longer needs the handle.
    ReleaseHandles(t);
    return response;
}

// Makes the client if there is none yet, so it needs an engine. The reference lasts as long as
// that client.
const HttpSettings& Http::Settings() { return HttpClient::ForCurrentEngine()->settings; }

// Transfers already started keep the size limit, deadline and clock that Start copied into them.
void Http::SetSettings(const HttpSettings& settings) { HttpClient::ForCurrentEngine()->settings = settings; }

std::size_t Http::InFlightCount() {
    // Looks without creating: with no client the count is 0, and no engine is needed.
    auto client = gClient.lock();
    return client ? client->InFlight() : 0;
}

const char* Http::ReasonPhrase(long status) {
    switch (status) {
        case 300: return "Multiple Choices";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 303: return "See Other";
        case 304: return "Not Modified";
        case 307: return "Temporary Redirect";
        case 308: return "Permanent Redirect";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 402: return "Payment Required";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 406: return "Not Acceptable";
        case 408: return "Request Timeout";
        case 409: return "Conflict";
        case 410: return "Gone";
        case 411: return "Length Required";
        case 413: return "Payload Too Large";
        case 414: return "URI Too Long";
        case 415: return "Unsupported Media Type";
        case 422: return "Unprocessable Entity";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        case 505: return "HTTP Version Not Supported";
        // An unlisted status still gives a complete error line: 418 becomes "HTTP/1.1 418
        // Unknown".
        default: return "Unknown";
    }
}

}  // namespace qb

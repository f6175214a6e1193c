// HTTP requests awaited on the frame loop.
//
//   HttpRequest request{HttpMethod::Put, "https://host/api/v1/user", {{"Content-Type", "application/json"}}, body};
//   HttpResponse response = co_await Http::Send(std::move(request));
//   if (response.Ok()) Use(response.body); else Log::Error("{0}", response.error);
//
// Transfers run on libcurl's multi interface, polled once per frame from the engine's Input stage: no thread
// of ours and no blocking wait. The awaiting task resumes in the task pass of the frame whose poll saw the
// transfer end, never inside Send; a request that fails at once (bad address) ends at the next poll too.
//
// Every request: the method and the full address; the body sent as is (also for GET; an empty body sends
// none with GET, "Content-Length: 0" with POST and PUT); the caller's headers plus an empty "Expect:" (no
// "100-continue" round trip); TLS peer and host verification on; protocols limited to http and https;
// redirects not followed (a 3xx answer is an ordinary success) unless HttpSettings::maxRedirects allows them;
// a total time-out, the request's own or else HttpSettings'.
//
// Outcomes (HttpResponse):
//   status below 400        Success, `body` = the answer's body
//   status 400 or above     ProtocolError, `status` set, body not read (discarded as it arrives, never kept),
//                           `error` = "HTTP/1.1 <status> <reason phrase>", e.g. "HTTP/1.1 404 Not Found"
//   time-out                ConnectionError, `error` = "Request timeout"
//   no answer               ConnectionError, `error` = libcurl's text (a refused connection gives a text
//                           ending in "Couldn't connect to server"), `status` 0
//   any other failure       ConnectionError with its text (an exception while starting or finishing a
//                           request, an answer larger than HttpSettings::maxResponseBytes): the awaiting task
//                           always gets an answer; nothing stays pending
//
// The client belongs to the current Engine: it is made on first use, keeps its transfers and settings for that
// engine's life, and is cleaned up with it (a fresh engine starts with no transfers and default settings).
// A request whose awaiting task is stopped or freed is cancelled at once. The time-out counts real time,
// checked at every poll: the system's monotonic clock, whatever clock the engine runs on (a headless run's
// manual clock races ahead of the wall clock, a paused one stands still). A test gives HttpSettings its
// manual clock to reach the time-out by stepping it; a test that then steps many seconds while a request is
// meant to be answered can time it out (wait for sockets with frames that do not advance time).
// Main thread only; needs an engine.
//
// SendBlocking is the one exception: it blocks the calling thread until the exchange has ended, with the
// settings it is given and the time-out counted in wall time, and needs no engine. It serves programs that
// run outside the frame loop (the tools); the game never calls it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tasks/Task.h"
#include "platform/time/Time.h"

namespace qb {

enum class HttpMethod { Get, Post, Put };

// "GET", "POST", "PUT".
const char* ToString(HttpMethod method);
// The method named by `text` (exact, upper case), or nothing.
std::optional<HttpMethod> HttpMethodFromText(std::string_view text);

struct HttpHeader {
    std::string name;
    std::string value;
};

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;                      // full address: "http://..." or "https://..."
    std::vector<HttpHeader> headers;      // sent in this order, after nothing of ours but "Expect:"
    std::string body;                     // raw bytes
    std::optional<float> timeoutSeconds;  // whole exchange; nothing: HttpSettings::timeoutSeconds; <= 0: none
};

// The transport's outcome; the numbers are the ones the services SDK reports.
enum class HttpResult { Success = 1, ConnectionError = 2, ProtocolError = 3 };

const char* ToString(HttpResult result);  // "Success", "ConnectionError", "ProtocolError"

struct HttpResponse {
    HttpResult result = HttpResult::ConnectionError;
    long status = 0;    // the HTTP status; 0 when no answer came
    std::string body;   // Success only
    std::string error;  // failures only: the transport's error text
    bool Ok() const { return result == HttpResult::Success; }
};

struct HttpSettings {
    float timeoutSeconds = 20.0f;                     // whole exchange, connect included; <= 0: no time-out
    std::size_t maxResponseBytes = 16 * 1024 * 1024;  // a longer answer fails instead of filling memory
    int maxRedirects = 0;                             // 3xx answers followed (http and https only); 0: none
    // The clock time-outs count on; null: the system's monotonic clock. A request keeps the clock it was
    // sent under, which must outlive it. SendBlocking always counts wall time.
    const Clock* clock = nullptr;
};

class Http {
public:
    // Starts the request and returns the task that yields its response (never faults).
    static Task<HttpResponse> Send(HttpRequest request);
    // Sends the request and waits for its response on the calling thread (see the top of this file).
    static HttpResponse SendBlocking(HttpRequest request, const HttpSettings& settings);

    // The current engine's settings; a change applies to requests sent after it.
    static const HttpSettings& Settings();
    static void SetSettings(const HttpSettings& settings);

    // Requests started and not yet ended (tests check that nothing stays pending).
    static std::size_t InFlightCount();

    // The reason phrase of a status ("Not Found"), "Unknown" when it has none.
    static const char* ReasonPhrase(long status);
};

}  // namespace qb

// KorvexHttpSupport: the services SDK's only way to the backend user service, and the connectivity flag.
//
//   WebRequest r = co_await KorvexHttpSupport::SendRequest("/api/v1/user/money", "GET", "");
//
// Each request: the token test first (an expired token, "Token Expired", or a malformed one, "Invalid JWT
// token", is dropped and a fresh login runs; a malformed token is replaced once: when the login hands out a
// malformed token again, that one is sent as it is, without another line or login), then one JSON request to
// KorvexConfig::domain + path with "Authorization: Bearer <token>" ("Bearer " alone without one) and
// "Content-Type: application/json", through qb::Http on the frame loop, timed out after
// KorvexConfig::requestTimeoutSeconds of real time ("Request timeout"). An HTTP 401 answer leads to one fresh
// login and one resend of that request (a 401 to the login itself, or to the resend, is an ordinary HTTP
// error). With KorvexConfig::isFakeServer nothing leaves the device: one frame later the offline backend's
// answer arrives as a success. The awaitable always completes, also when the send itself throws.
// Analytics: "Network" "Success" = "Url: <address>", or on failure "Network" "Error" = "Url: <address>" then
// "Network" "Error" = "Error: <text>". The bearer token never reaches the log: debug dumps redact it.
//
// The component comes with the SDK's start-up template ("KorvexPlugin") and lives for the run. The token and
// the connectivity callbacks are run-wide statics, usable before the component exists. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/base/Event.h"
#include "platform/scene/Component.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/Tasks.h"
#include "services/WebRequest.h"

namespace korvex {

class KorvexHttpSupport final : public qb::Component {
    QB_COMPONENT(KorvexHttpSupport)
public:
    KorvexHttpSupport() = default;

    // The live component, or null before the start-up template made it (or after it was destroyed).
    static KorvexHttpSupport* Instance();

    // Sends one request: `url` a backend path, `method` "GET", "POST" or "PUT", `jsonData` the body ("" none).
    // Never faults; the result is Success, ConnectionError, ProtocolError or DataProcessingError.
    static qb::Task<WebRequest> SendRequest(std::string url, std::string method, std::string jsonData);
    // The same as a routine on this component, ending in exactly one of the callbacks. Nothing uses it.
    qb::RoutineHandle SendRequest(std::string url, std::string method, std::string jsonData,
                                  std::function<void(const WebRequest&)> onSuccess,
                                  std::function<void(const WebRequest&)> onFail);

    // The token test: a held token that is expired ("Token Expired") or malformed ("Invalid JWT token") is
    // dropped and a fresh login is awaited. Once a malformed token has been replaced, malformed tokens are
    // left alone until a well-formed one is seen again. Any failure there is logged and the caller goes on.
    static qb::Task<void> RefreshToken();

    // The bearer token: empty when none is held. Memory only, never stored or logged.
    static const std::string& Token();
    static void SetToken(std::string token);

    // Connectivity: the flag stays true unless the probe routine runs; the callbacks run before it changes,
    // in the order added (an error thrown by one leaves the probe).
    static bool isInternetConnected();
    static qb::Event<>& onInternetConnected();
    static qb::Event<>& onInternetDisconnected();
    // The probe: GET KorvexConfig::internetProbeUrl every 5 s of real time. Nothing starts it.
    qb::Task<void> CheckInternet();

    // `text` with the held token and every "accessToken" value replaced by "***" (for debug dumps).
    static std::string Redact(std::string_view text);

    // Back to the start of a run: no token, connected, no callbacks (tests).
    static void Reset();

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace korvex

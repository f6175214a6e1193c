// KorvexLoginSupport: logs the device in to the backend user service and keeps the run's login state: the
// services user record, the logged-in flag and (through KorvexHttpSupport::Token) the bearer token.
//
// The login never fails for an unreachable backend: no answer, an HTTP error (401 included) or an answer that
// is not a well-formed envelope (not JSON, or members of the wrong kind) gives an offline login (success,
// user record from the encrypted store, token kept as it was, adverts not initialised). A refusal
// ("isSuccess" false in a well-formed envelope) changes nothing and is passed on.
// An advertising identifier that cannot be read is sent as null and the login goes on.
// Static; main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/tasks/Task.h"
#include "services/KorvexEnums.h"
#include "services/KorvexResultRequest.h"
#include "services/KorvexUser.h"

namespace korvex {

class KorvexLoginSupport {
public:
    // LoginUser, then the event "Login" with "Login Success" or "Login Fail" = 1; yields the login's result.
    static qb::Task<KorvexResultRequest> LoginAsync();
    // POST "/api/v1/user/login" {"adsId", "gamePackageId", "deviceId", "platform": 0, "ironSource": true}.
    static qb::Task<KorvexResultRequest> LoginUser();
    // The user refresh (GET "/api/v1/user/info"): "No Token" or "Token Expired" without a request.
    static qb::Task<KorvexResultRequest> LoadUser();
    // The advertising identifier, or nothing when none can be read (a failure is logged, not passed on).
    static qb::Task<std::optional<std::string>> GetAdsID();

    // The user record: null before the first login, then the same object for the run.
    static KorvexUser* User();
    static bool IsLoggeds();

    static AdMode adMode();
    static void SetAdMode(AdMode mode);

    // Back to the start of a run: no user record, not logged in, IronSource mode (tests).
    static void Reset();
};

}  // namespace korvex

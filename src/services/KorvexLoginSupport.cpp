// The login, the user refresh and the run's login state.
#include "services/KorvexLoginSupport.h"

#include <exception>

#include "platform/device/Device.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "services/AdvertiseIdManager.h"
#include "services/JwtUtility.h"
#include "services/KorvexAnalytics.h"
#include "services/KorvexConfig.h"
#include "services/KorvexConstants.h"
#include "services/KorvexEnvelope.h"
#include "services/KorvexHttpSupport.h"
#include "services/KorvexSupport.h"

namespace korvex {

namespace {

// Keeps the run's login state in one static object and fills it from the backend's answers.
// LoginAsync wraps LoginUser, which gathers the device's identity, posts it, then stores the
// token, loads the user record and starts the adverts, in that order. LoadUser repeats only the
// record part with the token already held. Both hand their data to TakeUserData, while a login
// answer that cannot be used goes to OfflineLogin.
struct LoginState {
    std::shared_ptr<KorvexUser> user;
    bool isLoggeds = false;
    AdMode adMode = AdMode::IronSource;
};

LoginState& State() {
    static LoginState state;
    return state;
}

// Reloads the run's record from backend data, or creates it; true when the record was produced or updated.
bool TakeUserData(const qb::Json& data) {
    LoginState& state = State();
    // An existing record is reloaded in place, so pointers already handed out by User() keep
    // pointing at the live record.
    if (state.user) return state.user->LoadUser(data);
    state.user = KorvexUser::CreateFromData(data);
    return state.user != nullptr;
}

KorvexResultRequest OfflineLogin() {
    LoginState& state = State();
    // A record from an earlier login is kept with its values; the stored one is read only when the
    // run has none yet.
    if (!state.user) state.user = KorvexUser::CreateOffline();
    state.isLoggeds = true;
    return KorvexResultRequest::CreateResultSuccess();
}

}  // namespace

qb::Task<KorvexResultRequest> KorvexLoginSupport::LoginAsync() {
    KorvexResultRequest result = co_await LoginUser();
    // An offline login counts as a success here too, so "Login Fail" stands for a refusal by the
    // backend.
    if (result.isSuccess) {
        KorvexSupport::Analytics().LogEvent("Login", "Login Success", std::int32_t{1});
    } else {
        KorvexSupport::Analytics().LogEvent("Login", "Login Fail", std::int32_t{1});
    }
    co_return result;
}

qb::Task<KorvexResultRequest> KorvexLoginSupport::LoginUser() {
    std::optional<std::string> adsId = co_await GetAdsID();

    qb::Json body = qb::Json::object();
    body["adsId"] = adsId ? qb::Json(*adsId) : qb::Json(nullptr);
    body["gamePackageId"] = KorvexConfig::Instance().gamePackageId;
    body["deviceId"] = qb::Device::UniqueIdentifier();
    body["platform"] = static_cast<int>(Platform::Android);
    if (State().adMode == AdMode::IronSource)
        body["ironSource"] = true;
    else
        body["adMode"] = true;

    WebRequest answer =
        co_await KorvexHttpSupport::SendRequest(KorvexConstants::Http::Login, "POST", qb::json::Indented(body));
    if (!answer.IsSuccess()) co_return OfflineLogin();

    // An answer that is not the envelope counts as no answer.
    auto envelope = KorvexEnvelope::Read(answer, "Login");
    if (!envelope) co_return OfflineLogin();
    KorvexResultRequest result = KorvexResultRequest::Parse(*envelope);
    if (!result.isSuccess) co_return result;

    const qb::Json* data = qb::json::ReadObject(*envelope, "data");
    if (!data) {
        qb::Log::Error("Login: the answer has no user data");
        co_return OfflineLogin();
    }
    if (auto token = qb::json::ReadString(*data, "accessToken")) {
        KorvexHttpSupport::SetToken(*token);
    } else {
        qb::Log::Error("Login: the answer has no access token");
    }
    if (TakeUserData(*data)) State().isLoggeds = true;
    KorvexSupport::Init();
    co_return result;
}

qb::Task<KorvexResultRequest> KorvexLoginSupport::LoadUser() {
    // This refers to the held token and is not a copy, so it is not read again once SetToken or
    // the request below may have changed it.
    const std::string& token = KorvexHttpSupport::Token();
    if (token.empty()) co_return KorvexResultRequest::CreateResultFail("No Token");
    // Tested before SendRequest, whose own token test would answer an expired token with a fresh
    // login instead of this failure.
    if (JwtUtility::IsTokenExpired(token)) {
        KorvexHttpSupport::SetToken("");
        co_return KorvexResultRequest::CreateResultFail("Token Expired");
    }
    WebRequest answer = co_await KorvexHttpSupport::SendRequest(KorvexConstants::Http::Info, "GET", "");
    if (!answer.IsSuccess()) co_return KorvexResultRequest::CreateResultFail(answer.error);
    auto envelope = KorvexEnvelope::Read(answer, "User refresh");
    if (!envelope) co_return KorvexResultRequest::CreateResultFail(KorvexEnvelope::kInvalidAnswer);
    KorvexResultRequest result = KorvexResultRequest::Parse(*envelope);
    if (result.isSuccess) {
        const qb::Json* data = qb::json::ReadObject(*envelope, "data");
        if (!data) {
            qb::Log::Error("User refresh: the answer has no user data");
            co_return KorvexResultRequest::CreateResultFail(KorvexEnvelope::kInvalidAnswer);
        }
        // Unlike the login, a refresh neither replaces the token from the answer nor starts the
        // adverts again.
        if (TakeUserData(*data)) State().isLoggeds = true;
    }
    co_return result;
}

qb::Task<std::optional<std::string>> KorvexLoginSupport::GetAdsID() {
    AdvertiseIdManager* manager = AdvertiseIdManager::Instance();
    if (!manager) {
        qb::Log::Error("Login: no advertising-id reader in the scene; the advertising identifier is sent as null");
        co_return std::nullopt;
    }
    std::optional<std::string> id;
    // LoginUser has no handler of its own, so an exception passed on from here would end the
    // login.
    try {
        id = co_await manager->GetAdvertisingIdForAndroid();
    } catch (const std::exception& e) {
        qb::Log::Error("Login: the advertising identifier cannot be read ({0}); it is sent as null", e.what());
        id.reset();
    }
    co_return id;
}

KorvexUser* KorvexLoginSupport::User() { return State().user.get(); }

bool KorvexLoginSupport::IsLoggeds() { return State().isLoggeds; }

AdMode KorvexLoginSupport::adMode() { return State().adMode; }

void KorvexLoginSupport::SetAdMode(AdMode mode) { State().adMode = mode; }

// The bearer token is not part of this state; KorvexHttpSupport::Reset drops it.
void KorvexLoginSupport::Reset() { State() = LoginState{}; }

}  // namespace korvex

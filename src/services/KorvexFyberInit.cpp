// The Fyber adapter component: the service's start, its events and the wall's show.
#include "services/KorvexFyberInit.h"

#include <string>

#include "platform/log/Log.h"
#include "platform/offerwall/Fyber.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/tasks/Tasks.h"
#include "services/FyberOfferWall.h"
#include "services/KorvexSupport.h"
#include "services/OfferWallPayout.h"

namespace korvex {

namespace {

constexpr const char* kShownKey = "KorvexFyberInit.OnOfferWallShown";
constexpr const char* kClosedKey = "KorvexFyberInit.OnOfferWallClosed";
constexpr const char* kFailedKey = "KorvexFyberInit.OnOfferWallFailedToShow";

qb::Ref<KorvexFyberInit>& TheInstance() {
    static qb::Ref<KorvexFyberInit> instance;
    return instance;
}

// The live instance's callback, when set.
void Forward(std::function<void()> KorvexFyberInit::*callback) {
    KorvexFyberInit* instance = KorvexFyberInit::Instance();
    if (instance && instance->*callback) (instance->*callback)();
}

}  // namespace

KorvexFyberInit* KorvexFyberInit::Instance() { return TheInstance().Get(); }

void KorvexFyberInit::Initialization() {
    OfferWallPayout::Install();
    KorvexSupport::SetFyberOfferWall(&FyberOfferWall::Shared());
    qb::GameObject& object = qb::GameObject::Create(kObjectName);
    qb::DontDestroyOnLoad(object);
    object.AddComponent<KorvexFyberInit>();
}

void KorvexFyberInit::Awake() {
    if (TheInstance() && TheInstance().Get() != this) {
        qb::Log::Info("KorvexFyberInit: one exists already; this one destroys its object");
        duplicate_ = true;
        qb::Destroy(gameObject());
        return;
    }
    TheInstance() = this;
}

void KorvexFyberInit::OnDestroy() {
    if (TheInstance().Get() == this) TheInstance().Reset();
}

void KorvexFyberInit::Start() {
    if (duplicate_) return;
    qb::Tasks::StartRoutine(*this, Init());
}

qb::Task<void> KorvexFyberInit::Init() {
    co_await qb::Tasks::WaitUntil([] { return KorvexSupport::IsLoggeds(); });
    KorvexUser* user = KorvexSupport::GetUser();
    if (!user || !user->fyber) {
        qb::Log::Info("Fyber: the user record carries no Fyber key; the offer wall is not started");
        co_return;
    }
    qb::Fyber::SetUserId(user->adsId);
    qb::Fyber::Start(user->fyber->appId, "", false);
    qb::Fyber::OnShown().RemoveListener(kShownKey);
    qb::Fyber::OnShown().AddListener(kShownKey, [](const std::string&) {
        qb::Log::Info("OfferWall Shown");
        Forward(&KorvexFyberInit::OnOfwShownEvent);
    });
    qb::Fyber::OnClosed().RemoveListener(kClosedKey);
    qb::Fyber::OnClosed().AddListener(kClosedKey, [](const std::string&) {
        qb::Log::Info("OfferWall Closed");
        Forward(&KorvexFyberInit::OnOfwClosedEvent);
    });
    qb::Fyber::OnFailedToShow().RemoveListener(kFailedKey);
    qb::Fyber::OnFailedToShow().AddListener(kFailedKey, [](const std::string&, const std::string&) {
        qb::Log::Error("OfferWall Failed to Show");
        Forward(&KorvexFyberInit::OnOfwFailedToShowEvent);
    });
}

void KorvexFyberInit::Show() {
    qb::Log::Info("Show OfferWall");
    KorvexUser* user = KorvexSupport::GetUser();
    qb::FyberShowOptions options;
    options.closeOnRedirect = false;
    options.customParameters["pub0"] = user ? user->gamePackageId : std::string();
    qb::Fyber::Show(options, std::nullopt);
}

}  // namespace korvex

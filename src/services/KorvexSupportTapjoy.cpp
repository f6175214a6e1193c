// The Tapjoy adapter: connection, handlers and one opening at a time.
#include "services/KorvexSupportTapjoy.h"

#include <utility>

#include "platform/base/Format.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Templates.h"
#include "platform/tasks/TaskCompletionSource.h"
#include "platform/tasks/Tasks.h"
#include "services/KorvexConstants.h"
#include "services/KorvexHttpSupport.h"
#include "services/KorvexLoginSupport.h"
#include "services/KorvexSupport.h"
#include "services/OfferWallPayout.h"

namespace korvex {

// One opening: its completion and where its events have got to.
struct KorvexSupportTapjoy::Opening {
    // Several paths compete to complete it: request failure, missing content, dismissal, the time
    // limit and replacement by a newer opening. They all use TrySetResult, so the first one
    // decides and the rest have no effect.
    qb::TaskCompletionSource<bool> done;
    bool isSuccess = false;  // the placement request succeeded
    bool shown = false;      // the content was shown
};

namespace {

// Fixed names, one per SDK event, let InstallTapJoy remove its earlier listener before adding it
// again. The one-shot handlers of an opening use numbered names instead.
constexpr const char* kConnectSuccessKey = "KorvexSupportTapjoy.HandleConnectSuccess";
constexpr const char* kConnectWarningKey = "KorvexSupportTapjoy.HandleConnectWarning";
constexpr const char* kConnectFailureKey = "KorvexSupportTapjoy.HandleConnectFailure";
constexpr const char* kRequestSuccessKey = "KorvexSupportTapjoy.HandlePlacementRequestSuccess";
constexpr const char* kRequestFailureKey = "KorvexSupportTapjoy.HandlePlacementRequestFailure";
constexpr const char* kContentReadyKey = "KorvexSupportTapjoy.HandlePlacementContentReady";
constexpr const char* kContentShowKey = "KorvexSupportTapjoy.HandlePlacementContentShow";
constexpr const char* kContentDismissKey = "KorvexSupportTapjoy.HandlePlacementContentDismiss";

qb::Ref<KorvexSupportTapjoy>& TheInstance() {
    static qb::Ref<KorvexSupportTapjoy> instance;
    return instance;
}

// Grows by one for each opening, so the one-shot handler names never repeat during the run. The
// first opening gets readyHandler#1 and dismissHandler#1.
int& HandlerSerial() {
    static int serial = 0;
    return serial;
}

// Calls a hook when it is set.
template <typename Hook, typename... A>
void Call(const Hook& hook, const A&... args) {
    if (hook) hook(args...);
}

// Only builds the object with its adapter. Keeping it across scene loads is applied to the
// instance, in InitializeOnLoad.
qb::GameObject& BuildTemplate(qb::Scene&) {
    qb::GameObject& root = qb::GameObject::Create(KorvexSupportTapjoy::kTemplateName);
    root.AddComponent<KorvexSupportTapjoy>();
    return root;
}

// Ends a replaced opening on the next frame, so its awaiter does not run inside the new opening's start.
qb::Task<void> FinishLater(qb::TaskCompletionSource<bool> done) {
    co_await qb::Tasks::NextFrame();
    // If the old opening was completed during the frame waited, that earlier result stands.
    done.TrySetResult(false);
}

}  // namespace

KorvexSupportTapjoy* KorvexSupportTapjoy::Instance() { return TheInstance().Get(); }

// Shared ownership is needed because the hooks and the time limit of an opening hold it too and
// may outlast its place here. The reference lets callers replace the entry.
std::shared_ptr<KorvexSupportTapjoy::Opening>& KorvexSupportTapjoy::CurrentOpening() {
    static std::shared_ptr<Opening> opening;
    return opening;
}

void KorvexSupportTapjoy::InitializeOnLoad() {
    if (TheInstance()) return;
    OfferWallPayout::Install();
    // The template may still be registered from an earlier call whose adapter has since been
    // destroyed, so registration is checked separately from the instance.
    if (!qb::Templates::Has(kTemplateName)) qb::Templates::Register(kTemplateName, BuildTemplate);
    if (qb::GameObject* made = qb::Templates::Instantiate(kTemplateName)) qb::DontDestroyOnLoad(*made);
}

// Puts the static state back to its start. HandlerSerial is left running, so names given out
// afterwards still differ from the earlier ones.
void KorvexSupportTapjoy::Reset() {
    TapJopyOnConnectSuccess = nullptr;
    TapJopyOnConnectWarning = nullptr;
    TapJopyOnConnectFailed = nullptr;
    TapJopyOnRequestSuccess = nullptr;
    TapJopyOnRequestFailure = nullptr;
    TapJopyOnContentReady = nullptr;
    TapJopyOnContentShow = nullptr;
    TapJopyOnContentDismiss = nullptr;
    offerwallPlacement = {};
    readyHandler.clear();
    dismissHandler.clear();
    CurrentOpening().reset();
}

void KorvexSupportTapjoy::Awake() {
    TheInstance() = this;
    KorvexSupport::SetTapjoyOfferWall(this);
}

void KorvexSupportTapjoy::OnDestroy() {
    // A destroyed duplicate must not uninstall the adapter that is in use, so only the current
    // instance clears the reference and the facade.
    if (TheInstance().Get() != this) return;
    TheInstance().Reset();
    KorvexSupport::SetTapjoyOfferWall(nullptr);
}

void KorvexSupportTapjoy::Start() { qb::Tasks::StartRoutine(*this, WaitForUser()); }

qb::Task<void> KorvexSupportTapjoy::WaitForUser() {
    // The key comes with the user record, so nothing can be connected before the first login.
    // Until then the routine just waits.
    co_await qb::Tasks::WaitUntil([] { return KorvexLoginSupport::User() != nullptr; });
    KorvexUser* user = KorvexLoginSupport::User();
    // The record is examined once, when it first appears. Without a key Connect is never reached
    // from here, and TapjoyShowOfferWall then stops at its connection check.
    if (!user || !user->tapJoy) {
        qb::Log::Info("Tapjoy: the user record carries no Tapjoy key; the offer wall stays unconnected");
        co_return;
    }
    InstallTapJoy();
}

void KorvexSupportTapjoy::InstallTapJoy() {
    KorvexUser* user = KorvexLoginSupport::User();
    if (!user || !user->tapJoy) return;
    qb::Tapjoy::Connect(user->tapJoy->key, {{kUserIdFlag, user->adsId}});
    for (int segment : {2, 1, 0, -1}) qb::Tapjoy::SetUserSegment(segment);  // VIP, Payer, NonPayer, none

    // Each listener below is removed before it is added, so running this method again does not
    // make one event call its hook twice.
    qb::Tapjoy::OnConnectSuccess().RemoveListener(kConnectSuccessKey);
    // The lambda reads the static hook when the event arrives, not when it is added. That is why
    // TapjoyShowOfferWallAsync can assign new hooks for each opening without subscribing again.
    qb::Tapjoy::OnConnectSuccess().AddListener(kConnectSuccessKey, [] { Call(TapJopyOnConnectSuccess); });
    qb::Tapjoy::OnConnectWarning().RemoveListener(kConnectWarningKey);
    qb::Tapjoy::OnConnectWarning().AddListener(
        kConnectWarningKey, [](int, const std::string& message) { Call(TapJopyOnConnectWarning, message); });
    qb::Tapjoy::OnConnectFailure().RemoveListener(kConnectFailureKey);
    qb::Tapjoy::OnConnectFailure().AddListener(kConnectFailureKey, [](int, const std::string& message) {
        qb::Log::Error("{0}", message);
        Call(TapJopyOnConnectFailed, message);
    });
    qb::Tapjoy::OnRequestSuccess().RemoveListener(kRequestSuccessKey);
    // A successful request does not mean there is a wall to show: the network may answer with no
    // content. The log tells the two apart, and the opening's own hook acts on it.
    qb::Tapjoy::OnRequestSuccess().AddListener(kRequestSuccessKey, [](const qb::TJPlacement& placement) {
        qb::Log::Info(
            "{0}{1}",
            qb::Tapjoy::IsContentAvailable(placement) ? "Content available for " : "No content available for ",
            placement.name);
        qb::Log::Info("TapJopyOnRequestSuccess");
        Call(TapJopyOnRequestSuccess);
    });
    qb::Tapjoy::OnRequestFailure().RemoveListener(kRequestFailureKey);
    qb::Tapjoy::OnRequestFailure().AddListener(
        kRequestFailureKey, [](const qb::TJPlacement&, const std::string&) { Call(TapJopyOnRequestFailure); });
    qb::Tapjoy::OnContentReady().RemoveListener(kContentReadyKey);
    qb::Tapjoy::OnContentReady().AddListener(kContentReadyKey,
                                             [](const qb::TJPlacement&) { Call(TapJopyOnContentReady); });
    qb::Tapjoy::OnContentShow().RemoveListener(kContentShowKey);
    qb::Tapjoy::OnContentShow().AddListener(kContentShowKey,
                                            [](const qb::TJPlacement&) { Call(TapJopyOnContentShow); });
    qb::Tapjoy::OnContentDismiss().RemoveListener(kContentDismissKey);
    qb::Tapjoy::OnContentDismiss().AddListener(kContentDismissKey, [](const qb::TJPlacement&) {
        qb::Log::Info("TapJopyOnContentDismiss");
        Call(TapJopyOnContentDismiss);
    });
}

void KorvexSupportTapjoy::TapjoyShowOfferWall() {
    if (!qb::Tapjoy::IsConnected()) {
        qb::Log::Warning("Tapjoy SDK must be connected before you can request content.");
        // Reported through the same hook as a failed request, so an opening waiting in
        // TapjoyShowOfferWallAsync ends false at once instead of running into the time limit.
        Call(TapJopyOnRequestFailure);
        return;
    }
    qb::Log::Info("Requesting offerwall...");
    // The last opening's one-shot handlers go first: its content is never shown with this one's.
    if (!readyHandler.empty()) qb::Tapjoy::OnContentReady().RemoveListener(readyHandler);
    if (!dismissHandler.empty()) qb::Tapjoy::OnContentDismiss().RemoveListener(dismissHandler);

    const qb::TJPlacement placement = qb::Tapjoy::CreatePlacement(kPlacementName);
    // Kept for the request-success hook, which has to ask whether this placement has content.
    offerwallPlacement = placement;
    const int serial = ++HandlerSerial();
    const std::string ready = qb::Format("KorvexSupportTapjoy.readyHandler#{0}", serial);
    const std::string dismiss = qb::Format("KorvexSupportTapjoy.dismissHandler#{0}", serial);
    readyHandler = ready;
    dismissHandler = dismiss;
    // The handler captures its own name and placement by value, because the static ones change
    // with the next opening. Events of other placements are ignored by id.
    qb::Tapjoy::OnContentReady().AddListener(ready, [ready, placement](const qb::TJPlacement& p) {
        if (p.id != placement.id) return;
        qb::Log::Info("Offerwall content is ready.");
        // Removed before the content is shown, so a second ready event cannot show the same
        // placement again.
        qb::Tapjoy::OnContentReady().RemoveListener(ready);
        qb::Tapjoy::ShowContent(placement);
    });
    // Only logs and unsubscribes. The opening's result is set by the TapJopyOnContentDismiss hook.
    qb::Tapjoy::OnContentDismiss().AddListener(dismiss, [dismiss, placement](const qb::TJPlacement& p) {
        if (p.id != placement.id) return;
        qb::Log::Info("Offerwall has been dismissed.");
        qb::Tapjoy::OnContentDismiss().RemoveListener(dismiss);
    });
    // Comes last, when both handlers are in place to hear the answer.
    qb::Tapjoy::RequestContent(placement);
}

// Turns the SDK's separate events into one awaited answer: true only when the request succeeded,
// the content was shown and it was then dismissed. The hooks are assigned before
// TapjoyShowOfferWall because that call may already report a failure.
qb::Task<bool> KorvexSupportTapjoy::TapjoyShowOfferWallAsync() {
    std::shared_ptr<Opening>& current = CurrentOpening();
    if (current && !current->done.IsCompleted()) {
        qb::Log::Info("Tapjoy: a new opening replaces one still waiting; that one ends false");
        FinishLater(current->done).Forget();
    }
    auto opening = std::make_shared<Opening>();
    current = opening;
    // These assignments overwrite the previous opening's hooks and any others set there, so from
    // now on events reach only the new opening.
    TapJopyOnRequestFailure = [opening] { opening->done.TrySetResult(false); };
    TapJopyOnRequestSuccess = [opening] {
        // Sent without waiting for it: the answer to this report has no influence on the opening.
        KorvexHttpSupport::SendRequest(KorvexConstants::Http::tapjoyClick, "PUT", "").Forget();
        opening->isSuccess = true;
        // Without content nothing is shown, so no dismissal would ever end the opening.
        if (!qb::Tapjoy::IsContentAvailable(offerwallPlacement)) opening->done.TrySetResult(false);
    };
    TapJopyOnContentShow = [opening] { opening->shown = true; };
    TapJopyOnContentDismiss = [opening] {
        if (!opening->shown) qb::Log::Info("Tapjoy: the wall was dismissed without being shown");
        // A wall that was requested and shown gives true && true, so true. One dismissed without
        // being shown gives true && false, so false.
        opening->done.TrySetResult(opening->isSuccess && opening->shown);
    };
    LimitContentWait(opening).Forget();
    TapjoyShowOfferWall();
    qb::TaskCompletionSource<bool> done = opening->done;
    co_return co_await done.GetTask();
}

// Takes its own share of the opening, so it acts on the one it was started for even after a newer
// one has become current.
qb::Task<void> KorvexSupportTapjoy::LimitContentWait(std::shared_ptr<Opening> opening) {
    // Measured in real time, so pausing or slowing the game clock does not stretch the limit.
    co_await qb::Tasks::Delay(kContentLimitSeconds, qb::TimeKind::Real);
    // The limit covers only the wait for content. Once the wall is shown the player may stay in it
    // as long as they like.
    if (opening->shown || opening->done.IsCompleted()) co_return;
    qb::Log::Warning("Tapjoy: no offer-wall content was shown within {0} s; the opening ends", kContentLimitSeconds);
    opening->done.TrySetResult(false);
}

// Answers from the key in the user record, not from the connection, so it can be true while the
// SDK is still unconnected.
bool KorvexSupportTapjoy::isHas() const { return KorvexSupport::IsHasTapJoy(); }

qb::Task<bool> KorvexSupportTapjoy::ShowAsync() { return TapjoyShowOfferWallAsync(); }

}  // namespace korvex

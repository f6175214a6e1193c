// The advert provider over the advert network: initialisation, the reload check, banner, shows and events.
#include "services/KorvexSupportIronsource.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/tasks/Tasks.h"
#include "platform/time/Time.h"
#include "services/FakeServer.h"
#include "services/KorvexConfig.h"
#include "services/KorvexLoginSupport.h"
#include "services/KorvexSupport.h"

namespace korvex {

namespace {

using qb::AdEvent;
using qb::AdEventInfo;
using qb::AdNetwork;
using qb::AdUnit;

// The function-local static is made on first use and handed out by reference, so Awake can assign
// it and OnDestroy can clear it. It holds a qb::Ref rather than owning the component, whose life
// belongs to its GameObject.
qb::Ref<KorvexSupportIronsource>& TheInstance() {
    static qb::Ref<KorvexSupportIronsource> instance;
    return instance;
}

// Gives each event its own stable key. Listen and the removals build the key the same way, so a
// handler can be removed without keeping a copy of it.
std::string KeyOf(AdEvent event) { return std::string("KorvexSupportIronsource.") + qb::ToString(event); }

// Calling an empty std::function throws std::bad_function_call, and the hooks are empty until
// someone sets them, so the handlers go through this check.
void Call(const std::function<void()>& hook) {
    if (hook) hook();
}

// Every event the adapter listens to once initialised (the initialisation's own is listened to while enabled).
constexpr AdEvent kAdvertEvents[] = {
    AdEvent::BannerLoaded,           AdEvent::BannerLoadFailed,      AdEvent::BannerClicked,
    AdEvent::BannerScreenPresented,  AdEvent::BannerScreenDismissed, AdEvent::BannerLeftApplication,
    AdEvent::RewardedAvailable,      AdEvent::RewardedUnavailable,   AdEvent::RewardedOpened,
    AdEvent::RewardedClosed,         AdEvent::RewardedRewarded,      AdEvent::RewardedShowFailed,
    AdEvent::RewardedClicked,        AdEvent::InterstitialReady,     AdEvent::InterstitialLoadFailed,
    AdEvent::InterstitialOpened,     AdEvent::InterstitialClicked,   AdEvent::InterstitialShowSucceeded,
    AdEvent::InterstitialShowFailed, AdEvent::InterstitialClosed,
};

}  // namespace

void KorvexSupportIronsource::InitializeOnLoad() {
    // Awake fills the reference, and OnDestroy empties it, so a later call can build a new adapter
    // once the old one is gone.
    if (TheInstance()) return;
    qb::GameObject& object = qb::GameObject::Create(kObjectName);
    KorvexSupportIronsource& ads = object.AddComponent<KorvexSupportIronsource>();
    // The facade keeps this pointer without owning it, which is why OnDestroy has to take it back.
    KorvexSupport::SetKorvexAds(&ads);
    KorvexLoginSupport::SetAdMode(AdMode::IronSource);
    // The network's server-to-server reward call: the offline backend confirms only what it recorded.
    AdNetwork::SetServerRewardListener([](const qb::AdPlacement& placement) {
        // The configuration is read at each reward, not once at installation, so the flags in
        // force at that moment decide. Both must be set: an offline backend that leaves the
        // adverts to the real network records nothing here.
        const KorvexConfig& config = KorvexConfig::Instance();
        if (config.isFakeServer && config.isFakeServerAds) FakeServer::Instance().RecordReward(placement.rewardAmount);
    });
}

KorvexSupportIronsource* KorvexSupportIronsource::Instance() { return TheInstance().Get(); }

// ---- engine hooks

void KorvexSupportIronsource::Awake() {
    // Set here rather than in InitializeOnLoad, so the reference follows the component itself,
    // whichever way it was created.
    TheInstance() = this;
    qb::DontDestroyOnLoad(gameObject());
}

// This one event is tied to enabling because Initialise does not register it. The advert events
// are added in RegisterHandlers and stay until OnDestroy, so disabling the component does not
// silence them.
void KorvexSupportIronsource::OnEnable() {
    Listen(AdEvent::InitializationCompleted, &KorvexSupportIronsource::OnInitializationCompleted);
}

void KorvexSupportIronsource::OnDisable() {
    AdNetwork::RemoveHandler(AdEvent::InitializationCompleted, KeyOf(AdEvent::InitializationCompleted));
}

void KorvexSupportIronsource::OnDestroy() {
    // The network's handlers go first, so no event is routed to this object while it is being
    // taken out of the facade and the instance reference.
    RemoveHandlers();
    // The cast matters: the IKorvexAds part may lie at another address than the component, so the
    // comparison is made between interface pointers. A provider installed later by someone else is
    // left in place.
    if (&KorvexSupport::korvexAds() == static_cast<IKorvexAds*>(this)) KorvexSupport::SetKorvexAds(nullptr);
    if (TheInstance().Get() == this) TheInstance().Reset();
}

void KorvexSupportIronsource::OnApplicationPause(bool paused) { AdNetwork::OnApplicationPause(paused); }

// The frame that makes the check adds no time of its own. With frames of 0.5 s, ten frames bring
// _timeCur from 0 to 5.0, and the eleventh runs the check and sets it back to 0. The unscaled
// clock keeps this going when the game's time scale is 0.
void KorvexSupportIronsource::Update() {
    if (!isInit) return;
    if (_timeCur >= _timeReloadAds) {
        // The two kinds are checked separately, so a ready interstitial does not hold back the
        // request for a rewarded video. A load that failed earlier is simply asked for again here.
        if (!IsInterstitialReady()) LoadInterstitialAd();
        if (!IsRewardedVideoAvailable()) AdNetwork::LoadRewardedVideo();
        _timeCur = 0;
    } else {
        _timeCur += qb::Time::UnscaledDeltaTime();
    }
}

// ---- initialisation

void KorvexSupportIronsource::Init() {
    if (isInit) return;
    try {
        Initialise();
        // Reached only when Initialise returned without throwing. Until then Update does nothing,
        // and a later Init runs all the steps from the start, including those that had already
        // succeeded.
        isInit = true;
    } catch (const std::exception& e) {
        qb::Log::Error("IronSource: khởi tạo thất bại: {0}", e.what());
    }
}

void KorvexSupportIronsource::Initialise() {
    KorvexUser* user = KorvexLoginSupport::User();
    // The exceptions thrown here do not leave the adapter: Init catches them and logs their text.
    if (!user) throw std::runtime_error("no services user record");
    // Set before any unit is initialised, and also before the key check, so a record without
    // IronSource keys still passes its user id on.
    AdNetwork::SetUserId(user->adsId);
    if (!user->ironSource) throw std::runtime_error("the user record carries no IronSource keys");
    const IronSourceKey& keys = *user->ironSource;
    // An empty appId selects the three separate keys. With any other appId the per-unit keys are
    // not read at all.
    if (keys.appId.empty()) {
        AdNetwork::Init(keys.reward, {AdUnit::RewardedVideo});
        AdNetwork::Init(keys.interstitial, {AdUnit::Interstitial});
        AdNetwork::Init(keys.banner, {AdUnit::Banner});
    } else {
        AdNetwork::Init(keys.appId);
    }
    AdNetwork::ValidateIntegration();
    // From here on rewarded videos arrive only through LoadRewardedVideo, which Update calls.
    // Without that reload check none would be requested.
    AdNetwork::SetManualLoadRewardedVideo(true);
    // The handlers have to be in place before the first interstitial is requested, or its ready or
    // failed event could pass unheard.
    RegisterHandlers();
    LoadInterstitialAd();
}

// Removing the key first keeps one handler per event, however often OnEnable or a repeated
// initialisation gets here. The lambda holds a qb::Ref and checks it at each event, so an event
// that comes after the component is gone does nothing.
void KorvexSupportIronsource::Listen(AdEvent event, void (KorvexSupportIronsource::*handle)(const AdEventInfo&)) {
    const std::string key = KeyOf(event);
    AdNetwork::RemoveHandler(event, key);
    qb::Ref<KorvexSupportIronsource> self = this;
    AdNetwork::AddHandler(event, key, [self, handle](const AdEventInfo& info) {
        if (KorvexSupportIronsource* ads = self.Get()) (ads->*handle)(info);
    });
}

// Subscribes the same twenty events that kAdvertEvents lists. An event added here must be added
// there too, otherwise RemoveHandlers leaves its handler behind.
void KorvexSupportIronsource::RegisterHandlers() {
    using Self = KorvexSupportIronsource;
    Listen(AdEvent::BannerLoaded, &Self::OnBannerLoaded);
    Listen(AdEvent::BannerLoadFailed, &Self::OnBannerLoadFailed);
    Listen(AdEvent::BannerClicked, &Self::OnBannerClicked);
    Listen(AdEvent::BannerScreenPresented, &Self::OnBannerScreenPresented);
    Listen(AdEvent::BannerScreenDismissed, &Self::OnBannerScreenDismissed);
    Listen(AdEvent::BannerLeftApplication, &Self::OnBannerLeftApplication);
    Listen(AdEvent::RewardedAvailable, &Self::OnRewardedAvailable);
    Listen(AdEvent::RewardedUnavailable, &Self::OnRewardedUnavailable);
    Listen(AdEvent::RewardedOpened, &Self::OnRewardedOpened);
    Listen(AdEvent::RewardedClosed, &Self::OnRewardedClosed);
    Listen(AdEvent::RewardedRewarded, &Self::OnRewardedRewarded);
    Listen(AdEvent::RewardedShowFailed, &Self::OnRewardedShowFailed);
    Listen(AdEvent::RewardedClicked, &Self::OnRewardedClicked);
    Listen(AdEvent::InterstitialReady, &Self::OnInterstitialReady);
    Listen(AdEvent::InterstitialLoadFailed, &Self::OnInterstitialLoadFailed);
    Listen(AdEvent::InterstitialOpened, &Self::OnInterstitialOpened);
    Listen(AdEvent::InterstitialClicked, &Self::OnInterstitialClicked);
    Listen(AdEvent::InterstitialShowSucceeded, &Self::OnInterstitialShowSucceeded);
    Listen(AdEvent::InterstitialShowFailed, &Self::OnInterstitialShowFailed);
    Listen(AdEvent::InterstitialClosed, &Self::OnInterstitialClosed);
}

void KorvexSupportIronsource::RemoveHandlers() {
    // Not made anew while the engine goes down.
    qb::Engine* engine = qb::Engine::CurrentOrNull();
    // With no engine left the network is not touched at all, and the handlers are left as they
    // are.
    if (!engine) return;
    AdNetwork::RemoveHandler(AdEvent::InitializationCompleted, KeyOf(AdEvent::InitializationCompleted));
    // Runs whether or not Init ever registered these events. Removing a key that was not added is
    // normal here: the first Listen for an event does the same.
    for (AdEvent event : kAdvertEvents) AdNetwork::RemoveHandler(event, KeyOf(event));
}

// ---- the provider

bool KorvexSupportIronsource::IsRewardedVideoAvailable() { return AdNetwork::IsRewardedVideoAvailable(); }

// IsLoadBanner turns true only with the network's loaded event, so a call made while a request is
// still running goes straight to a new request. After a request the display flag waits for that
// event.
void KorvexSupportIronsource::ShowBanner(KorvexBannerPosition position) {
    if (IsLoadBanner()) {
        if (position == bannerPosition) {
            ShowBannerAd();
            // ShowBannerAd only tells the network. No request is made on this path, so the flag is
            // set here.
            SetIsBannerDisplay(true);
            return;
        }
        DestroyBannerAd();
    }
    LoadBannerAd(position);
}

// The loaded flag stays set: the next ShowBanner at the same position displays the hidden banner
// without a new request.
void KorvexSupportIronsource::HideBanner() {
    HideBannerAd();
    SetIsBannerDisplay(false);
}

void KorvexSupportIronsource::ShowBannerAd() { AdNetwork::DisplayBanner(); }

void KorvexSupportIronsource::HideBannerAd() { AdNetwork::HideBanner(); }

void KorvexSupportIronsource::LoadBannerAd(KorvexBannerPosition position) {
    // The position is passed as its plain number, so the values of KorvexBannerPosition must agree
    // with the positions AdNetwork expects.
    AdNetwork::LoadBanner(qb::AdBannerSize::Banner, static_cast<int>(position));
    // Recorded at the request, not when the banner arrives. ShowBanner compares against it later
    // to choose between displaying again and loading anew.
    bannerPosition = position;
}

void KorvexSupportIronsource::DestroyBannerAd() {
    AdNetwork::DestroyBanner();
    // Nothing is loaded any more: the next ShowBanner requests a banner instead of displaying none.
    SetIsLoadBanner(false);
    SetIsBannerDisplay(false);
}

void KorvexSupportIronsource::LoadInterstitialAd() { AdNetwork::LoadInterstitial(); }

bool KorvexSupportIronsource::IsInterstitialReady() { return AdNetwork::IsInterstitialReady(); }

void KorvexSupportIronsource::ShowInterstitialAd() {
    if (IsInterstitialReady()) {
        AdNetwork::ShowInterstitial();
        return;
    }
    qb::Log::Info("Không có video");
    // The same callback as a real successful show, so whoever waits for the interstitial continues
    // and cannot tell the two cases apart.
    InterstitialOnAdSuccess();
}

void KorvexSupportIronsource::ShowRewardAds() {
    if (IsRewardedVideoAvailable()) {
        AdNetwork::ShowRewardedVideo();
        return;
    }
    // Unlike the interstitial, a missing video must not count as success, since success here
    // stands for an earned reward.
    RewardedOnAdFailed();
    qb::Log::Info("không có video");
}

void KorvexSupportIronsource::EditorDelayAds() {
    qb::Ref<KorvexSupportIronsource> self = this;
    // The lambda captures nothing and takes the reference as a parameter. Parameters are copied
    // into the coroutine's frame, while captures would die with the lambda object when this method
    // returns.
    auto routine = [](qb::Ref<KorvexSupportIronsource> ads) -> qb::Task<void> {
        co_await qb::Tasks::NextFrame();
        if (KorvexSupportIronsource* a = ads.Get())
            if (a->RewardedOnAdSuccess) a->RewardedOnAdSuccess();
    };
    qb::Tasks::StartRoutine(*this, routine(self));
}

// ---- the network's events

void KorvexSupportIronsource::OnInitializationCompleted(const AdEventInfo&) { Call(onInitializationCompleted); }

void KorvexSupportIronsource::OnBannerLoaded(const AdEventInfo&) {
    qb::Log::Info("BannerOnAdLoadedEvent");
    // Both flags are set before the hook runs, so a hook that asks the facade about the banner
    // sees the new state.
    SetIsLoadBanner(true);
    SetIsBannerDisplay(true);
    Call(bannerOnAdLoadedEvent);
}

void KorvexSupportIronsource::OnBannerLoadFailed(const AdEventInfo& info) {
    qb::Log::Info("BannerOnAdLoadFailedEvent");
    // The network may report a failure without details, so the error is tested before its code and
    // message are read.
    if (info.error)
        qb::Log::Error("IronSource banner: error {0}: {1}", info.error->code, info.error->message);
    else
        qb::Log::Error("IronSource banner: the load failed without an error");
    SetIsBannerDisplay(false);
    Call(bannerOnAdLoadFailedEvent);
}

void KorvexSupportIronsource::OnBannerClicked(const AdEventInfo&) {
    qb::Log::Info("BannerOnAdClickedEvent");
    Call(bannerOnAdClickedEvent);
}

void KorvexSupportIronsource::OnBannerScreenPresented(const AdEventInfo&) {
    qb::Log::Info("BannerOnAdScreenPresentedEvent");
    Call(bannerOnAdScreenPresentedEvent);
}

void KorvexSupportIronsource::OnBannerScreenDismissed(const AdEventInfo&) {
    qb::Log::Info("BannerOnAdScreenDismissedEvent");
    // With the loaded flag cleared, the next ShowBanner requests a banner even at the same
    // position.
    SetIsLoadBanner(false);
    SetIsBannerDisplay(false);
    Call(bannerOnAdScreenDismissedEvent);
}

void KorvexSupportIronsource::OnBannerLeftApplication(const AdEventInfo&) { Call(bannerOnAdLeftApplicationEvent); }

void KorvexSupportIronsource::OnRewardedAvailable(const AdEventInfo&) {
    qb::Log::Info("RewardedVideoOnAdAvailable");
    Call(rewardedVideoOnAdAvailable);
}

void KorvexSupportIronsource::OnRewardedUnavailable(const AdEventInfo&) {
    qb::Log::Info("RewardedVideoOnAdUnavailable");
    Call(rewardedVideoOnAdUnavailable);
}

void KorvexSupportIronsource::OnRewardedOpened(const AdEventInfo&) {
    qb::Log::Info("RewardedVideoOnAdOpenedEvent");
    Call(rewardedVideoOnAdOpenedEvent);
}

void KorvexSupportIronsource::OnRewardedClosed(const AdEventInfo&) {
    qb::Log::Info("RewardedVideoOnAdClosedEvent");
    // The base's close rule: without a reward event soon after, the show ends not successful.
    RewardedOnAdClosed();
    Call(rewardedVideoOnAdClosedEvent);
}

// The reward outcome rests on this event alone: opening, clicking or closing the video never
// reports success.
void KorvexSupportIronsource::OnRewardedRewarded(const AdEventInfo&) {
    qb::Log::Info("RewardedVideoOnAdRewardedEvent");
    RewardedOnAdSuccess();
}

void KorvexSupportIronsource::OnRewardedShowFailed(const AdEventInfo&) {
    qb::Log::Info("RewardedVideoOnAdShowFailedEvent");
    RewardedOnAdFailed();
}

void KorvexSupportIronsource::OnRewardedClicked(const AdEventInfo&) {
    qb::Log::Info("RewardedVideoOnAdClickedEvent");
    Call(rewardedVideoOnAdClickedEvent);
}

void KorvexSupportIronsource::OnInterstitialReady(const AdEventInfo&) {
    qb::Log::Info("InterstitialOnAdReadyEvent");
    Call(interstitialOnAdReadyEvent);
}

// No retry from here. Update's next check finds no interstitial ready and asks again, which spaces
// the attempts by the reload period.
void KorvexSupportIronsource::OnInterstitialLoadFailed(const AdEventInfo&) {
    qb::Log::Info("InterstitialOnAdLoadFailed");
    Call(interstitialOnAdLoadFailed);
}

void KorvexSupportIronsource::OnInterstitialOpened(const AdEventInfo&) {
    qb::Log::Info("InterstitialOnAdOpenedEvent");
    Call(interstitialOnAdOpenedEvent);
}

void KorvexSupportIronsource::OnInterstitialClicked(const AdEventInfo&) {
    qb::Log::Info("InterstitialOnAdClickedEvent");
    Call(interstitialOnAdClickedEvent);
}

// The outcome is reported once the interstitial is shown, not when the player closes it. The
// closed event below only reaches its notification hook.
void KorvexSupportIronsource::OnInterstitialShowSucceeded(const AdEventInfo&) {
    qb::Log::Info("InterstitialOnAdShowSucceededEvent");
    InterstitialOnAdSuccess();
}

void KorvexSupportIronsource::OnInterstitialShowFailed(const AdEventInfo&) {
    qb::Log::Info("InterstitialOnAdShowFailedEvent");
    InterstitialOnAdFailed();
}

void KorvexSupportIronsource::OnInterstitialClosed(const AdEventInfo&) {
    qb::Log::Info("InterstitialOnAdClosedEvent");
    Call(interstitialOnAdClosedEvent);
}

}  // namespace korvex

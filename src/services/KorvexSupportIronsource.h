// KorvexSupportIronsource: the advert provider the SDK installs, over the advert network (qb::AdNetwork):
// banners, interstitials and rewarded videos, with the rewarded and interstitial flows of KorvexAdsBase.
//
//   KorvexSupportIronsource::InitializeOnLoad();   "Korvex Ironsource", installed as KorvexSupport's korvexAds
//   KorvexSupport::Init();                        after each successful online login: once, with the user's keys
//
// Init (once; a failure is logged at error level and leaves isInit false, so the next login tries again):
//   1. the network's user id = the user record's adsId;
//   2. ironSource.appId empty: three initialisations, one unit each with the unit's own key, in this order:
//      reward (rewarded videos), interstitial, banner; otherwise one with appId for all units (a record without
//      ironSource fails here);
//   3. the integration check; rewarded videos load only when asked;
//   4. the handlers of the banner, rewarded-video and interstitial events (each removed before it is added);
//   5. an interstitial is requested.
// Reload check, every frame while isInit, on the unscaled clock: once _timeCur reaches _timeReloadAds, an
// interstitial is requested unless one is ready and a rewarded video unless one is available, and _timeCur
// starts again from 0; otherwise the frame's real duration is added (so the period is 5 s plus one frame).
// Banner: ShowBanner shows the loaded banner again when it is at that position; otherwise a loaded banner is
// destroyed (IsLoadBanner and IsBannerDisplay cleared, so the next ShowBanner requests anew) and a standard
// banner is requested at the position. The banner's loaded event sets both flags, its load failure clears
// IsBannerDisplay (the error logged), its dismissed full screen clears both.
// Shows: nothing ready -> an interstitial request is answered true at once ("Không có video"), a rewarded one
// fails at once ("không có video"). The network's events map onto the outcome callbacks: the interstitial's
// show succeeded / failed, the rewarded video's reward (the reward check starts), show failed and close
// (RewardedOnAdClosed: a close without a reward ends the show not successful). Every event but the banner's
// left-application one logs its name at information level; each then calls its notification hook when one is
// set (nothing in the system sets them).
// The component lives for the run, kept across scene loads; enabled it listens for the network's
// initialisation, and it passes the application's pause to the network. Main thread only.
#pragma once

#include <functional>

#include "platform/adnetwork/AdNetwork.h"
#include "services/KorvexAdsBase.h"

namespace korvex {

class KorvexSupportIronsource final : public KorvexAdsBase {
    QB_COMPONENT(KorvexSupportIronsource)
public:
    static constexpr const char* kObjectName = "Korvex Ironsource";
    // The reload period, in real seconds.
    static constexpr float _timeReloadAds = 5.0f;

    // Creates "Korvex Ironsource" with the adapter, installs it in the facade and reports IronSource as the
    // advert mode; the network's rewards reach the offline backend when it plays the advert side. Once per
    // engine (a second call while the adapter lives does nothing).
    static void InitializeOnLoad();
    static KorvexSupportIronsource* Instance();

    // The position of the last banner request; 0 (no position) before the first.
    static inline KorvexBannerPosition bannerPosition = static_cast<KorvexBannerPosition>(0);

    bool isInit = false;
    float _timeCur = 0;  // real seconds since the last reload check

    // ---- notification hooks (called after the adapter's own handling, when set)
    static inline std::function<void()> onInitializationCompleted;
    static inline std::function<void()> interstitialOnAdReadyEvent;
    static inline std::function<void()> interstitialOnAdLoadFailed;
    static inline std::function<void()> interstitialOnAdOpenedEvent;
    static inline std::function<void()> interstitialOnAdClickedEvent;
    static inline std::function<void()> interstitialOnAdClosedEvent;
    std::function<void()> bannerOnAdLoadedEvent;
    std::function<void()> bannerOnAdLoadFailedEvent;
    std::function<void()> bannerOnAdClickedEvent;
    std::function<void()> bannerOnAdScreenPresentedEvent;
    std::function<void()> bannerOnAdScreenDismissedEvent;
    std::function<void()> bannerOnAdLeftApplicationEvent;
    std::function<void()> rewardedVideoOnAdAvailable;
    std::function<void()> rewardedVideoOnAdUnavailable;
    std::function<void()> rewardedVideoOnAdOpenedEvent;
    std::function<void()> rewardedVideoOnAdClosedEvent;
    std::function<void()> rewardedVideoOnAdClickedEvent;

    // ---- the provider
    void Init() override;
    bool IsRewardedVideoAvailable() override;
    void ShowBanner(KorvexBannerPosition position) override;
    void HideBanner() override;
    void ShowInterstitialAd() override;
    void ShowRewardAds() override;

    // ---- the banner, interstitial and rewarded video one by one
    void ShowBannerAd();
    void HideBannerAd();
    void LoadBannerAd(KorvexBannerPosition position);
    void DestroyBannerAd();
    void LoadInterstitialAd();
    static bool IsInterstitialReady();
    // Waits a frame, then calls RewardedOnAdSuccess as if a video had paid its reward. Nothing calls it.
    void EditorDelayAds();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void Update() override;

private:
    // Init's steps; throws when they cannot be done.
    void Initialise();
    void RegisterHandlers();
    void RemoveHandlers();
    // Subscribes `handle` to `event` under this adapter's key for it, removing it first.
    void Listen(qb::AdEvent event, void (KorvexSupportIronsource::*handle)(const qb::AdEventInfo&));

    void OnInitializationCompleted(const qb::AdEventInfo& info);
    void OnBannerLoaded(const qb::AdEventInfo& info);
    void OnBannerLoadFailed(const qb::AdEventInfo& info);
    void OnBannerClicked(const qb::AdEventInfo& info);
    void OnBannerScreenPresented(const qb::AdEventInfo& info);
    void OnBannerScreenDismissed(const qb::AdEventInfo& info);
    void OnBannerLeftApplication(const qb::AdEventInfo& info);
    void OnRewardedAvailable(const qb::AdEventInfo& info);
    void OnRewardedUnavailable(const qb::AdEventInfo& info);
    void OnRewardedOpened(const qb::AdEventInfo& info);
    void OnRewardedClosed(const qb::AdEventInfo& info);
    void OnRewardedRewarded(const qb::AdEventInfo& info);
    void OnRewardedShowFailed(const qb::AdEventInfo& info);
    void OnRewardedClicked(const qb::AdEventInfo& info);
    void OnInterstitialReady(const qb::AdEventInfo& info);
    void OnInterstitialLoadFailed(const qb::AdEventInfo& info);
    void OnInterstitialOpened(const qb::AdEventInfo& info);
    void OnInterstitialClicked(const qb::AdEventInfo& info);
    void OnInterstitialShowSucceeded(const qb::AdEventInfo& info);
    void OnInterstitialShowFailed(const qb::AdEventInfo& info);
    void OnInterstitialClosed(const qb::AdEventInfo& info);
};

}  // namespace korvex

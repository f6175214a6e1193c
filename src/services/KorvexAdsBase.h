// KorvexAdsBase: the base of every advert provider: the rewarded-advert flow with its backend reward check,
// and the interstitial flow. A provider starts the outside service's show and reports its outcome by calling
// the callback fields; the flows turn those calls into one awaitable result per show.
//
//   class MyAds final : public KorvexAdsBase {
//       QB_COMPONENT(MyAds)
//       void ShowRewardAds() override { network.ShowRewarded(); }      later: RewardedOnAdSuccess() etc.
//       void ShowInterstitialAd() override { network.ShowInterstitial(); }
//   };
//
// Rewarded flow (ShowRewardAdsAsync, behind ShowVideoRewardAsync):
//   1. PUT "/api/v1/user/type-ads" {"typeAds": position}; a transport failure gives a failed result at once,
//      no video. The answer's own "isSuccess" is not read: a refused report still shows the video.
//   2. The callbacks are set for this show, then ShowRewardAds() runs.
//   3. RewardedOnAdSuccess (the reward event) starts the reward check and returns at once: up to five
//      GET "/api/v1/user/reward" after 2, 5, 5, 5 and 5 s of real time, ending at the first answer whose
//      envelope says "isSuccess" true; for Shop a confirmed reward then re-reads the balance (GetMoneyAsync)
//      before the result arrives. An answer that is not the envelope ends the check with what it holds.
//      RewardedOnAdFailed (no video) fails the show at once. RewardedOnAdClosed (the video closed) fails it
//      unless the reward event follows within kClosedRewardGraceSeconds of real time (then the check runs).
// Interstitial flow (ShowInterstitialAdAync, behind ShowInterstitialAdAsync): InterstitialOnAdSuccess gives
// true (also when the provider had none to show), InterstitialOnAdFailed false; a provider may report inside
// ShowInterstitialAd itself.
//
// Each show's result completes once: an event after its outcome (a second reward event, a failure or close
// after the reward, anything after the end) is ignored, logged unless it is the usual close after a reward. A new show of a kind replaces the earlier
// show's callbacks; an earlier show still waiting for its provider then ends not successful (a running reward
// check goes on and completes its own show). A callback called before any show does nothing.
// The component lives for the run (it is the facade's installed provider). Main thread only.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "platform/scene/Component.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/TaskCompletionSource.h"
#include "services/IKorvexAds.h"

namespace korvex {

class KorvexAdsBase : public qb::Component, public KorvexAdsDefaults {
public:
    // The real-time waits before each reward check, in seconds.
    static constexpr std::array<float, 5> kRewardCheckWaits = {2.0f, 5.0f, 5.0f, 5.0f, 5.0f};
    // How long a closed rewarded video still waits for its reward event, in seconds of real time.
    static constexpr float kClosedRewardGraceSeconds = 2.0f;

    // ---- the contract (Init, the banner and availability keep KorvexAdsDefaults until a provider overrides them)
    qb::Task<bool> ShowInterstitialAdAsync() override;                                    // ShowInterstitialAdAync
    qb::Task<KorvexResutlAds> ShowVideoRewardAsync(RewardAdsPosition position) override;  // ShowRewardAdsAsync

    // ---- the two flows
    qb::Task<KorvexResutlAds> ShowRewardAdsAsync(RewardAdsPosition position);
    qb::Task<bool> ShowInterstitialAdAync();

    // ---- outcome callbacks: set by the flows before each show, called by the provider
    std::function<void()> InterstitialOnAdSuccess = [] {};  // the interstitial was shown (or none was ready)
    std::function<void()> InterstitialOnAdFailed = [] {};   // showing it failed
    std::function<void()> RewardedOnAdSuccess = [] {};      // the outside service's reward event
    std::function<void()> RewardedOnAdFailed = [] {};       // the video cannot be shown
    std::function<void()> RewardedOnAdClosed = [] {};       // the video was closed

protected:
    // Start the outside service's show; every provider has its own.
    virtual void ShowInterstitialAd() = 0;
    virtual void ShowRewardAds() = 0;

private:
    struct RewardedShow;
    // The reward check and the wait after a close run on their own, holding only their show.
    static qb::Task<void> RunRewardCheck(std::shared_ptr<RewardedShow> show);
    static qb::Task<void> WaitForLateReward(std::shared_ptr<RewardedShow> show);
    void SetRewardedCallbacks(const std::shared_ptr<RewardedShow>& show);

    std::shared_ptr<RewardedShow> rewardedShow_;
    std::optional<qb::TaskCompletionSource<bool>> interstitialShow_;
};

}  // namespace korvex

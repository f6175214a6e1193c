// ScriptedAdsProvider: an advert provider for the services tests.
#pragma once

#include "services/KorvexAdsBase.h"

namespace korvex::test {

// A provider whose outside service is the test: it counts shows and fires the outcome callbacks on command.
class ScriptedAdsProvider final : public KorvexAdsBase {
    QB_COMPONENT(ScriptedAdsProvider)
public:
    int rewardedShows = 0;
    int interstitialShows = 0;
    bool failRewardedAtOnce = false;  // no video: the failure comes inside the show call
    enum class Interstitial { Later, NoneReady } interstitial = Interstitial::Later;  // NoneReady: reports at once

    void Reward() { RewardedOnAdSuccess(); }
    void Fail() { RewardedOnAdFailed(); }
    void Close() { RewardedOnAdClosed(); }

protected:
    void ShowRewardAds() override {
        ++rewardedShows;
        if (failRewardedAtOnce) RewardedOnAdFailed();
    }
    void ShowInterstitialAd() override {
        ++interstitialShows;
        if (interstitial != Interstitial::Later) InterstitialOnAdSuccess();
    }
};

}  // namespace korvex::test

// IKorvexAds: the contract of an advert provider, and two providers that need no advert network:
//
//   KorvexAdsDefaults the banner flags and do-nothing calls every provider starts from.
//   KorvexAdsAbsent   what the facade holds while no network is installed, honest about it: Init and the banner
//                     calls do nothing, a rewarded advert is never available and fails, an interstitial request
//                     answers true at once (as a real provider does when none is ready: nothing shown).
//   KorvexAdsNull     the do-nothing provider: every rewarded advert succeeds at once without a backend call,
//                     every interstitial answers true at once. Nothing installs it.
//
// Real providers derive from KorvexAdsBase (the rewarded and interstitial flows).
#pragma once

#include "platform/tasks/Task.h"
#include "services/KorvexEnums.h"
#include "services/KorvexResutlAds.h"

namespace korvex {

class IKorvexAds {
public:
    virtual ~IKorvexAds() = default;
    virtual bool IsLoadBanner() const = 0;  // a banner has been loaded
    virtual void SetIsLoadBanner(bool value) = 0;
    virtual bool IsBannerDisplay() const = 0;  // a banner is on screen
    virtual void SetIsBannerDisplay(bool value) = 0;
    // Starts the advert network with the current user's keys (after each successful online login).
    virtual void Init() = 0;
    virtual qb::Task<KorvexResutlAds> ShowVideoRewardAsync(RewardAdsPosition position) = 0;
    virtual void ShowBanner(KorvexBannerPosition position) = 0;
    virtual void HideBanner() = 0;
    // True once shown, or at once when none was ready; false when showing failed.
    virtual qb::Task<bool> ShowInterstitialAdAsync() = 0;
    virtual bool IsRewardedVideoAvailable() = 0;
};

// What a provider does until it overrides it: keeps the two banner flags, does nothing for Init and the
// banner, and has no rewarded video ready.
class KorvexAdsDefaults : public IKorvexAds {
public:
    bool IsLoadBanner() const override { return isLoadBanner_; }
    void SetIsLoadBanner(bool value) override { isLoadBanner_ = value; }
    bool IsBannerDisplay() const override { return isBannerDisplay_; }
    void SetIsBannerDisplay(bool value) override { isBannerDisplay_ = value; }
    void Init() override {}
    void ShowBanner(KorvexBannerPosition) override {}
    void HideBanner() override {}
    bool IsRewardedVideoAvailable() override { return false; }

private:
    bool isLoadBanner_ = false;
    bool isBannerDisplay_ = false;
};

class KorvexAdsAbsent final : public KorvexAdsDefaults {
public:
    qb::Task<KorvexResutlAds> ShowVideoRewardAsync(RewardAdsPosition position) override;  // fails at once
    qb::Task<bool> ShowInterstitialAdAsync() override;                                    // true at once, nothing shown
};

class KorvexAdsNull final : public KorvexAdsDefaults {
public:
    qb::Task<KorvexResutlAds> ShowVideoRewardAsync(RewardAdsPosition position) override;  // succeeds at once
    qb::Task<bool> ShowInterstitialAdAsync() override;                                    // true at once
};

}  // namespace korvex

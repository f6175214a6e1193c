// The awaitable answers of the absent and the do-nothing advert providers.
#include "services/IKorvexAds.h"

namespace korvex {

qb::Task<KorvexResutlAds> KorvexAdsAbsent::ShowVideoRewardAsync(RewardAdsPosition) {
    co_return KorvexResutlAds::CreateResultFail();
}

qb::Task<bool> KorvexAdsAbsent::ShowInterstitialAdAsync() { co_return true; }

qb::Task<KorvexResutlAds> KorvexAdsNull::ShowVideoRewardAsync(RewardAdsPosition) {
    co_return KorvexResutlAds::CreateResultSuccess();
}

qb::Task<bool> KorvexAdsNull::ShowInterstitialAdAsync() { co_return true; }

}  // namespace korvex

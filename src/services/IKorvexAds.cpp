// The absent advert provider's two awaitable answers.
#include "services/IKorvexAds.h"

namespace korvex {

qb::Task<KorvexResutlAds> KorvexAdsAbsent::ShowVideoRewardAsync(RewardAdsPosition) {
    co_return KorvexResutlAds::CreateResultFail();
}

qb::Task<bool> KorvexAdsAbsent::ShowInterstitialAdAsync() {
    co_return true;
}

}  // namespace korvex

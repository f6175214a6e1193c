// The SDK's enumerations; their values are part of the backend protocol and of the calls into the advert service.
#pragma once

namespace korvex {

// The placement asking for a rewarded video, sent to the backend as "typeAds".
enum class RewardAdsPosition { Normal = 0, Shop = 1 };

// Where a banner sits (there is no 0).
enum class KorvexBannerPosition {
    TOP = 1,
    BOTTOM = 2,
    TOP_LEFT = 3,
    TOP_RIGHT = 4,
    BOTTOM_LEFT = 5,
    BOTTOM_RIGHT = 6,
    CENTER = 7,
};

// The advert mode reported at login.
enum class AdMode { IronSource = 0, Admob = 1 };

// The platform code of the services user record (the login always sends Android).
enum class Platform { Android = 0, IOS = 1 };

const char* ToString(RewardAdsPosition position);
const char* ToString(KorvexBannerPosition position);
const char* ToString(AdMode mode);
const char* ToString(Platform platform);

}  // namespace korvex

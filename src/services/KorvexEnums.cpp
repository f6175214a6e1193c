// Names of the SDK's enumerations, for log lines.
#include "services/KorvexEnums.h"

namespace korvex {

// Maps enumeration values to fixed names, with one switch per enumeration. The returned pointers
// are string literals, so callers neither free them nor need to copy them. A value outside the
// named ones, such as one cast from a number, falls out of the switch and gives "Unknown".
const char* ToString(RewardAdsPosition position) {
    switch (position) {
        case RewardAdsPosition::Normal: return "Normal";
        case RewardAdsPosition::Shop: return "Shop";
    }
    return "Unknown";
}

// Zero is not a named position, so a zero cast to this type gives "Unknown", while 1 gives "TOP".
const char* ToString(KorvexBannerPosition position) {
    switch (position) {
        case KorvexBannerPosition::TOP: return "TOP";
        case KorvexBannerPosition::BOTTOM: return "BOTTOM";
        case KorvexBannerPosition::TOP_LEFT: return "TOP_LEFT";
        case KorvexBannerPosition::TOP_RIGHT: return "TOP_RIGHT";
        case KorvexBannerPosition::BOTTOM_LEFT: return "BOTTOM_LEFT";
        case KorvexBannerPosition::BOTTOM_RIGHT: return "BOTTOM_RIGHT";
        case KorvexBannerPosition::CENTER: return "CENTER";
    }
    return "Unknown";
}

const char* ToString(AdMode mode) {
    switch (mode) {
        case AdMode::IronSource: return "IronSource";
        case AdMode::Admob: return "Admob";
    }
    return "Unknown";
}

const char* ToString(Platform platform) {
    switch (platform) {
        case Platform::Android: return "Android";
        case Platform::IOS: return "IOS";
    }
    return "Unknown";
}

}  // namespace korvex

// KorvexResutlAds: the result of a rewarded advert (the name is spelled so); successful only when the backend
// confirmed the reward.
#pragma once

#include <optional>
#include <string>

#include "services/KorvexReward.h"

namespace korvex {

struct KorvexResutlAds {
    bool isSuccess = false;
    std::optional<KorvexReward> reward;  // the backend's reward record; no flow attaches one

    static KorvexResutlAds CreateResultSuccess() { return {true}; }
    static KorvexResutlAds CreateResultFail() { return {false}; }
    // "AdResult { isSuccess = True, rewards = [null] }", the reward's own text in place of null when present.
    std::string ToString() const;
};

}  // namespace korvex

// KorvexResutlAds: the result of a rewarded advert (the name is spelled so); successful only when the backend
// confirmed the reward.
#pragma once

#include <string>

namespace korvex {

struct KorvexResutlAds {
    bool isSuccess = false;

    static KorvexResutlAds CreateResultSuccess() { return {true}; }
    static KorvexResutlAds CreateResultFail() { return {false}; }
    // "AdResult { isSuccess = True, rewards = [null] }"
    std::string ToString() const;
};

}  // namespace korvex

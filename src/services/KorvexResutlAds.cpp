// The log text of a rewarded advert's result.
#include "services/KorvexResutlAds.h"

#include "platform/base/Format.h"

namespace korvex {

std::string KorvexResutlAds::ToString() const {
    // No reward record is ever attached in this build, so the list reads null.
    return "AdResult { " + qb::Format("isSuccess = {0}, ", isSuccess) + "rewards = [" + "null" + "] }";
}

}  // namespace korvex

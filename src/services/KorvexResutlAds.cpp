// The log text of a rewarded advert's result.
#include "services/KorvexResutlAds.h"

#include "platform/base/Format.h"

namespace korvex {

std::string KorvexResutlAds::ToString() const {
    return "AdResult { " + qb::Format("isSuccess = {0}, ", isSuccess) + "rewards = [" +
           (reward ? reward->ToString() : std::string("null")) + "] }";
}

}  // namespace korvex

// SaveNotication (spelled so): one notification the scheduler has handed to the notification service, as kept in
// the encrypted store under "saveNotications": the id the service returned, its channel and its fire time as
// the round-trip text of the local time ("2024-05-02T20:00:00.0000000+07:00").
//
// Stored form: a compact JSON array of {"id", "channel", "fireTime"}, members in this order.
// ParseList refuses (with its reason) anything else, also an entry whose fire time is not such a text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace korvex {

struct SaveNotication {
    std::int32_t id = 0;
    std::string channel;
    std::string fireTime;

    static qb::Result<std::vector<SaveNotication>> ParseList(std::string_view text);
    static std::string WriteList(const std::vector<SaveNotication>& list);
};

}  // namespace korvex

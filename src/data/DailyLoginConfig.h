// DailyLoginConfig: the daily-login rewards, one row per day, keyed by `day`.
//
// JSON form: {"primaryKeyName": "day", "records": [DailyRewardData...]}.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "data/DailyRewardData.h"
#include "data/GgDataTable.h"
#include "platform/base/Result.h"

namespace quorble {

class DailyLoginConfig : public GgDataTable<DailyRewardData> {
public:
    // Bad members and rows are logged naming `key`.
    static DailyLoginConfig FromJson(const nlohmann::ordered_json& json, std::string_view key);
    nlohmann::ordered_json ToJson() const;
    // The asset front's loader: an error when the value is not an object; lines name the table "DailyLoginConfig".
    static qb::Result<DailyLoginConfig> FromJson(const nlohmann::ordered_json& json);
};

}  // namespace quorble

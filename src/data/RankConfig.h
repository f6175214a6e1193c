// RankConfig: the rank tiers, keyed by `rank`, rows in ascending order of `point`.
//
//   GetRankByType(rank)     the row of that tier, or null
//   GetRankByPoint(exp)     the highest tier reached: walking from the last row to the first, the first whose
//                           `point` is at most `exp`; the first row when `exp` is below every threshold;
//                           null only for an empty table
//
// JSON form: {"primaryKeyName": "rank", "records": [RankData...]}.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "data/GgDataTable.h"
#include "data/RankData.h"
#include "platform/base/Result.h"

namespace quorble {

class RankConfig : public GgDataTable<RankData> {
public:
    const RankData* GetRankByType(eRank rank) const;
    const RankData* GetRankByPoint(int point) const;

    static RankConfig FromJson(const nlohmann::ordered_json& json, std::string_view key);
    nlohmann::ordered_json ToJson() const;
    // The asset front's loader: an error when the value is not an object; lines name the table "RankConfig".
    static qb::Result<RankConfig> FromJson(const nlohmann::ordered_json& json);
};

}  // namespace quorble

// MatchNPCConfig: the NPC line-up table, rows in table order.
//
// JSON form: {"config": [MatchData...]}.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string_view>
#include <vector>

#include "data/MatchData.h"
#include "platform/base/Result.h"

namespace quorble {

class MatchNPCConfig {
public:
    std::vector<MatchData> config;

    static std::span<const RecordMember<MatchNPCConfig>> Fields();
    static MatchNPCConfig FromJson(const nlohmann::ordered_json& json, std::string_view key);
    // The asset front's loader: an error when the value is not an object; lines name the table "MatchNPCConfig".
    static qb::Result<MatchNPCConfig> FromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json ToJson() const;
};

}  // namespace quorble

// MapListConfig: the arenas a match can be played on (the map manager draws a random row).
//
// JSON form: {"primaryKeyName": "id", "records": [MapData...]}.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "data/GgDataTable.h"
#include "data/MapData.h"
#include "platform/base/Result.h"

namespace quorble {

class MapListConfig : public GgDataTable<MapData> {
public:
    static MapListConfig FromJson(const nlohmann::ordered_json& json, std::string_view key);
    nlohmann::ordered_json ToJson() const;
    // The asset front's loader: an error when the value is not an object; lines name the table "MapListConfig".
    static qb::Result<MapListConfig> FromJson(const nlohmann::ordered_json& json);
};

}  // namespace quorble

// MapData: one arena of the map list.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>

#include "data/GgDataTable.h"

namespace quorble {

struct MapData {
    int id = 0;
    std::string prefabName;  // asset key of the arena template
    float breakTime = 0;     // seconds before the first part breaks, and between breaks

    // JSON form: {"id": 1, "prefabName": "...", "breakTime": 4.5}.
    static std::span<const RecordMember<MapData>> Fields();
    static MapData FromJson(const nlohmann::ordered_json& json, std::string_view context);
};

}  // namespace quorble

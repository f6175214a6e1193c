// The map rows and their table.
#include "data/MapListConfig.h"

#include "data/TableJson.h"

namespace quorble {

// Converts the arena list between JSON and typed rows, with a single field table naming what a row
// holds. That table is a function-local static, so the returned span stays valid after the call.
std::span<const RecordMember<MapData>> MapData::Fields() {
    static const RecordMember<MapData> fields[] = {
        QUORBLE_RECORD_FIELD(MapData, id),
        QUORBLE_RECORD_FIELD(MapData, prefabName),
        QUORBLE_RECORD_FIELD(MapData, breakTime),
    };
    return fields;
}

MapData MapData::FromJson(const Json& json, std::string_view context) {
    return RecordFromJson<MapData>(json, std::string(context));
}

MapListConfig MapListConfig::FromJson(const Json& json, std::string_view key) {
    MapListConfig table;
    ReadKeyedTable(json, key, table);
    return table;
}

Json MapListConfig::ToJson() const { return WriteKeyedTable(*this); }

qb::Result<MapListConfig> MapListConfig::FromJson(const Json& json) {
    // Checked before the keyed overload runs, since that one returns a plain table and cannot
    // report an error.
    if (!json.is_object())
        return qb::Error{qb::Format("MapListConfig: expected an object, found {0}", json.type_name())};
    return FromJson(json, "MapListConfig");
}

}  // namespace quorble

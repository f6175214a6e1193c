// The skin rows and their table.
#include "data/SkinConfig.h"

#include "data/TableJson.h"

namespace quorble {

std::span<const RecordMember<SkinData>> SkinData::Fields() {
    static const RecordMember<SkinData> fields[] = {
        QUORBLE_RECORD_FIELD(SkinData, id),         QUORBLE_RECORD_FIELD(SkinData, name),
        QUORBLE_RECORD_FIELD(SkinData, prefabName), QUORBLE_RECORD_FIELD(SkinData, bonusStats),
        QUORBLE_RECORD_FIELD(SkinData, colorList),  QUORBLE_RECORD_FIELD(SkinData, unlockRequire),
        QUORBLE_RECORD_FIELD(SkinData, unlockDesc), QUORBLE_RECORD_FIELD(SkinData, diamondCost),
    };
    return fields;
}

SkinData SkinData::FromJson(const Json& json, std::string_view context) {
    SkinData row;
    JsonFields fields(json, std::string(context));
    fields.Read("id", row.id);
    fields.Read("name", row.name);
    fields.Read("prefabName", row.prefabName);
    if (const Json* bonus = fields.Member("bonusStats"))
        row.bonusStats = CharacterStats::FromJson(*bonus, qb::Format("{0}.bonusStats", context));
    if (const Json* colors = fields.Member("colorList")) {
        if (!colors->is_array()) {
            fields.Refuse("colorList", "is not a list");
        } else {
            for (std::size_t i = 0; i < colors->size(); ++i) {
                JsonFields entry((*colors)[i], qb::Format("{0}.colorList[{1}]", context, i));
                if (!entry.IsObject()) continue;
                SkinColor color;
                entry.Read("colorName", color.colorName);
                entry.Read("color", color.color);
                row.colorList.push_back(std::move(color));
            }
        }
    }
    fields.Read("unlockRequire", row.unlockRequire);
    fields.Read("unlockDesc", row.unlockDesc);
    fields.Read("diamondCost", row.diamondCost);
    return row;
}

SkinConfig SkinConfig::FromJson(const Json& json, std::string_view key) {
    SkinConfig table;
    ReadKeyedTable(json, key, table, &SkinData::FromJson);
    if (!json.is_object()) return table;  // already logged
    JsonFields fields(json, std::string(key));
    fields.Read("MustHaveSkinID", table.MustHaveSkinID);
    if (const Json* range = fields.Member("MustHaveSkinRange")) {
        JsonFields pair(*range, qb::Format("{0}.MustHaveSkinRange", key));
        pair.Read("x", table.MustHaveSkinRange.x);
        pair.Read("y", table.MustHaveSkinRange.y);
    }
    fields.Read("MustHaveSpawnRate", table.MustHaveSpawnRate);
    return table;
}

qb::Result<SkinConfig> SkinConfig::FromJson(const Json& json) {
    if (!json.is_object()) return qb::Error{qb::Format("SkinConfig: expected an object, found {0}", json.type_name())};
    return FromJson(json, "SkinConfig");
}

}  // namespace quorble

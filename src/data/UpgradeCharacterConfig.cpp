// The upgrade rows and their lookup.
#include "data/UpgradeCharacterConfig.h"

#include "data/TableJson.h"

namespace quorble {

// Turns the upgrade table into JSON and back and finds a row by its level. Both FromJson overloads
// end in ReadKeyedTable; the one-argument form first refuses a value that is not an object.
// Fields() lists the members that make up a row.
std::span<const RecordMember<UpgradeCharacterData>> UpgradeCharacterData::Fields() {
    // Built on the first call and kept for the whole run, so the returned span stays valid.
    static const RecordMember<UpgradeCharacterData> fields[] = {
        QUORBLE_RECORD_FIELD_MARKED(UpgradeCharacterData, level, TableFieldAttributes("", 9)),
        QUORBLE_RECORD_FIELD_MARKED(UpgradeCharacterData, speed, TableFieldAttributes("", 10)),
        QUORBLE_RECORD_FIELD_MARKED(UpgradeCharacterData, mass, TableFieldAttributes("", 11)),
        QUORBLE_RECORD_FIELD_MARKED(UpgradeCharacterData, cost, TableFieldAttributes("", 12)),
        QUORBLE_RECORD_FIELD_MARKED(UpgradeCharacterData, diamondCost, TableFieldAttributes("", 13)),
    };
    return fields;
}

UpgradeCharacterData UpgradeCharacterData::FromJson(const Json& json, std::string_view context) {
    return RecordFromJson<UpgradeCharacterData>(json, std::string(context));
}

const UpgradeCharacterData* UpgradeCharacterConfig::GetCharacterData(int level) const {
    try {
        return GetRecord(level);
    } catch (const std::exception& e) {
        // Only a key name pointing at a field of another type gets here: bad content, not a crash.
        qb::Log::Error("UpgradeCharacterConfig: lookup of level {0} failed: {1}", level, e.what());
        return nullptr;
    }
}

UpgradeCharacterConfig UpgradeCharacterConfig::FromJson(const Json& json, std::string_view key) {
    UpgradeCharacterConfig table;
    // Problems inside the table are logged, not returned: records of [{"level": 1}, 7, {"level":
    // 2}] give two rows and a warning for records[1].
    ReadKeyedTable(json, key, table);
    return table;
}

Json UpgradeCharacterConfig::ToJson() const { return WriteKeyedTable(*this); }

qb::Result<UpgradeCharacterConfig> UpgradeCharacterConfig::FromJson(const Json& json) {
    // An array here gives the error "expected an object, found array".
    if (!json.is_object())
        return qb::Error{qb::Format("UpgradeCharacterConfig: expected an object, found {0}", json.type_name())};
    return FromJson(json, "UpgradeCharacterConfig");
}

}  // namespace quorble

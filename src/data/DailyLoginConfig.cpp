// The daily-reward rows and their table.
#include "data/DailyLoginConfig.h"

#include "data/TableJson.h"

namespace quorble {

// Lists the members of a reward row in one static array and passes the row and its table to shared
// JSON helpers for reading and writing, with the reward kind limited to Coin through Skin.
std::span<const RecordMember<DailyRewardData>> DailyRewardData::Fields() {
    static const RecordMember<DailyRewardData> fields[] = {
        QUORBLE_RECORD_FIELD(DailyRewardData, day),
        QUORBLE_RECORD_FIELD(DailyRewardData, rewardType).InRange(eRewardType::Coin, eRewardType::Skin),
        QUORBLE_RECORD_FIELD(DailyRewardData, value),
    };
    return fields;
}

DailyRewardData DailyRewardData::FromJson(const Json& json, std::string_view context) {
    return RecordFromJson<DailyRewardData>(json, std::string(context));
}

DailyLoginConfig DailyLoginConfig::FromJson(const Json& json, std::string_view key) {
    DailyLoginConfig table;
    ReadKeyedTable(json, key, table);
    return table;
}

Json DailyLoginConfig::ToJson() const { return WriteKeyedTable(*this); }

qb::Result<DailyLoginConfig> DailyLoginConfig::FromJson(const Json& json) {
    // Checked before the two-argument overload, which returns a plain table and has no Result to
    // carry this error. A JSON array gives "expected an object, found array".
    if (!json.is_object())
        return qb::Error{qb::Format("DailyLoginConfig: expected an object, found {0}", json.type_name())};
    return FromJson(json, "DailyLoginConfig");
}

}  // namespace quorble

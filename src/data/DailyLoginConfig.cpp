// The daily-reward rows and their table.
#include "data/DailyLoginConfig.h"

#include "data/TableJson.h"

namespace quorble {

std::span<const RecordMember<DailyRewardData>> DailyRewardData::Fields() {
    static const RecordMember<DailyRewardData> fields[] = {
        QUORBLE_RECORD_FIELD(DailyRewardData, day),
        QUORBLE_RECORD_FIELD(DailyRewardData, rewardType),
        QUORBLE_RECORD_FIELD(DailyRewardData, value),
    };
    return fields;
}

DailyRewardData DailyRewardData::FromJson(const Json& json, std::string_view context) {
    DailyRewardData row;
    JsonFields fields(json, std::string(context));
    fields.Read("day", row.day);
    fields.ReadEnum("rewardType", row.rewardType, 0, 1);
    fields.Read("value", row.value);
    return row;
}

DailyLoginConfig DailyLoginConfig::FromJson(const Json& json, std::string_view key) {
    DailyLoginConfig table;
    ReadKeyedTable(json, key, table, &DailyRewardData::FromJson);
    return table;
}

qb::Result<DailyLoginConfig> DailyLoginConfig::FromJson(const Json& json) {
    if (!json.is_object())
        return qb::Error{qb::Format("DailyLoginConfig: expected an object, found {0}", json.type_name())};
    return FromJson(json, "DailyLoginConfig");
}

}  // namespace quorble

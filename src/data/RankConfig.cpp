// The rank rows and the two rank lookups.
#include "data/RankConfig.h"

#include "data/TableJson.h"

namespace quorble {

std::span<const RecordMember<RankData>> RankData::Fields() {
    static const RecordMember<RankData> fields[] = {
        QUORBLE_RECORD_FIELD(RankData, rank),
        QUORBLE_RECORD_FIELD(RankData, rankName),
        QUORBLE_RECORD_FIELD(RankData, iconName),
        QUORBLE_RECORD_FIELD(RankData, point),
        QUORBLE_RECORD_FIELD(RankData, scoreRewards),
        QUORBLE_RECORD_FIELD(RankData, coinRewards),
    };
    return fields;
}

RankData RankData::FromJson(const Json& json, std::string_view context) {
    RankData row;
    JsonFields fields(json, std::string(context));
    fields.ReadEnum("rank", row.rank, static_cast<int>(FirstRank), static_cast<int>(LastRank));
    fields.Read("rankName", row.rankName);
    fields.Read("iconName", row.iconName);
    fields.Read("point", row.point);
    fields.Read("scoreRewards", row.scoreRewards);
    fields.Read("coinRewards", row.coinRewards);
    return row;
}

const RankData* RankConfig::GetRankByType(eRank rank) const {
    try {
        return GetRecord(rank);
    } catch (const std::exception& e) {
        qb::Log::Error("RankConfig: lookup of rank {0} failed: {1}", static_cast<int>(rank), e.what());
        return nullptr;
    }
}

const RankData* RankConfig::GetRankByPoint(int point) const {
    if (records.empty()) return nullptr;
    for (auto row = records.rbegin(); row != records.rend(); ++row)
        if (row->point <= point) return &*row;
    return &records.front();
}

RankConfig RankConfig::FromJson(const Json& json, std::string_view key) {
    RankConfig table;
    ReadKeyedTable(json, key, table, &RankData::FromJson);
    return table;
}

qb::Result<RankConfig> RankConfig::FromJson(const Json& json) {
    if (!json.is_object()) return qb::Error{qb::Format("RankConfig: expected an object, found {0}", json.type_name())};
    return FromJson(json, "RankConfig");
}

}  // namespace quorble

// The rank rows and the two rank lookups.
#include "data/RankConfig.h"

#include <algorithm>

#include "data/TableJson.h"

namespace quorble {

// Loads the rank tiers, logs gaps and thresholds that do not rise, and answers lookups by tier or
// by experience. The check runs once the rows are in place because it uses the tier lookup itself,
// and it only logs, so a faulty ladder is still returned. The experience lookup relies on the row
// order.
std::span<const RecordMember<RankData>> RankData::Fields() {
    static const RecordMember<RankData> fields[] = {
        QUORBLE_RECORD_FIELD(RankData, rank).InRange(FirstRank, LastRank),
        QUORBLE_RECORD_FIELD(RankData, rankName),
        QUORBLE_RECORD_FIELD(RankData, iconName),
        QUORBLE_RECORD_FIELD(RankData, point),
        QUORBLE_RECORD_FIELD(RankData, scoreRewards),
        QUORBLE_RECORD_FIELD(RankData, coinRewards),
    };
    return fields;
}

RankData RankData::FromJson(const Json& json, std::string_view context) {
    return RecordFromJson<RankData>(json, std::string(context));
}

// An exception from the keyed lookup is logged and becomes null, so callers have one failure
// result to test.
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
    // With thresholds 0, 100 and 250, a total of 180 passes over 250 and stops at 100. The pointer
    // refers into `records`, so changing that vector can invalidate it.
    for (auto row = records.rbegin(); row != records.rend(); ++row)
        if (row->point <= point) return &*row;
    return &records.front();
}

namespace {

// The rank bar measures each tier against its neighbours: a gap in the tiers or a tier that starts no higher
// than the one before leaves a bar without a length. Such a table is logged; the bar copes with it.
void CheckRankLadder(const RankConfig& table, std::string_view key) {
    if (table.records.empty()) return;
    // The bounds start inverted, so the first row replaces both.
    int lowest = static_cast<int>(LastRank), highest = static_cast<int>(FirstRank);
    for (const RankData& row : table.records) {
        lowest = std::min(lowest, static_cast<int>(row.rank));
        highest = std::max(highest, static_cast<int>(row.rank));
    }
    // Both ends come from existing rows, so only the ranks strictly between need a lookup: tiers
    // 0, 1 and 3 report 2. Tiers missing below the lowest or above the highest row are not
    // reported.
    for (int rank = lowest + 1; rank < highest; ++rank) {
        if (table.GetRankByType(static_cast<eRank>(rank)) == nullptr)
            qb::Log::Error("{0}: rank {1} has no row; the rank bar skips it", key, rank);
    }
    // Neighbours here are rows in table order, not rank order, and equal thresholds are reported
    // too.
    for (std::size_t i = 1; i < table.records.size(); ++i) {
        const RankData& previous = table.records[i - 1];
        const RankData& row = table.records[i];
        if (row.point <= previous.point)
            qb::Log::Error("{0}: rank {1} starts at {2}, not above rank {3} at {4}; its bar has no length", key,
                           static_cast<int>(row.rank), row.point, static_cast<int>(previous.rank), previous.point);
    }
}

}  // namespace

RankConfig RankConfig::FromJson(const Json& json, std::string_view key) {
    RankConfig table;
    ReadKeyedTable(json, key, table);
    CheckRankLadder(table, key);
    return table;
}

Json RankConfig::ToJson() const { return WriteKeyedTable(*this); }

qb::Result<RankConfig> RankConfig::FromJson(const Json& json) {
    if (!json.is_object()) return qb::Error{qb::Format("RankConfig: expected an object, found {0}", json.type_name())};
    return FromJson(json, "RankConfig");
}

}  // namespace quorble

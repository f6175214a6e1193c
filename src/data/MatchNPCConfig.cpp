// The NPC line-up rows.
#include "data/MatchNPCConfig.h"

#include "data/RecordJson.h"

namespace quorble {

// Reads and writes the NPC line-up as nested records: the table's list holds kinds, each kind
// holds its per-rank counts, and every level has its own field table. A whole load or save starts
// from the outermost one.
std::span<const RecordMember<MatchData::JoinableRank>> MatchData::JoinableRank::Fields() {
    // A rank of 12 lies outside 0 to 11, so the entry stays in the list with its default Bronze.
    static const RecordMember<JoinableRank> fields[] = {
        QUORBLE_RECORD_FIELD(JoinableRank, rank).InRange(FirstRank, LastRank),
        QUORBLE_RECORD_FIELD(JoinableRank, count),
    };
    return fields;
}

std::span<const RecordMember<MatchData>> MatchData::Fields() {
    static const RecordMember<MatchData> fields[] = {
        QUORBLE_RECORD_FIELD(MatchData, characterConfigKey),
        QUORBLE_RECORD_FIELD(MatchData, participations),
    };
    return fields;
}

std::span<const RecordMember<MatchNPCConfig>> MatchNPCConfig::Fields() {
    // With three elements of which the second is a number, two rows remain and the third moves to
    // index 1.
    static const RecordMember<MatchNPCConfig> fields[] = {
        QUORBLE_RECORD_FIELD(MatchNPCConfig, config).DroppingRows(),
    };
    return fields;
}

MatchNPCConfig MatchNPCConfig::FromJson(const Json& json, std::string_view key) {
    return RecordFromJson<MatchNPCConfig>(json, std::string(key));
}

Json MatchNPCConfig::ToJson() const { return RecordToJson(*this); }

qb::Result<MatchNPCConfig> MatchNPCConfig::FromJson(const Json& json) {
    if (!json.is_object())
        return qb::Error{qb::Format("MatchNPCConfig: expected an object, found {0}", json.type_name())};
    return FromJson(json, "MatchNPCConfig");
}

}  // namespace quorble

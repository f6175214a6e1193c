// The NPC line-up rows.
#include "data/MatchNPCConfig.h"

#include "data/JsonFields.h"

namespace quorble {

MatchData MatchData::FromJson(const Json& json, std::string_view context) {
    MatchData row;
    JsonFields fields(json, std::string(context));
    fields.Read("characterConfigKey", row.characterConfigKey);
    if (const Json* lines = fields.Member("participations")) {
        if (!lines->is_array()) {
            fields.Refuse("participations", "is not a list");
        } else {
            for (std::size_t i = 0; i < lines->size(); ++i) {
                JsonFields line((*lines)[i], qb::Format("{0}.participations[{1}]", context, i));
                if (!line.IsObject()) continue;
                MatchData::JoinableRank joinable;
                line.ReadEnum("rank", joinable.rank, static_cast<int>(FirstRank), static_cast<int>(LastRank));
                line.Read("count", joinable.count);
                row.participations.push_back(joinable);
            }
        }
    }
    return row;
}

MatchNPCConfig MatchNPCConfig::FromJson(const Json& json, std::string_view key) {
    MatchNPCConfig table;
    JsonFields fields(json, std::string(key));
    const Json* rows = fields.Member("config");
    if (!rows) return table;
    if (!rows->is_array()) {
        fields.Refuse("config", "is not a list");
        return table;
    }
    for (std::size_t i = 0; i < rows->size(); ++i) {
        std::string context = qb::Format("{0}.config[{1}]", key, i);
        if (!(*rows)[i].is_object()) {
            qb::Log::Warning("{0}: not an object; row dropped", context);
            continue;
        }
        table.config.push_back(MatchData::FromJson((*rows)[i], context));
    }
    return table;
}

qb::Result<MatchNPCConfig> MatchNPCConfig::FromJson(const Json& json) {
    if (!json.is_object())
        return qb::Error{qb::Format("MatchNPCConfig: expected an object, found {0}", json.type_name())};
    return FromJson(json, "MatchNPCConfig");
}

}  // namespace quorble

// The JSON form of CharacterStats.
#include "data/CharacterStats.h"

#include <algorithm>

#include "data/JsonFields.h"

namespace quorble {

// Converts a stat record from JSON and back. Reading starts from a default record and overwrites
// what it can, while writing puts out every member, defaults included. The two directions share
// member names and the numeric team form, so a name changed in one must change in the other.
CharacterStats CharacterStats::FromJson(const Json& json, std::string_view context) {
    CharacterStats stats;
    JsonFields fields(json, std::string(context));
    fields.Read("speed", stats.speed);
    fields.Read("mass", stats.mass);
    fields.Read("scaleSize", stats.scaleSize);
    fields.Read("detectRadius", stats.detectRadius);
    fields.Read("checkFallDistance", stats.checkFallDistance);
    // An absent list and one of the wrong type both leave the targets empty; neither stops the
    // fields after it from being read.
    if (const Json* targets = fields.Member("chooseTarget")) {
        if (!targets->is_array()) {
            fields.Refuse("chooseTarget", "is not a list");
        } else {
            for (std::size_t i = 0; i < targets->size(); ++i) {
                // The index is the position in the JSON list, so log lines still point at the
                // right entry after earlier ones were dropped.
                JsonFields entry((*targets)[i], qb::Format("{0}.chooseTarget[{1}]", context, i));
                if (!entry.IsObject()) continue;
                const Json* teamValue = entry.Member("team");
                std::int64_t team = -1;
                // A team is required and must be 0 or 1, which makes the casts to eTeam below
                // valid. The starting -1 never reaches them.
                if (!teamValue || !JsonFields::ToInt(*teamValue, 0, 1, team)) {
                    entry.Refuse("team", "is not a team (0 Human, 1 Npc); entry dropped");
                    continue;
                }
                // An entry without a weight is still kept, with weight 0.
                float weight = 0;
                entry.Read("weight", weight);
                auto same = std::find_if(stats.chooseTarget.begin(), stats.chooseTarget.end(),
                                         [&](const auto& e) { return e.first == static_cast<eTeam>(team); });
                // Overwriting in place keeps each team unique: (1, 3), (0, 1), (1, 5) becomes (1,
                // 5), (0, 1). A repeat without a weight resets the earlier one to 0.
                if (same != stats.chooseTarget.end()) {
                    entry.Refuse("team", "is listed twice; the later weight is kept");
                    same->second = weight;
                } else {
                    stats.chooseTarget.emplace_back(static_cast<eTeam>(team), weight);
                }
            }
        }
    }
    fields.Read("dodgeRate", stats.dodgeRate);
    fields.Read("powerMultiplier", stats.powerMultiplier);
    fields.Read("thinkInterval", stats.thinkInterval);
    fields.Read("bonusCoin", stats.bonusCoin);
    fields.Read("bonusLife", stats.bonusLife);
    return stats;
}

Json CharacterStats::ToJson() const {
    Json json = Json::object();
    json["speed"] = JsonFields::FloatToJson(speed);
    json["mass"] = JsonFields::FloatToJson(mass);
    json["scaleSize"] = JsonFields::FloatToJson(scaleSize);
    json["detectRadius"] = JsonFields::FloatToJson(detectRadius);
    json["checkFallDistance"] = JsonFields::FloatToJson(checkFallDistance);
    Json targets = Json::array();
    // Written in stored order, so reading the list back gives the same sequence of teams.
    for (const auto& [team, weight] : chooseTarget) {
        Json entry = Json::object();
        entry["team"] = static_cast<int>(team);
        entry["weight"] = JsonFields::FloatToJson(weight);
        targets.push_back(std::move(entry));
    }
    json["chooseTarget"] = std::move(targets);
    json["dodgeRate"] = JsonFields::FloatToJson(dodgeRate);
    json["powerMultiplier"] = JsonFields::FloatToJson(powerMultiplier);
    json["thinkInterval"] = JsonFields::Vector2ToJson(thinkInterval);
    json["bonusCoin"] = JsonFields::FloatToJson(bonusCoin);
    json["bonusLife"] = bonusLife;
    return json;
}

}  // namespace quorble

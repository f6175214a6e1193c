// The JSON form of CharacterStats.
#include "data/CharacterStats.h"

#include "data/RecordJson.h"

namespace quorble {
namespace {

using Field = RecordMember<CharacterStats>;

// Reads the weights as a list of entries keyed by team, with one callback for the key, one for the
// weight and one for the duplicate message.
void ReadTargets(const Field& field, JsonFields& fields, CharacterStats& stats) {
    ReadEntryList(
        fields, field.name, "team", stats.chooseTarget,
        [](JsonFields& entry) -> std::optional<eTeam> {
            // The bounds 0 and 1 mirror eTeam's values; a new side needs a wider range and message
            // here, or its entries are dropped.
            auto team = ReadEntryKey(entry, "team", 0, 1, "is not a team (0 Human, 1 Npc); entry dropped");
            if (!team) return std::nullopt;
            return static_cast<eTeam>(*team);
        },
        [](JsonFields& entry, float& weight) { entry.Read("weight", weight); },
        [](eTeam) { return "is listed twice; the later weight is kept"; });
}

// The counterpart of ReadTargets: it must write the same "team" and "weight" names, or saved
// weights could not be read back.
void WriteTargets(const Field& field, const CharacterStats& stats, Json& object) {
    WriteEntryList(object, field.name, stats.chooseTarget, [](eTeam team, float weight, Json& entry) {
        // Written as a number, since the reader expects 0 or 1 rather than a name.
        entry["team"] = static_cast<int>(team);
        entry["weight"] = JsonFields::FloatToJson(weight);
    });
}

}  // namespace

std::span<const RecordMember<CharacterStats>> CharacterStats::Fields() {
    // A new stat needs a line here to be part of the JSON form. chooseTarget alone is routed
    // through the two functions above.
    static const Field fields[] = {
        QUORBLE_RECORD_FIELD(CharacterStats, speed),
        QUORBLE_RECORD_FIELD(CharacterStats, mass),
        QUORBLE_RECORD_FIELD(CharacterStats, scaleSize),
        QUORBLE_RECORD_FIELD(CharacterStats, detectRadius),
        QUORBLE_RECORD_FIELD(CharacterStats, checkFallDistance),
        QUORBLE_RECORD_FIELD(CharacterStats, chooseTarget).CustomForm(&ReadTargets, &WriteTargets),
        QUORBLE_RECORD_FIELD(CharacterStats, dodgeRate),
        QUORBLE_RECORD_FIELD(CharacterStats, powerMultiplier),
        QUORBLE_RECORD_FIELD(CharacterStats, thinkInterval),
        QUORBLE_RECORD_FIELD(CharacterStats, bonusCoin),
        QUORBLE_RECORD_FIELD(CharacterStats, bonusLife),
    };
    return fields;
}

CharacterStats CharacterStats::FromJson(const Json& json, std::string_view context) {
    return RecordFromJson<CharacterStats>(json, std::string(context));
}

Json CharacterStats::ToJson() const { return RecordToJson(*this); }

}  // namespace quorble

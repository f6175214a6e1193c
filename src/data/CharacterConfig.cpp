// The JSON form of CharacterConfig.
#include "data/CharacterConfig.h"

#include "data/RecordJson.h"

namespace quorble {

// Converts a character's configuration to and from JSON through the shared record helpers, with
// the nested stats as the single entry of its field table.
std::span<const RecordMember<CharacterConfig>> CharacterConfig::Fields() {
    // The span returned below refers to this array, so it must outlast the call.
    static const RecordMember<CharacterConfig> fields[] = {
        QUORBLE_RECORD_FIELD(CharacterConfig, characterStats),
    };
    return fields;
}

CharacterConfig CharacterConfig::FromJson(const Json& json, std::string_view key) {
    return RecordFromJson<CharacterConfig>(json, std::string(key));
}

Json CharacterConfig::ToJson() const { return RecordToJson(*this); }

// Only an object reaches the keyed overload, which has no way to return an error itself.
qb::Result<CharacterConfig> CharacterConfig::FromJson(const Json& json) {
    if (!json.is_object())
        return qb::Error{qb::Format("CharacterConfig: expected an object, found {0}", json.type_name())};
    return FromJson(json, "CharacterConfig");
}

}  // namespace quorble

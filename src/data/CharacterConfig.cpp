// The JSON form of CharacterConfig.
#include "data/CharacterConfig.h"

#include "data/JsonFields.h"

namespace quorble {

CharacterConfig CharacterConfig::FromJson(const Json& json, std::string_view key) {
    CharacterConfig config;
    JsonFields fields(json, std::string(key));
    if (const Json* stats = fields.Member("characterStats"))
        config.characterStats = CharacterStats::FromJson(*stats, qb::Format("{0}.characterStats", key));
    return config;
}

qb::Result<CharacterConfig> CharacterConfig::FromJson(const Json& json) {
    if (!json.is_object())
        return qb::Error{qb::Format("CharacterConfig: expected an object, found {0}", json.type_name())};
    return FromJson(json, "CharacterConfig");
}

}  // namespace quorble

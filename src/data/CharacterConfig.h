// CharacterConfig: a character's configuration, its base stats; the player's and each NPC kind's.
//
// JSON form: {"characterStats": {...}} (CharacterStats' form).
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string_view>

#include "data/CharacterStats.h"
#include "platform/base/Result.h"

namespace quorble {

struct CharacterConfig {
    CharacterStats characterStats;

    static std::span<const RecordMember<CharacterConfig>> Fields();
    // Bad members are logged naming `key` and keep their new-record values.
    static CharacterConfig FromJson(const nlohmann::ordered_json& json, std::string_view key);
    // The asset front's loader: an error when the value is not an object; lines name the table "CharacterConfig".
    static qb::Result<CharacterConfig> FromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json ToJson() const;
};

}  // namespace quorble

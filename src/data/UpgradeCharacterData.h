// UpgradeCharacterData: one character upgrade level: the player's base speed and mass there, and its price.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string_view>

#include "data/GgDataTable.h"

namespace quorble {

struct UpgradeCharacterData {
    int level = 0;        // the key
    float speed = 0;      // replaces the player's configured base speed at this level
    float mass = 0;       // replaces the player's configured base mass at this level
    int cost = 0;         // coins to reach this level
    int diamondCost = 0;  // diamonds to reach this level

    // JSON form: {"level": 2, "speed": 5.2, "mass": 1.1, "cost": 300, "diamondCost": 5}.
    static std::span<const RecordMember<UpgradeCharacterData>> Fields();
    static UpgradeCharacterData FromJson(const nlohmann::ordered_json& json, std::string_view context);
};

}  // namespace quorble

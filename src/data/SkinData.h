// SkinData: one skin of the skin table (its model, shop texts, bonus and prices), with SkinColor.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/CharacterStats.h"
#include "data/GgDataTable.h"
#include "platform/base/Math.h"

namespace quorble {

struct SkinColor {
    std::string colorName;
    qb::Color color{1, 1, 1, 1};

    static std::span<const RecordMember<SkinColor>> Fields();
};

struct SkinData {
    int id = 0;                        // the key
    std::string name;                  // shown by the skin shop
    std::string prefabName;            // asset key of the skin's model template
    CharacterStats bonusStats;         // bonuses the skin adds to its wearer (percentages; lives as a count)
    std::vector<SkinColor> colorList;  // carried in the asset; read by no code
    std::string unlockRequire;         // the coin price when it reads as a positive decimal integer
    std::string unlockDesc;            // shown after the bonus description
    int diamondCost = 0;               // a positive value makes the skin buyable with diamonds

    const std::string& GetUnlockDesc() const { return unlockDesc; }
    // unlockRequire as a decimal integer within int (blanks around it and a leading '+' allowed), or none: the
    // shop's coin price and the advert count an advert skin asks for.
    std::optional<int> UnlockRequireValue() const;

    // JSON form: {"id": 1, "name": "...", "prefabName": "...", "bonusStats": {...},
    //             "colorList": [{"colorName": "pink", "color": {"r":..,"g":..,"b":..,"a":..}}],
    //             "unlockRequire": "500", "unlockDesc": "...", "diamondCost": 0}.
    static std::span<const RecordMember<SkinData>> Fields();
    static SkinData FromJson(const nlohmann::ordered_json& json, std::string_view context);
};

}  // namespace quorble

// CharacterStats: a character's base stat record (also the shape of a skin's bonus and of every skill
// modifier), with eTeam, the two sides a character can be on. This file holds the fields and their JSON form.
//
// JSON form, members in field order (all optional; a missing member keeps the value of a new record):
//   {"speed": 5, "mass": 1, "scaleSize": 1, "detectRadius": 10, "checkFallDistance": 2,
//    "chooseTarget": [{"team": 0, "weight": 1}, {"team": 1, "weight": 3}],
//    "dodgeRate": 30, "powerMultiplier": 1, "thinkInterval": {"x": 0.4, "y": 1.2},
//    "bonusCoin": 0, "bonusLife": 0}
// `chooseTarget` is a dictionary kept in its file order, written as a list of entries; a team listed twice
// keeps its later weight in its first place.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/EnumExtensions.h"
#include "data/RecordFields.h"
#include "platform/base/Math.h"

namespace quorble {

enum class eTeam : std::int32_t { Human = 0, Npc = 1 };
QUORBLE_ENUM_NAME(eTeam, "quorble::eTeam")

struct CharacterStats {
    float speed = 0;                                    // ground speed the mover applies
    float mass = 0;                                     // rigid-body mass; grows on kills
    float scaleSize = 0;                                // uniform scale at set-up
    float detectRadius = 0;                             // NPC perception radius
    float checkFallDistance = 0;                        // NPC look-ahead of its fall test
    std::vector<std::pair<eTeam, float>> chooseTarget;  // weights of the team an NPC targets, in order
    float dodgeRate = 0;                                // percent: the chance of skipping the threat search
    float powerMultiplier = 0;                          // push factor while powered up
    qb::Vector2 thinkInterval{0, 0};                    // (min, max) seconds between NPC decisions
    float bonusCoin = 0;                                // percent added to the match coin reward
    int bonusLife = 0;                                  // eliminations that respawn instead

    static std::span<const RecordMember<CharacterStats>> Fields();
    // Reads the JSON form; bad members are logged (naming `context`) and keep their new-record values.
    static CharacterStats FromJson(const nlohmann::ordered_json& json, std::string_view context);
    nlohmann::ordered_json ToJson() const;
};

}  // namespace quorble

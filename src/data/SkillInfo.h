// SkillInfo: one level of a skill in the skill library, naming the skill configuration of that level.
#pragma once

#include <span>
#include <string>

#include "data/RecordFields.h"

namespace quorble {

struct SkillInfo {
    int level = 0;      // from 1
    std::string skill;  // the name of the skill configuration of that level, resolved by the gameplay side
    // The price the skill shop asks while this entry is the one shown: level 1's buys the skill (unlock) and,
    // once owned at level L, entry L's buys level L + 1. The highest entry's price buys nothing.
    int cost = 0;         // coins
    int diamondCost = 0;  // diamonds

    // JSON form: {"level": 1, "skill": "AccelerationSkill_Lv1", "cost": 1000, "diamondCost": 10}.
    static std::span<const RecordMember<SkillInfo>> Fields();
};

}  // namespace quorble

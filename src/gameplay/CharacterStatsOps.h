// CharacterStatsOps: the operations on the CharacterStats record (copy, sum, difference, stronger-value merge,
// the skin shop's bonus line). The record itself lives in data/CharacterStats.h.
//
//   CharacterStatsOps::CopyTo(from, to)   every number and thinkInterval; to.chooseTarget becomes a new list
//                                         with from's entries in from's order
//   a + b                                 a copy of a whose nine numbers (speed, mass, scaleSize, detectRadius,
//                                         checkFallDistance, dodgeRate, powerMultiplier, bonusCoin, bonusLife)
//                                         are a + b; thinkInterval and chooseTarget are a's
//   a - b                                 the same with a - b clamped below at 0 (floats to [0, largest float],
//                                         bonusLife to 0 or more)
//   CharacterStatsOps::GetMaxChange(self, stats)
//                                         merges stats into self in place for the eight floats (not bonusLife,
//                                         thinkInterval, chooseTarget): when self.x * stats.x <= 0 (either is 0
//                                         or their signs differ) self.x += stats.x; otherwise self.x = stats.x
//                                         when |stats.x| > |self.x|, else unchanged
//   CharacterStatsOps::GetBonusDesc(bonus)
//                                         the skin shop's line: the non-zero fragments of speed, mass, power,
//                                         bonus coin and life, joined by ", "; all zero gives ""
#pragma once

#include <string>

#include "data/CharacterStats.h"

namespace quorble {

class CharacterStatsOps {
public:
    static void CopyTo(const CharacterStats& from, CharacterStats& to);
    static void GetMaxChange(CharacterStats& self, const CharacterStats& stats);
    static std::string GetBonusDesc(const CharacterStats& bonus);
};

CharacterStats operator+(const CharacterStats& a, const CharacterStats& b);
CharacterStats operator-(const CharacterStats& a, const CharacterStats& b);

}  // namespace quorble

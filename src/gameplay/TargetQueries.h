// TargetQueries: the NPCs' target search over the characters of a match: whether a character may be shot at,
// and the nearest one ahead. They only read characters and physics; the match manager forwards to them with
// its character list and its line-of-fire layers.
//
//   TargetQueries::IsAcceptableTarget(eTeam::Human, npc, candidate, 6.0f, blockMask)
//   TargetQueries::FindTargetInRangeWithDir(eTeam::Npc, npc, 20, 8, 0.5f, characters, blockMask)
//
// IsAcceptableTarget: true exactly when the target is not the shooter, is on `targetTeam`, is targetable (not
//   Dead, not Invisible), stands within `range` (straight-line distance of the two positions) and a line cast
//   from the shooter's position to the target's hits nothing on `throwBlockLayer`.
// FindTargetInRangeWithDir: over `candidates` in order, those accepted with `findRange` whose horizontal offset
//   h from the shooter is longer than `minRange` and within `angleRange` degrees of the shooter's facing (the
//   angle is 0 when either length is below 1e-15); the one with the shortest h, the earlier on equal lengths;
//   null when none. Null entries are skipped. Main thread only.
#pragma once

#include <cstdint>
#include <span>

#include "data/CharacterStats.h"

namespace quorble {

class BaseCharacter;

class TargetQueries {
public:
    static bool IsAcceptableTarget(eTeam targetTeam, const BaseCharacter& shooter, const BaseCharacter* target,
                                   float range, std::uint32_t throwBlockLayer);
    static BaseCharacter* FindTargetInRangeWithDir(eTeam targetTeam, const BaseCharacter& shooter, float angleRange,
                                                   float findRange, float minRange,
                                                   std::span<BaseCharacter* const> candidates,
                                                   std::uint32_t throwBlockLayer);
};

}  // namespace quorble

// ArenaRefuge: where a character on a breaking arena should run to. The refuge is the largest region of
// parts that are not breaking (parts joined through their neighbour lists); a character standing on a
// breaking part, or on whole parts cut off from that region (an island whose bridge breaks), runs to the
// nearest part of the refuge along the parts between, crossing breaking parts while they still stand above
// the water.
//
//   ArenaRefuge::Way way = ArenaRefuge::From(arena, map->GetStandingZone(feet));
//   if (way.fleeing) aim at way.next->GetCenter();    the next part on the way (the refuge's part last)
//   ArenaRefuge::RefugeParts(arena)                    the parts a character is safe on
//
// Paths cost 1 per step between whole parts and 10 per step into or out of a breaking part, as the arena's
// path graph weighs them; a breaking part more than SunkDepth below the arena is no way. Equal regions are
// equally good: a character on one of them stays. Pure queries over the arena's current state; main thread.
#pragma once

#include <vector>

#include "gameplay/BattlePlatform.h"
#include "gameplay/BattlePlatformPart.h"

namespace quorble {

class ArenaRefuge {
public:
    static constexpr float SunkDepth = 1.0f;  // metres below the arena at which a sinking part is no way
    static constexpr int BreakingStepCost = 10;

    struct Way {
        bool fleeing = false;                  // the character must leave the ground it stands on
        BattlePlatformPart* next = nullptr;    // the part to head for now (null: no way, or not fleeing)
        BattlePlatformPart* refuge = nullptr;  // the part of the refuge the way ends on
    };

    // Whether any part of the arena has begun to break (before that, nobody flees).
    static bool AnyBreaking(const BattlePlatform& arena);
    // The way for a character standing on `standing` (null: off every part, nothing to do).
    static Way From(const BattlePlatform& arena, const BattlePlatformPart* standing);
    // The size of the region of whole parts that `part` belongs to (0 for a breaking part), and the largest
    // such region of the arena.
    static int RegionSize(const BattlePlatform& arena, const BattlePlatformPart& part);
    static int LargestRegionSize(const BattlePlatform& arena);
    // The parts of the refuge (every largest region), in part order; empty when every part breaks.
    static std::vector<BattlePlatformPart*> RefugeParts(const BattlePlatform& arena);

private:
    // Region id per part index (-1 for breaking or missing parts), and each region's size.
    static void Regions(const BattlePlatform& arena, std::vector<int>& regionOf, std::vector<int>& sizes);
};

}  // namespace quorble

// ArenaRefuge: the whole regions of a breaking arena and the way to the largest one.
#include "gameplay/ArenaRefuge.h"

#include <algorithm>
#include <limits>
#include <queue>
#include <utility>

namespace quorble {

namespace {

// The part's place in the arena's list, when it is the arena's own part there.
int IndexIn(const std::vector<qb::Ref<BattlePlatformPart>>& parts, const BattlePlatformPart* part) {
    // The pointer comparison rejects a part whose Index() is in range but whose slot holds some
    // other part, so an index returned here can be used on every array sized to this list.
    if (!part) return -1;
    const int index = part->Index();
    if (index < 0 || index >= static_cast<int>(parts.size()) || parts[static_cast<std::size_t>(index)].Get() != part)
        return -1;
    return index;
}

}  // namespace

// Flood fill over the neighbour lists. Both outputs are reset first, so callers may pass used
// vectors. With parts 0 and 1 joined, 2 breaking and 3 alone, regionOf becomes {0, 0, -1, 1} and
// sizes {2, 1}.
void ArenaRefuge::Regions(const BattlePlatform& arena, std::vector<int>& regionOf, std::vector<int>& sizes) {
    const auto& parts = arena.BattlefieldParts();
    regionOf.assign(parts.size(), -1);
    sizes.clear();
    std::vector<int> stack;
    for (std::size_t start = 0; start < parts.size(); ++start) {
        const BattlePlatformPart* first = parts[start].Get();
        if (!first || first->IsBreaking() || regionOf[start] >= 0) continue;
        const int region = static_cast<int>(sizes.size());
        sizes.push_back(0);
        // Marked when pushed, not when popped: a part reachable from two neighbours would
        // otherwise go on the stack twice and be counted twice.
        regionOf[start] = region;
        stack.assign(1, static_cast<int>(start));
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            ++sizes[static_cast<std::size_t>(region)];
            // Links are followed outwards only, so the regions rely on neighbour lists being
            // mutual.
            for (const auto& neighbourRef : parts[static_cast<std::size_t>(at)]->ConnectPart()) {
                const BattlePlatformPart* neighbour = neighbourRef.Get();
                const int n = IndexIn(parts, neighbour);
                // The index test must come first: it also covers a null neighbour, which the next
                // test would dereference.
                if (n < 0 || neighbour->IsBreaking() || regionOf[static_cast<std::size_t>(n)] >= 0) continue;
                regionOf[static_cast<std::size_t>(n)] = region;
                stack.push_back(n);
            }
        }
    }
}

bool ArenaRefuge::AnyBreaking(const BattlePlatform& arena) {
    for (const auto& part : arena.BattlefieldParts())
        if (part && part->IsBreaking()) return true;
    return false;
}

int ArenaRefuge::RegionSize(const BattlePlatform& arena, const BattlePlatformPart& part) {
    std::vector<int> regionOf, sizes;
    Regions(arena, regionOf, sizes);
    const int index = IndexIn(arena.BattlefieldParts(), &part);
    // A part that is not in this arena's list also gives 0.
    if (index < 0 || regionOf[static_cast<std::size_t>(index)] < 0) return 0;
    return sizes[static_cast<std::size_t>(regionOf[static_cast<std::size_t>(index)])];
}

int ArenaRefuge::LargestRegionSize(const BattlePlatform& arena) {
    std::vector<int> regionOf, sizes;
    Regions(arena, regionOf, sizes);
    // max_element returns end() for an empty range, which must not be dereferenced.
    return sizes.empty() ? 0 : *std::max_element(sizes.begin(), sizes.end());
}

std::vector<BattlePlatformPart*> ArenaRefuge::RefugeParts(const BattlePlatform& arena) {
    std::vector<int> regionOf, sizes;
    Regions(arena, regionOf, sizes);
    std::vector<BattlePlatformPart*> refuge;
    if (sizes.empty()) return refuge;
    const int largest = *std::max_element(sizes.begin(), sizes.end());
    const auto& parts = arena.BattlefieldParts();
    // Regions tied for largest all contribute: sizes 5, 5 and 2 give ten parts.
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (regionOf[i] >= 0 && sizes[static_cast<std::size_t>(regionOf[i])] >= largest)
            refuge.push_back(parts[i].Get());
    return refuge;
}

ArenaRefuge::Way ArenaRefuge::From(const BattlePlatform& arena, const BattlePlatformPart* standing) {
    Way way;
    const auto& parts = arena.BattlefieldParts();
    const int source = IndexIn(parts, standing);
    if (source < 0) return way;
    std::vector<int> regionOf, sizes;
    Regions(arena, regionOf, sizes);
    if (sizes.empty()) return way;  // everything breaks: no better ground anywhere
    const int largest = *std::max_element(sizes.begin(), sizes.end());
    // -1 when the source itself is breaking; such a character flees whatever the size of the
    // regions around it.
    const int here = regionOf[static_cast<std::size_t>(source)];
    if (here >= 0 && sizes[static_cast<std::size_t>(here)] >= largest) return way;  // already on the refuge
    // Set before the search, so a failed search returns fleeing with a null next; callers must
    // test both.
    way.fleeing = true;

    // Cheapest way to any part of a largest region (Dijkstra over the neighbour lists).
    const float arenaHeight = arena.transform().Position().y;
    // With the arena at height 0, a breaking part whose centre is at -1 can still be crossed, one
    // at -1.2 cannot. The part stood on is never tested.
    auto passable = [&](const BattlePlatformPart& part) {
        return !part.IsBreaking() || part.GetCenter().y >= arenaHeight - SunkDepth;
    };
    const int unreached = std::numeric_limits<int>::max();
    std::vector<int> cost(parts.size(), unreached), parent(parts.size(), -1);
    using Entry = std::pair<int, int>;  // (cost, index), cheapest first, then lowest index
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    cost[static_cast<std::size_t>(source)] = 0;
    open.emplace(0, source);
    int goal = -1;
    while (!open.empty()) {
        const auto [c, at] = open.top();
        open.pop();
        // The queue cannot lower a cost in place, so a cheaper route adds a second entry; the
        // outdated one is dropped here.
        if (c > cost[static_cast<std::size_t>(at)]) continue;
        const int region = regionOf[static_cast<std::size_t>(at)];
        // Tested on popping, when the cost is final; stopping at first sight of a refuge part
        // could accept a dearer way.
        if (region >= 0 && sizes[static_cast<std::size_t>(region)] >= largest) {
            goal = at;
            break;
        }
        const BattlePlatformPart& from = *parts[static_cast<std::size_t>(at)];
        for (const auto& neighbourRef : from.ConnectPart()) {
            const BattlePlatformPart* neighbour = neighbourRef.Get();
            const int n = IndexIn(parts, neighbour);
            if (n < 0 || !passable(*neighbour)) continue;
            // Crossing one breaking part between two whole ones costs 10 + 10 = 20, so a detour of
            // up to 19 whole steps wins.
            const int step = (from.IsBreaking() || neighbour->IsBreaking()) ? BreakingStepCost : 1;
            if (c + step < cost[static_cast<std::size_t>(n)]) {
                cost[static_cast<std::size_t>(n)] = c + step;
                parent[static_cast<std::size_t>(n)] = at;
                open.emplace(c + step, n);
            }
        }
    }
    if (goal < 0) return way;  // cut off for good: the caller keeps its own fallback
    way.refuge = parts[static_cast<std::size_t>(goal)].Get();
    // Walks back from the goal to the first step. With source 4 and parents 7 to 5 to 4, next
    // moves from 7 to 5 and stops. A goal beside the source is its own next.
    int next = goal;
    while (parent[static_cast<std::size_t>(next)] >= 0 && parent[static_cast<std::size_t>(next)] != source)
        next = parent[static_cast<std::size_t>(next)];
    way.next = parts[static_cast<std::size_t>(next)].Get();
    return way;
}

}  // namespace quorble

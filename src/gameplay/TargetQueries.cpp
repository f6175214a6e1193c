// TargetQueries: the NPCs' target test and nearest-target search.
#include "gameplay/TargetQueries.h"

#include <algorithm>
#include <cmath>

#include "gameplay/BaseCharacter.h"
#include "gameplay/StatSystem.h"
#include "platform/physics/Physics.h"

namespace quorble {

// Decides whether a shooter may aim at a character, and picks the nearest acceptable one in a cone
// ahead. The search puts each candidate through the acceptance test first, then applies its own
// horizontal distance and angle limits. Nothing is kept between calls.
bool TargetQueries::IsAcceptableTarget(eTeam targetTeam, const BaseCharacter& shooter, const BaseCharacter* target,
                                       float range, std::uint32_t throwBlockLayer) {
    if (!target || target == &shooter) return false;
    const StatSystem* stats = target->GetStatSystem();
    if (!stats || stats->GetTeam() != targetTeam || !target->IsTargetable()) return false;
    const qb::Vector3 from = shooter.transform().Position();
    const qb::Vector3 to = target->transform().Position();
    if (glm::distance(from, to) > range) return false;
    // An empty mask means that nothing blocks, so the cast is skipped. The cast comes last, after
    // the cheaper tests.
    if (throwBlockLayer == 0) return true;
    return !qb::Physics::Linecast(from, to, {.layerMask = throwBlockLayer}).has_value();
}

BaseCharacter* TargetQueries::FindTargetInRangeWithDir(eTeam targetTeam, const BaseCharacter& shooter, float angleRange,
                                                       float findRange, float minRange,
                                                       std::span<BaseCharacter* const> candidates,
                                                       std::uint32_t throwBlockLayer) {
    const qb::Vector3 origin = shooter.transform().Position();
    const qb::Vector3 forward = shooter.transform().Forward();
    BaseCharacter* best = nullptr;
    float bestLength = 0;
    for (BaseCharacter* candidate : candidates) {
        if (!IsAcceptableTarget(targetTeam, shooter, candidate, findRange, throwBlockLayer)) continue;
        qb::Vector3 h = candidate->transform().Position() - origin;
        // From here on height is ignored, unlike in the range test: an offset of (3, 4, 0) counts
        // as 5 there and as 3 here.
        h.y = 0;
        const float length = glm::length(h);
        if (length <= minRange) continue;
        const float lengths = length * glm::length(forward);
        float angle = 0;
        // Rounding can push the cosine just past 1, where acos gives NaN, and a NaN angle would
        // pass the test below.
        if (lengths >= 1e-15f) angle = glm::degrees(std::acos(std::clamp(glm::dot(h, forward) / lengths, -1.0f, 1.0f)));
        // The limit applies to either side: 20 accepts a cone 40 degrees wide.
        if (angle > angleRange) continue;
        // Strictly shorter: on equal lengths the earlier candidate stays.
        if (!best || length < bestLength) {
            best = candidate;
            bestLength = length;
        }
    }
    return best;
}

}  // namespace quorble

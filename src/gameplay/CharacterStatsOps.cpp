// The operations on CharacterStats: copy, sum, clamped difference, stronger-value merge and the bonus line.
#include "gameplay/CharacterStatsOps.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/base/Format.h"

namespace quorble {

namespace {

// The eight float stats that sums, differences and merges walk, in declaration order.
constexpr float CharacterStats::*kFloats[] = {
    &CharacterStats::speed,
    &CharacterStats::mass,
    &CharacterStats::scaleSize,
    &CharacterStats::detectRadius,
    &CharacterStats::checkFallDistance,
    &CharacterStats::dodgeRate,
    &CharacterStats::powerMultiplier,
    &CharacterStats::bonusCoin,
};

}  // namespace

// Floats are copied through kFloats, so a float stat missing from that table is skipped here and
// in the sum, difference and merge as well. The list is built as a separate vector, so later edits
// to one record's targets do not reach the other.
void CharacterStatsOps::CopyTo(const CharacterStats& from, CharacterStats& to) {
    for (auto field : kFloats) to.*field = from.*field;
    to.bonusLife = from.bonusLife;
    to.thinkInterval = from.thinkInterval;
    to.chooseTarget = std::vector<std::pair<eTeam, float>>(from.chooseTarget.begin(), from.chooseTarget.end());
}

// Starting from a copy of a is what carries over its thinkInterval and chooseTarget; those of b
// are ignored, so swapping the operands can change the result.
CharacterStats operator+(const CharacterStats& a, const CharacterStats& b) {
    CharacterStats result;
    CharacterStatsOps::CopyTo(a, result);
    for (auto field : kFloats) result.*field = a.*field + b.*field;
    result.bonusLife = a.bonusLife + b.bonusLife;
    return result;
}

CharacterStats operator-(const CharacterStats& a, const CharacterStats& b) {
    CharacterStats result;
    CharacterStatsOps::CopyTo(a, result);
    // Subtraction does not undo a sum once it hits the floor: 3 - 5 gives 0, and adding 5 again
    // gives 5, not 3.
    for (auto field : kFloats) result.*field = std::clamp(a.*field - b.*field, 0.0f, std::numeric_limits<float>::max());
    result.bonusLife = std::max(a.bonusLife - b.bonusLife, 0);
    return result;
}

void CharacterStatsOps::GetMaxChange(CharacterStats& self, const CharacterStats& stats) {
    for (auto field : kFloats) {
        float& mine = self.*field;
        float theirs = stats.*field;
        // 10 with -4 adds up to 6, 10 with 4 stays 10, 10 with 15 becomes 15, and -3 with -5
        // becomes -5. The order of merges matters: 10 merged with 15, then -4, ends at 11, but
        // with -4 first it ends at 15.
        if (mine * theirs <= 0)
            mine += theirs;
        else if (std::fabs(theirs) > std::fabs(mine))
            mine = theirs;
    }
}

std::string CharacterStatsOps::GetBonusDesc(const CharacterStats& bonus) {
    std::string text;
    // The separator goes in only when text already holds a fragment, so skipped stats leave no
    // stray comma.
    auto add = [&text](std::string fragment) {
        if (!text.empty()) text += ", ";
        text += fragment;
    };
    if (bonus.speed != 0) add(qb::Format("+<color=green>{0}%</color> speed", bonus.speed));
    if (bonus.mass != 0) add(qb::Format("+<color=#412300>{0}%</color> mass", bonus.mass));
    if (bonus.powerMultiplier != 0) add(qb::Format("+<color=#ff7900>{0}%</color> power", bonus.powerMultiplier));
    if (bonus.bonusCoin != 0) add(qb::Format("+<color=yellow>{0}%</color> bonus coin", bonus.bonusCoin));
    if (bonus.bonusLife != 0) add(qb::Format("+<color=red>{0}</color> life", bonus.bonusLife));
    return text;
}

}  // namespace quorble

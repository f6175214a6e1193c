// RankData: one rank tier: its name and icon, the experience from which it applies and the rewards of each
// finishing place; with eRank, the twelve tiers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/EnumExtensions.h"
#include "core/UtilitiesParse.h"
#include "data/GgDataTable.h"

namespace quorble {

enum class eRank : std::int32_t {
    Bronze = 0,
    Bronze1 = 1,
    Bronze2 = 2,
    Silver = 3,
    Silver1 = 4,
    Silver2 = 5,
    Gold = 6,
    Gold1 = 7,
    Gold2 = 8,
    Diamond = 9,
    Diamond1 = 10,
    Diamond2 = 11,
};
QUORBLE_ENUM_NAME(eRank, "quorble::eRank")
// The member names, for the table import (a sheet names ranks as written here).
inline constexpr EnumMember eRankMembers[] = {
    {"Bronze", 0}, {"Bronze1", 1}, {"Bronze2", 2}, {"Silver", 3},  {"Silver1", 4},   {"Silver2", 5},
    {"Gold", 6},   {"Gold1", 7},   {"Gold2", 8},   {"Diamond", 9}, {"Diamond1", 10}, {"Diamond2", 11},
};
constexpr std::span<const EnumMember> EnumMembersOf(eRank) { return eRankMembers; }

// The lowest and highest tier.
inline constexpr eRank FirstRank = eRank::Bronze;
inline constexpr eRank LastRank = eRank::Diamond2;
static_assert(std::size(eRankMembers) == static_cast<std::size_t>(LastRank) + 1, "a name for every tier");

struct RankData {
    eRank rank = eRank::Bronze;     // the key
    std::string rankName;           // shown for the rank
    std::string iconName;           // sprite name in the rank icon atlas
    int point = 0;                  // the experience total from which this rank applies
    std::vector<int> scoreRewards;  // experience for finishing place 1, 2, ... at index place - 1
    std::vector<int> coinRewards;   // coins for finishing place 1, 2, ... at index place - 1

    // JSON form: {"rank": 0, "rankName": "Bronze I", "iconName": "...", "point": 0,
    //             "scoreRewards": [...], "coinRewards": [...]}.
    static std::span<const RecordMember<RankData>> Fields();
    static RankData FromJson(const nlohmann::ordered_json& json, std::string_view context);
};

}  // namespace quorble

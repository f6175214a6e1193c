// MatchData: one NPC kind of the line-up table: its character configuration and how many join per rank.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "data/RankData.h"

namespace quorble {

struct MatchData {
    struct JoinableRank {
        eRank rank = eRank::Bronze;  // the player's rank this line applies to
        int count = 0;               // how many NPCs of this kind join at that rank

        static std::span<const RecordMember<JoinableRank>> Fields();
    };

    std::string characterConfigKey;  // asset key of this kind's CharacterConfig
    std::vector<JoinableRank> participations;

    // JSON form: {"characterConfigKey": "...", "participations": [{"rank": 0, "count": 3}, ...]}.
    static std::span<const RecordMember<MatchData>> Fields();
};

}  // namespace quorble

// The game's plain rules: places, rewards, line-up and skins, interstitial pacing, the daily-login badge.
#include "flow/GameRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace quorble::GameRules {

int PlayerPlace(std::optional<int> boardIndex, int totalPlayer) {
    // Board indexes run from last to first: with 4 players, index 3 gives place 1 and index 0
    // gives place 4. An index of 4 or more would give 0 or less, so the clamp below is needed.
    const int place = boardIndex ? totalPlayer - *boardIndex : totalPlayer;
    return std::max(place, 1);
}

std::optional<int> RowReward(const std::vector<int>& rewards, int place) {
    // Tested before the cast, since place - 1 would wrap to a huge unsigned slot for place 0.
    if (place < 1) return std::nullopt;
    const std::size_t slot = static_cast<std::size_t>(place - 1);
    if (slot >= rewards.size()) return std::nullopt;
    return rewards[slot];
}

int CoinReward(float bonusCoin, int rowReward) {
    // 32-bit float throughout, as the reward was always computed.
    const float factor = bonusCoin / 100.0f + 1.0f;
    const float reward = factor * static_cast<float>(rowReward);
    // The fraction is dropped, not rounded: a bonus of 25 on 50 coins gives 1.25 × 50 = 62.5, so
    // 62.
    return static_cast<int>(std::floor(reward));
}

int LineUpCopies(const MatchData& row, eRank rank) {
    int copies = 0;
    // A rank may be listed more than once: counts of 2, 0 and 3 give 5.
    for (const MatchData::JoinableRank& entry : row.participations)
        if (entry.rank == rank && entry.count >= 1) copies += entry.count;
    return copies;
}

EnemySkinChoice ChooseEnemySkins(const SkinConfig& table, int listCount, qb::RandomGenerator& random) {
    EnemySkinChoice choice;
    if (listCount <= 0) return choice;
    const std::vector<SkinData>& rows = table.records;
    if (rows.empty()) {
        choice.tableEmpty = true;
        choice.skins.assign(static_cast<std::size_t>(listCount), nullptr);
        return choice;
    }
    const SkinData* mustHave = nullptr;
    for (const SkinData& row : rows) {
        if (row.id == table.MustHaveSkinID) {
            mustHave = &row;
            break;
        }
    }
    bool hasOther = false;
    // Decides whether the redraw loop further down can end, so it must be known before the first
    // pick.
    for (const SkinData& row : rows) hasOther = hasOther || row.id != table.MustHaveSkinID;
    choice.mustHaveMissing = !mustHave;
    choice.onlyMustHave = !hasOther;

    std::vector<const SkinData*>& skins = choice.skins;
    int copies = 0;
    if (mustHave) {
        skins.push_back(mustHave);
        // The opening entry counts towards MustHaveSkinRange.y, so a y of 1 allows no repeat while
        // other skins exist.
        copies = 1;
    }
    const int rowCount = static_cast<int>(rows.size());
    while (static_cast<int>(skins.size()) < listCount) {
        const bool firstDrawOfMissingRow = !mustHave && skins.empty();
        // Without a must-have row the later draws decide nothing but still advance the generator;
        // skipping them would change which rows it picks next.
        const float draw = firstDrawOfMissingRow ? 1.0f : random.Value();
        if (mustHave &&
            (!hasOther || (copies<table.MustHaveSkinRange.y&& static_cast<float>(table.MustHaveSpawnRate)> draw))) {
            skins.push_back(mustHave);
            ++copies;
            continue;
        }
        // Another skin, drawn over the whole table until it is not the must-have one (hasOther: it ends).
        const SkinData* other = nullptr;
        while (!other) {
            const SkinData& row = rows[static_cast<std::size_t>(random.Range(0, rowCount))];
            if (row.id != table.MustHaveSkinID) other = &row;
        }
        skins.push_back(other);
    }
    return choice;
}

InterstitialCheck CheckInterstitial(const AdsConfig& schedule, int playCount) {
    const std::vector<int>& levels = schedule.LevelHasAds();
    // A listed count is due at once, before the interval is looked at, so an unusable interval
    // goes unreported here.
    if (std::find(levels.begin(), levels.end(), playCount) != levels.end()) return {.due = true};
    const int start = schedule.LevelIntervalStart();
    const int interval = schedule.AdsLevelInterval();
    if (playCount <= start) return {};
    if (interval <= 0) return {.intervalUnusable = true};
    // With start 5 and interval 3, counts 8 and 11 are due, while 5 already returned above.
    return {.due = (playCount - start) % interval == 0};
}

bool DailyLoginBadge(long long claimedRewards, long long loginDays, long long rewardCount) {
    // With 7 rewards, 3 claimed and 5 days logged in turns it on; 7 claimed keeps it off however
    // many days follow.
    return claimedRewards < loginDays && claimedRewards < rewardCount;
}

std::optional<int> ParseDecimal(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Trailing characters ("12a"), a leading space or plus sign, and values too large for int all
    // give none; a minus sign is accepted.
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

}  // namespace quorble::GameRules

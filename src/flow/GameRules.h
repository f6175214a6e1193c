// GameRules: the rules the game's managers apply that are plain functions of their inputs (a match's place and
// rewards, the NPC line-up and skins, the interstitial pacing, the daily-login badge and reward value); they
// read nothing else and log nothing, so the managers report what they find and tests check them by table.
//
//   const int coins = GameRules::CoinReward(stats.BonusCoin(), row.coinRewards[place - 1]);
//   if (GameRules::CheckInterstitial(schedule, save.PlayCount()).due) ...
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/AdsConfig.h"
#include "data/MatchData.h"
#include "data/SkinConfig.h"
#include "data/SkinData.h"
#include "platform/random/Random.h"

namespace quorble::GameRules {

// --- A match's place and rewards ---

// The player's final place (1 = the winner): totalPlayer − the index of its leader-board entry (the board holds
// last place first), the last place without one (nullopt); never below 1.
int PlayerPlace(std::optional<int> boardIndex, int totalPlayer);
// A rank row's reward for a place (`rewards` is indexed place - 1), or none when the row has no entry for it.
std::optional<int> RowReward(const std::vector<int>& rewards, int place);
// The coin reward of a place: floor((bonusCoin / 100 + 1) × rowReward), in 32-bit float throughout.
int CoinReward(float bonusCoin, int rowReward);

// --- The line-up ---

// How many NPCs of a line-up row join at `rank`: the sum of its entries for that rank (counts below 1 add none).
int LineUpCopies(const MatchData& row, eRank rank);

// The NPCs' skins for `listCount` characters, and what was wrong with the table (the caller names it).
struct EnemySkinChoice {
    std::vector<const SkinData*> skins;  // pointers into the table; `listCount` entries (none when it is <= 0)
    bool tableEmpty = false;             // no rows: every entry is null and nothing is drawn
    bool mustHaveMissing = false;        // no must-have row: other skins stand in
    bool onlyMustHave = false;           // only the must-have row: it is repeated
};
// The must-have skin first, then per further entry a draw of `random.Value()`: below MustHaveSpawnRate (compared
// as it is, not as a percentage) and while fewer than MustHaveSkinRange.y copies are in, the must-have skin
// again, else other rows drawn with `random.Range` until one is not the must-have skin. Without a must-have row
// the first entry is another skin without a draw. Always ends, always `listCount` entries.
EnemySkinChoice ChooseEnemySkins(const SkinConfig& table, int listCount, qb::RandomGenerator& random);

// --- Between matches ---

// Whether an interstitial is due after a match, `playCount` being the lifetime count of finished matches (this
// one included): when LevelHasAds lists it, or when playCount > LevelIntervalStart and (playCount −
// LevelIntervalStart) is a multiple of AdsLevelInterval. An AdsLevelInterval of 0 or less turns the interval
// rule off (intervalUnusable tells the caller when the rule was reached) instead of dividing by it.
struct InterstitialCheck {
    bool due = false;
    bool intervalUnusable = false;
};
InterstitialCheck CheckInterstitial(const AdsConfig& schedule, int playCount);

// Whether the main menu's daily-login badge is on: a day logged in is still unclaimed and a reward is left.
bool DailyLoginBadge(long long claimedRewards, long long loginDays, long long rewardCount);
// A daily reward's value: a decimal integer that fills the whole text, or none.
std::optional<int> ParseDecimal(const std::string& text);

}  // namespace quorble::GameRules

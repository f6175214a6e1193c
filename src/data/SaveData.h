// SaveData: the player's progress record, with its entries SkinSaveData and SkillSaveData, and its JSON text.
//
// The JSON text (the save file's entry, the services user's game data and the record itself) is one object
// whose members are the fields below in declaration order, named as the fields: ints, the 64-bit time and
// floats as numbers (floats in the shortest form that reads back to the same float), `rank` as its integer
// value, bools as true/false, texts as strings, lists as arrays, the entries as objects with their fields in
// order; compact, without white space.
//   ToJsonText()          that text
//   FromJsonText(text)    reads members in any order; missing members keep the values of a new record,
//                         members of the wrong kind too (each logged as a warning); an error only when the
//                         text is not JSON (or nests deeper than qb::MaxJsonDepth) or not an object
//   FromJsonText(text, refused)   the same, counting the refused members (wrong kind, out of range, not
//                         finite; list elements dropped) in `refused`: a record with any is a damaged one
#pragma once

#include <climits>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "data/ISaveData.h"
#include "data/RankData.h"
#include "platform/base/Result.h"

namespace quorble {

struct SkinSaveData {
    int id = 0;             // skin id
    std::string colorName;  // every entry the game creates has "pink"
    bool isUnlocked = false;
    int watchAdsCount = 0;  // adverts watched toward the skin

    SkinSaveData() = default;
    SkinSaveData(int id, std::string colorName, bool isUnlocked, int watchAdsCount)
        : id(id), colorName(std::move(colorName)), isUnlocked(isUnlocked), watchAdsCount(watchAdsCount) {}
    friend bool operator==(const SkinSaveData&, const SkinSaveData&) = default;
};

struct SkillSaveData {
    std::string id;  // skill id as in the skill library
    int level = 0;   // 0 = not owned

    SkillSaveData() = default;
    SkillSaveData(std::string id, int level) : id(std::move(id)), level(level) {}
    friend bool operator==(const SkillSaveData&, const SkillSaveData&) = default;
};

struct SaveData : SaveRecord {
    static constexpr std::string_view CURRENT_SAVE_VERSION = "Version_0";

    // The values of a new record; `lastLoginTime` is the time it was made.
    std::string currentVersion{CURRENT_SAVE_VERSION};
    std::int64_t lastLoginTime = NowMilliseconds();
    int dailyLoginCount = 1;
    std::vector<int> claimedDailyRewards;
    int coin = 0;
    eRank rank = eRank::Bronze;
    int exp = 0;
    int upgradeLevel = 1;
    int reviveCount = 0;
    int playCount = 0;
    int winCount = 0;
    int highestRank = INT_MAX;  // best finishing place, 1 is best; the largest int: no place yet
    int totalKill = 0;
    int maxKillInOneGame = 0;
    float maxQuorbleSize = 0;
    float totalBlowDistance = 0;
    float maxBlowDistance = 0;
    float totalMoveDistance = 0;
    std::string ingameName;
    int skinId = 1;
    std::vector<SkinSaveData> ownedAvatarIdArray{SkinSaveData(1, "pink", true, 0)};
    std::vector<SkinSaveData> newOwnedAvatarIdArray;
    SkillSaveData selectedSkill{"", 0};
    std::vector<SkillSaveData> ownedSkillArray;
    bool soundOn = true;
    bool musicOn = true;
    bool vibrationOn = true;
    bool isRemoveAds = false;

    std::string ToJsonText() const override;
    nlohmann::ordered_json ToJson() const;
    static qb::Result<SaveData> FromJsonText(std::string_view text);
    static qb::Result<SaveData> FromJsonText(std::string_view text, int& refused);
    // Reads a parsed object; `context` names it in warnings; `refused` (when given) counts as above.
    static SaveData FromJson(const nlohmann::ordered_json& json, std::string_view context);
    static SaveData FromJson(const nlohmann::ordered_json& json, std::string_view context, int& refused);

    friend bool operator==(const SaveData&, const SaveData&) = default;

private:
    static std::int64_t NowMilliseconds();
};

}  // namespace quorble

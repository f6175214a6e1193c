// The progress record's JSON text, written in field order and read tolerantly.
#include "data/SaveData.h"

#include "core/Utilities.h"
#include "data/JsonFields.h"

namespace quorble {
namespace {

// Keys appear in the order they are assigned, and SkinFromJson looks them up by the same names, so
// a key renamed here alone reads back as its default. The starting skin becomes
// {"id":1,"colorName":"pink","isUnlocked":true,"watchAdsCount":0}.
Json SkinToJson(const SkinSaveData& skin) {
    Json json = Json::object();
    json["id"] = skin.id;
    json["colorName"] = skin.colorName;
    json["isUnlocked"] = skin.isUnlocked;
    json["watchAdsCount"] = skin.watchAdsCount;
    return json;
}

// A record with no skill chosen still writes the object, as {"id":"","level":0}.
Json SkillToJson(const SkillSaveData& skill) {
    Json json = Json::object();
    json["id"] = skill.id;
    json["level"] = skill.level;
    return json;
}

// Expects an object; ReadList checks that first. A refused field keeps its default and the skin is
// still returned, so an entry with two bad fields raises `refused` by 2 and stays in the list. The
// count is added to, never reset, so one counter can serve many entries.
SkinSaveData SkinFromJson(const Json& json, const std::string& context, int& refused) {
    SkinSaveData skin;
    JsonFields fields(json, context);
    fields.Read("id", skin.id);
    fields.Read("colorName", skin.colorName);
    fields.Read("isUnlocked", skin.isUnlocked);
    fields.Read("watchAdsCount", skin.watchAdsCount);
    refused += fields.Problems();
    return skin;
}

// Same contract as SkinFromJson: the entry is returned even with refused fields, which then hold
// "" or 0.
SkillSaveData SkillFromJson(const Json& json, const std::string& context, int& refused) {
    SkillSaveData skill;
    JsonFields fields(json, context);
    fields.Read("id", skill.id);
    fields.Read("level", skill.level);
    refused += fields.Problems();
    return skill;
}

// `refused` gathers the entries' own refusals; the list's are counted on `fields`.
template <typename T, typename ReadOne>
void ReadList(JsonFields& fields, std::string_view name, std::vector<T>& list, int& refused, ReadOne readOne) {
    // An absent list leaves the caller's default standing, so a record without
    // "ownedAvatarIdArray" keeps the pink starting skin, while an explicit [] replaces it with an
    // empty list.
    const Json* member = fields.Member(name);
    if (!member) return;
    if (!member->is_array()) {
        fields.Refuse(name, qb::Format("is not a list but {0}", member->type_name()));
        return;
    }
    // Elements gather in a fresh vector that replaces the old one whole, so the defaults of a new
    // record never mix with the entries read.
    std::vector<T> values;
    values.reserve(member->size());
    // Indexes in the messages are places in the file, not in the result: [{..}, 5, {..}] gives two
    // entries, refuses element 1, and the last one is still named [2].
    for (std::size_t i = 0; i < member->size(); ++i) {
        if (!(*member)[i].is_object()) {
            fields.Refuse(qb::Format("{0}[{1}]", name, i), "is not an object; element dropped");
            continue;
        }
        values.push_back(readOne((*member)[i], qb::Format("{0}.{1}[{2}]", fields.Context(), name, i), refused));
    }
    list = std::move(values);
}

}  // namespace

// Runs for every SaveData that is constructed, so two new records made at different moments can
// compare unequal through `lastLoginTime` alone.
std::int64_t SaveData::NowMilliseconds() { return Utilities::GetUnixTimestamp(); }

// A field takes part in saving only if it has a line here and a matching one in FromJson. The
// order of these assignments is the order of the text.
Json SaveData::ToJson() const {
    Json json = Json::object();
    json["currentVersion"] = currentVersion;
    json["lastLoginTime"] = lastLoginTime;
    json["dailyLoginCount"] = dailyLoginCount;
    json["claimedDailyRewards"] = claimedDailyRewards;
    json["coin"] = coin;
    // Stored as a plain integer; FromJson accepts it back only between FirstRank and LastRank.
    json["rank"] = static_cast<int>(rank);
    json["exp"] = exp;
    json["upgradeLevel"] = upgradeLevel;
    json["reviveCount"] = reviveCount;
    json["playCount"] = playCount;
    json["winCount"] = winCount;
    json["highestRank"] = highestRank;
    json["totalKill"] = totalKill;
    json["maxKillInOneGame"] = maxKillInOneGame;
    // Assigning a float directly would widen it to double and print 0.1f as 0.10000000149011612;
    // FloatToJson keeps the short form.
    json["maxQuorbleSize"] = JsonFields::FloatToJson(maxQuorbleSize);
    json["totalBlowDistance"] = JsonFields::FloatToJson(totalBlowDistance);
    json["maxBlowDistance"] = JsonFields::FloatToJson(maxBlowDistance);
    json["totalMoveDistance"] = JsonFields::FloatToJson(totalMoveDistance);
    json["ingameName"] = ingameName;
    json["skinId"] = skinId;
    Json owned = Json::array();
    for (const SkinSaveData& skin : ownedAvatarIdArray) owned.push_back(SkinToJson(skin));
    json["ownedAvatarIdArray"] = std::move(owned);
    Json newOwned = Json::array();
    for (const SkinSaveData& skin : newOwnedAvatarIdArray) newOwned.push_back(SkinToJson(skin));
    json["newOwnedAvatarIdArray"] = std::move(newOwned);
    json["selectedSkill"] = SkillToJson(selectedSkill);
    Json skills = Json::array();
    for (const SkillSaveData& skill : ownedSkillArray) skills.push_back(SkillToJson(skill));
    json["ownedSkillArray"] = std::move(skills);
    json["soundOn"] = soundOn;
    json["musicOn"] = musicOn;
    json["vibrationOn"] = vibrationOn;
    json["isRemoveAds"] = isRemoveAds;
    return json;
}

std::string SaveData::ToJsonText() const { return JsonFields::Dump(ToJson()); }

SaveData SaveData::FromJson(const Json& json, std::string_view context) {
    int refused = 0;
    return FromJson(json, context, refused);
}

// Adds to `refused` without clearing it, so the caller sets the starting value.
SaveData SaveData::FromJson(const Json& json, std::string_view context, int& refused) {
    SaveData data;
    // Nested entries have their own JsonFields, whose refusals `fields` does not see. With a bad
    // "coin", one dropped skill element and one skin with a bad id, `fields` counts 2, `inner`
    // counts 1, and `refused` grows by 3.
    int inner = 0;
    JsonFields fields(json, std::string(context));
    fields.Read("currentVersion", data.currentVersion);
    fields.Read("lastLoginTime", data.lastLoginTime);
    fields.Read("dailyLoginCount", data.dailyLoginCount);
    fields.Read("claimedDailyRewards", data.claimedDailyRewards);
    fields.Read("coin", data.coin);
    fields.ReadEnum("rank", data.rank, static_cast<int>(FirstRank), static_cast<int>(LastRank));
    fields.Read("exp", data.exp);
    fields.Read("upgradeLevel", data.upgradeLevel);
    fields.Read("reviveCount", data.reviveCount);
    fields.Read("playCount", data.playCount);
    fields.Read("winCount", data.winCount);
    fields.Read("highestRank", data.highestRank);
    fields.Read("totalKill", data.totalKill);
    fields.Read("maxKillInOneGame", data.maxKillInOneGame);
    fields.Read("maxQuorbleSize", data.maxQuorbleSize);
    fields.Read("totalBlowDistance", data.totalBlowDistance);
    fields.Read("maxBlowDistance", data.maxBlowDistance);
    fields.Read("totalMoveDistance", data.totalMoveDistance);
    fields.Read("ingameName", data.ingameName);
    fields.Read("skinId", data.skinId);
    ReadList(fields, "ownedAvatarIdArray", data.ownedAvatarIdArray, inner, &SkinFromJson);
    ReadList(fields, "newOwnedAvatarIdArray", data.newOwnedAvatarIdArray, inner, &SkinFromJson);
    // An absent skill is no refusal and keeps the empty default; a member of another kind is
    // refused and keeps it too.
    if (const Json* selected = fields.Member("selectedSkill")) {
        if (selected->is_object())
            data.selectedSkill = SkillFromJson(*selected, qb::Format("{0}.selectedSkill", context), inner);
        else
            fields.Refuse("selectedSkill", "is not an object");
    }
    ReadList(fields, "ownedSkillArray", data.ownedSkillArray, inner, &SkillFromJson);
    fields.Read("soundOn", data.soundOn);
    fields.Read("musicOn", data.musicOn);
    fields.Read("vibrationOn", data.vibrationOn);
    fields.Read("isRemoveAds", data.isRemoveAds);
    refused += fields.Problems() + inner;
    return data;
}

qb::Result<SaveData> SaveData::FromJsonText(std::string_view text) {
    int refused = 0;
    return FromJsonText(text, refused);
}

// Only a text that fails to parse or is not an object gives an error, and `refused` is then left
// untouched. Damaged members still give a record, so a caller that cares must look at the count as
// well as the result.
qb::Result<SaveData> SaveData::FromJsonText(std::string_view text, int& refused) {
    qb::Result<Json> parsed = JsonFields::Parse(text);
    if (!parsed) return qb::Error{parsed.ErrorMessage()};
    if (!parsed.Value().is_object())
        return qb::Error{qb::Format("the record is {0}, not an object", parsed.Value().type_name())};
    return FromJson(parsed.Value(), "progress record", refused);
}

}  // namespace quorble

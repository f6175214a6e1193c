// The progress record's manager: its operations, its load from the services user or the save file, and its
// hand-over to the services user.
#include "data/GameSave.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <exception>

#include "core/EventDispatcherExtension.h"
#include "core/Utilities.h"
#include "data/DataTableManager.h"
#include "data/SaveGameManager.h"
#include "platform/log/Log.h"
#include "platform/storage/KeptAside.h"
#include "platform/storage/Preferences.h"
#include "services/KorvexSupport.h"
#include "services/KorvexUser.h"

namespace quorble {
namespace {

// Keeps the player's progress record in saveData, with setters that store a value and then call
// Changed(). SetData loads the record: it weighs the services user's game data against the save
// file's text, keeps the better one and starts listening to the user. SaveToServer goes the other
// way and hands the record over as JSON text. Diamonds belong to the services user, and the badge
// marks and rating prompt live in the preferences, so neither is part of the record. Additions to
// saved integers stop at the limits of int instead of wrapping: INT_MAX plus 1 stays INT_MAX.
int AddWithinInt(int a, long long b) {
    long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

}  // namespace

// --- Name, rank and experience ---

void GameSave::SetIngameName(std::string_view name) {
    saveData.ingameName = name;
    Changed();
}

const RankData* GameSave::AddExp(int n) {
    // A loss larger than the balance stops at zero: 30 with n = -50 gives 0, not -20.
    saveData.exp = std::max(0, AddWithinInt(saveData.exp, n));
    const RankData* rank = nullptr;
    if (DataTableManager* tables = DataTableManager::I()) rank = tables->RankConfig().GetRankByPoint(saveData.exp);
    // With no rank found, as before the rank table has loaded, the experience still changes but
    // the old rank stays and the caller gets null.
    if (rank) saveData.rank = rank->rank;
    Changed();
    return rank;
}

// --- Counters and statistics ---

void GameSave::SetUpgradeLevel(int value) {
    // This setter and those below replace the value as given. Adding to a total or comparing with
    // an earlier maximum is up to the caller.
    saveData.upgradeLevel = value;
    Changed();
}
void GameSave::SetPlayCount(int value) {
    saveData.playCount = value;
    Changed();
}
void GameSave::SetReviveCount(int value) {
    saveData.reviveCount = value;
    Changed();
}
void GameSave::SetWinCount(int value) {
    saveData.winCount = value;
    Changed();
}
void GameSave::SetHighestRank(int value) {
    saveData.highestRank = value;
    Changed();
}
void GameSave::SetTotalKill(int value) {
    saveData.totalKill = value;
    Changed();
}
void GameSave::SetMaxKillInOneGame(int value) {
    saveData.maxKillInOneGame = value;
    Changed();
}
void GameSave::SetMaxQuorbleSize(float value) {
    saveData.maxQuorbleSize = value;
    Changed();
}
void GameSave::SetTotalBlowDistance(float value) {
    saveData.totalBlowDistance = value;
    Changed();
}
void GameSave::SetMaxBlowDistance(float value) {
    saveData.maxBlowDistance = value;
    Changed();
}
void GameSave::SetTotalMoveDistance(float value) {
    saveData.totalMoveDistance = value;
    Changed();
}

// --- Daily login ---

void GameSave::UpdateLastLoginTime() {
    saveData.lastLoginTime = Utilities::GetUnixTimestamp();
    Changed();
}

void GameSave::SetDailyLoginCount(int value) {
    saveData.dailyLoginCount = value;
    Changed();
}

void GameSave::ClaimDailyReward(int day) {
    // Appended without a lookup, so claiming day 3 twice lists it twice.
    saveData.claimedDailyRewards.push_back(day);
    Changed();
}

// --- Coins and diamonds ---

void GameSave::EarnCoin(int n) {
    saveData.coin = AddWithinInt(saveData.coin, n);
    Changed();
    // Posted after the change, so a listener that reads the balance sees the new amount.
    EventDispatcherExtension::PostEvent(*this, EventID::CoinChanged);
}

void GameSave::SpendCoin(int n) {
    // Widened before the sign is flipped, because the negative of INT_MIN does not fit in an int.
    saveData.coin = AddWithinInt(saveData.coin, -static_cast<long long>(n));
    Changed();
    EventDispatcherExtension::PostEvent(*this, EventID::CoinChanged);
}

korvex::KorvexUser* GameSave::User() const {
    // The login keeps one user for the run; a different one (only after a test resets the login) is not ours.
    if (!userInfo || korvex::KorvexSupport::GetUser() != userInfo) return nullptr;
    return userInfo;
}

int GameSave::Diamond() const {
    korvex::KorvexUser* user = User();
    // Without a user the balance reads 0, which a caller cannot tell from a real balance of 0.
    return user ? user->Money() : 0;
}

// The result is dropped here. A caller that needs to know whether the spending succeeded must
// await SpendDiamondAsync.
void GameSave::SpendDiamond(int n) { SpendDiamondAsync(n).Forget(); }

qb::Task<bool> GameSave::SpendDiamondAsync(int n) {
    // Taken before the wait, because this object may be gone by the time the request completes.
    qb::Ref<GameSave> self = this;
    korvex::KorvexUser* user = User();
    if (!user) {
        // The event is posted on failure as well, so listeners that wait for an answer get one on
        // every path while this object lives.
        EventDispatcherExtension::PostEvent(*this, EventID::DiamondChanged);
        co_return false;
    }
    bool spent = false;
    // An exception leaves `spent` false and control goes on to the event below, so a failed
    // request ends like a refused one.
    try {
        korvex::KorvexResultRequest result = co_await user->UseMoneyAsync(n);
        spent = result.isSuccess;
        if (spent)
            qb::Log::Info("Spent diamond successfully");
        else
            qb::Log::Error("Spent diamond error:{0}", result.message);
    } catch (const std::exception& e) {
        qb::Log::Error("Spent diamond error:{0}", e.what());
    }
    if (GameSave* alive = self.Get()) EventDispatcherExtension::PostEvent(*alive, EventID::DiamondChanged);
    co_return spent;
}

// --- Skins ---

SkinSaveData* GameSave::FindSkin(int id) {
    // The pointer returned leads into the vector, so adding a skin can invalidate it. It must not
    // be kept across an emplace_back.
    for (SkinSaveData& skin : saveData.ownedAvatarIdArray)
        if (skin.id == id) return &skin;
    return nullptr;
}

const SkinSaveData* GameSave::FindSkin(int id) const {
    for (const SkinSaveData& skin : saveData.ownedAvatarIdArray)
        if (skin.id == id) return &skin;
    return nullptr;
}

void GameSave::SetSkinId(int id) {
    saveData.skinId = id;
    Changed();
}

bool GameSave::IsOwnedSkin(const SkinData& skinData) const {
    const SkinSaveData* skin = FindSkin(skinData.id);
    // An entry alone does not mean ownership: a skin whose ads are still being counted has an
    // entry with isUnlocked false.
    return skin && skin->isUnlocked;
}

void GameSave::UnlockSkin(const SkinData& skinData) {
    // Unlocking also selects the skin. An entry that already exists keeps its ad count.
    saveData.skinId = skinData.id;
    if (SkinSaveData* skin = FindSkin(skinData.id))
        skin->isUnlocked = true;
    else
        saveData.ownedAvatarIdArray.emplace_back(skinData.id, "pink", true, 0);
    Changed();
}

bool GameSave::WatchAdsSkin(const SkinData& skinData) {
    std::optional<int> required = skinData.UnlockRequireValue();
    // A skin with no required number passes at once, and no ad is counted for it.
    if (!required) return true;
    SkinSaveData* skin = FindSkin(skinData.id);
    if (skin) {
        skin->watchAdsCount = AddWithinInt(skin->watchAdsCount, 1);
    } else {
        saveData.ownedAvatarIdArray.emplace_back(skinData.id, "pink", false, 1);
        // Fetched again from the back of the vector, since the search above found nothing to point
        // to.
        skin = &saveData.ownedAvatarIdArray.back();
    }
    // Only reports whether the goal is reached; unlocking is left to UnlockSkin. With 3 required,
    // the call that raises the count from 2 to 3 is the first to return true.
    return skin->watchAdsCount >= *required;
}

int GameSave::GetWatchAdsCount(const SkinData& skinData) {
    if (const SkinSaveData* skin = FindSkin(skinData.id)) return skin->watchAdsCount;
    // Asking about an unknown skin adds a locked entry with a count of zero, which is why this
    // method is not const.
    saveData.ownedAvatarIdArray.emplace_back(skinData.id, "pink", false, 0);
    return 0;
}

// --- Skills ---

SkillSaveData* GameSave::FindSkill(std::string_view id) {
    for (SkillSaveData& skill : saveData.ownedSkillArray)
        if (skill.id == id) return &skill;
    return nullptr;
}

const SkillSaveData* GameSave::GetSkill(std::string_view id) const {
    for (const SkillSaveData& skill : saveData.ownedSkillArray)
        if (skill.id == id) return &skill;
    return nullptr;
}

void GameSave::SetSelectedSkill(const SkillSaveData& skill) {
    saveData.selectedSkill = skill;
    Changed();
}

bool GameSave::IsOwnedSkill(std::string_view id) const {
    const SkillSaveData* skill = GetSkill(id);
    // An entry at level 0 counts as not owned, so the level is tested as well as the entry.
    return skill && skill->level > 0;
}

int GameSave::SkillLevel(std::string_view id) const {
    const SkillSaveData* skill = GetSkill(id);
    return skill ? skill->level : 0;
}

void GameSave::UnlockSkill(std::string_view id, bool changeImmediately) {
    if (SkillSaveData* skill = FindSkill(id)) {
        // Only level 0 is raised, so unlocking a skill already at level 3 does not reset it.
        if (skill->level == 0) skill->level = 1;
    } else {
        saveData.ownedSkillArray.emplace_back(std::string(id), 1);
    }
    // Must come after the entry exists, because ChangeSkill ignores an id that it cannot find.
    if (changeImmediately) ChangeSkill(id);
    Changed();
}

void GameSave::UpgradeSkill(std::string_view id) {
    // A skill without an entry is unlocked instead, so its first upgrade gives level 1, not 2.
    if (SkillSaveData* skill = FindSkill(id))
        skill->level = AddWithinInt(skill->level, 1);
    else
        UnlockSkill(id, false);
    // The selected skill has its own copy of the level, which would fall behind without this line.
    // FindSkill has a result here because both branches above leave an entry for the id.
    if (saveData.selectedSkill.id == id) saveData.selectedSkill.level = FindSkill(id)->level;
    Changed();
}

void GameSave::ChangeSkill(std::string_view id) {
    // Choosing the current skill again does nothing, so Changed() is not called either.
    if (saveData.selectedSkill.id == id) return;
    SkillSaveData* skill = FindSkill(id);
    if (!skill) return;
    // Copied field by field from the owned entry, so the selection takes over the level that entry
    // has now.
    saveData.selectedSkill.id = skill->id;
    saveData.selectedSkill.level = skill->level;
    Changed();
}

// --- Switches ---

void GameSave::SetSoundOn(bool on) {
    saveData.soundOn = on;
    Changed();
}
void GameSave::SetMusicOn(bool on) {
    saveData.musicOn = on;
    Changed();
}
void GameSave::SetVibrationOn(bool on) {
    saveData.vibrationOn = on;
    Changed();
}
void GameSave::SetIsRemoveAds(bool on) {
    saveData.isRemoveAds = on;
    Changed();
}

// --- Badges ---

void GameSave::LoadUIMark() { _notifiMark = static_cast<MainMenuPart>(qb::Preferences::GetInt(NotifiMark_key, 0)); }

bool GameSave::IsNotifiOn(MainMenuPart part) const { return EnumExtensions::Contains(_notifiMark, part); }

void GameSave::PostNotify(MainMenuPart part) {
    // The whole mask is stored, while the event carries only the part that changed. With parts
    // valued 1 and 4 set, 5 is saved, and the event for the second one carries 4.
    qb::Preferences::SetInt(NotifiMark_key, static_cast<int>(_notifiMark));
    EventDispatcherExtension::PostEvent(*this, EventID::SetMainMenuNotify, EventArgs{std::any(part)});
}

void GameSave::SetNotifiOn(MainMenuPart part) {
    EnumExtensions::SetFlags(_notifiMark, part);
    PostNotify(part);
}

void GameSave::SetNotifiOff(MainMenuPart part) {
    // Clears only the bits of this part, so the badges of the other menu parts stay lit.
    EnumExtensions::ClearFlags(_notifiMark, part);
    PostNotify(part);
}

// --- Rating prompt ---

bool GameSave::IsRateApp() const { return qb::Preferences::GetInt(RateAppKey, 0) == 1; }

void GameSave::SetIsRateApp(bool rated) { qb::Preferences::SetInt(RateAppKey, rated ? 1 : 0); }

std::int64_t GameSave::LastShowRateTime() const {
    std::string text = qb::Preferences::GetString(LastShowRateTimeKey, "");
    // No stored time is the normal state before the first prompt, so it gives 0 without an error
    // line.
    if (text.empty()) return 0;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check is needed because from_chars stops at the first character that is not a digit:
    // "123abc" would otherwise pass as 123. A number too large for 64 bits is refused through
    // `error`.
    if (error != std::errc() || end != text.data() + text.size()) {
        qb::Log::Error("Error: LastShowRateTime is not a number");
        return 0;
    }
    return value;
}

void GameSave::UpdateLastShowRateTime() {
    // Stored as decimal text, the form that LastShowRateTime parses.
    qb::Preferences::SetString(LastShowRateTimeKey, std::to_string(Utilities::GetUnixTimestamp()));
}

// --- Loading and saving ---

void GameSave::ClearData() {
    // Resets the record only. Badge marks, the rating prompt and the diamonds are stored elsewhere
    // and keep their values.
    saveData = SaveData{};
    Changed();
}

void GameSave::RegisterSaveData() { SaveGameManager::I()->RegisterMandatoryData(SaveName, *this); }

GameSave::RecordRead GameSave::Read(const std::string& text) {
    // A text already judged is not parsed again, so a DamageOf call followed by SetData on the
    // same text shares one result. SetData empties this list when it has finished.
    for (const auto& [seen, read] : readTexts)
        if (seen == text) return read;
    RecordRead read;
    int refused = 0;
    qb::Result<SaveData> record = SaveData::FromJsonText(text, refused);
    if (!record) {
        // The fallback keeps `problem` filled even when the parser gives no message, since
        // DamageOf passes on nothing but that string.
        read.problem = record.ErrorMessage().empty() ? "not a record" : record.ErrorMessage();
    } else {
        read.record = std::move(record).Value();
        // A record with refused fields is still kept, marked Damaged, so SetData can fall back on
        // it. Two refused fields give "2 of its fields refused".
        read.state = refused == 0 ? RecordRead::State::Intact : RecordRead::State::Damaged;
        if (refused > 0) read.problem = qb::Format("{0} of its fields refused", refused);
    }
    readTexts.emplace_back(text, read);
    return read;
}

std::string GameSave::DamageOf(const std::string& text) { return Read(text).problem; }

void GameSave::NoteNotIntact(const RecordRead& read, const std::string& text, std::string_view source, bool keepAside) {
    const bool unreadable = read.state == RecordRead::State::Unreadable;
    std::string line = qb::Format("The progress record from the {0} {1} ({2})", source,
                                  unreadable ? "cannot be read" : "is damaged", read.problem);
    if (keepAside) {
        // Kept beside the save file, so progress that some other reader could still recover is not lost.
        auto kept = qb::KeptAside::Write(Utilities::GetSavePath() + std::string(SaveName), text);
        line += kept ? qb::Format("; kept aside as {0}", kept.Value().filename().string())
                     : qb::Format("; not kept aside: {0}", kept.ErrorMessage());
    }
    // A text that gives no record at all is logged as an error, and one that still gives a partial
    // record as a warning.
    if (unreadable)
        qb::Log::Error("{0}", line);
    else
        qb::Log::Warning("{0}", line);
}

void GameSave::ListenToUser(korvex::KorvexUser& user) {
    if (listenedUser == &user) return;  // the handlers stay registered for the run; never twice
    listenedUser = &user;
    // The handlers hold this reference instead of `this`, because they stay registered on the user
    // and may run after the manager is gone.
    qb::Ref<GameSave> self = this;
    user.onChangeCoin.AddListener([self](int) {
        if (GameSave* save = self.Get()) EventDispatcherExtension::PostEvent(*save, EventID::CoinChanged);
    });
    user.onChangeMoney.AddListener([self](int) {
        if (GameSave* save = self.Get()) EventDispatcherExtension::PostEvent(*save, EventID::DiamondChanged);
    });
    // A reloaded user may bring new amounts of both currencies, so both events are posted.
    user.onReLoadUser.AddListener([self]() {
        GameSave* save = self.Get();
        if (!save) return;
        EventDispatcherExtension::PostEvent(*save, EventID::CoinChanged);
        EventDispatcherExtension::PostEvent(*save, EventID::DiamondChanged);
    });
}

void GameSave::SetData(const std::string& text) {
    userInfo = korvex::KorvexSupport::GetUser();
    struct Source {
        const std::string* text;
        std::string_view name;
        bool keepAside;  // only the save manager keeps the save file aside
    };
    std::vector<Source> sources;
    // The order of the sources is their priority: the user's game data comes first and the save
    // file second. The list holds pointers to the texts, not copies, so both texts must stay
    // unchanged until the loop ends.
    if (userInfo && !userInfo->GameData().empty())
        sources.push_back({&userInfo->GameData(), "services user's game data", true});
    // An empty (or not intact) game data with a save file: the file is this device's latest progress.
    if (!text.empty()) sources.push_back({&text, "save file", false});

    std::optional<SaveData> record;
    std::optional<SaveData> damaged;  // the first damaged source, for when none is intact
    std::string_view damagedSource;
    for (const Source& source : sources) {
        RecordRead read = Read(*source.text);
        // The first intact source wins and later ones are not read. Damaged game data therefore
        // loses to an intact save file, but wins over a save file that is damaged too.
        if (read.state == RecordRead::State::Intact) {
            record = std::move(read.record);
            break;
        }
        NoteNotIntact(read, *source.text, source.name, source.keepAside);
        // An unreadable source has no record to offer, and a second damaged one does not replace
        // the first.
        if (read.state == RecordRead::State::Damaged && !damaged) {
            damaged = std::move(read.record);
            damagedSource = source.name;
        }
    }
    if (!record && damaged) {
        qb::Log::Warning(
            "No intact progress record: the one from the {0} is used, its refused fields at their "
            "defaults",
            damagedSource);
        record = std::move(damaged);
    }
    // The verdicts have served their purpose, and each one holds a full copy of its text and
    // record.
    readTexts.clear();
    if (userInfo) ListenToUser(*userInfo);
    // With no usable source, as on a first start, the player begins with a default record.
    saveData = record ? std::move(*record) : SaveData{};
    // Stamped after loading, so the next save carries the current version number whatever the
    // source had.
    if (saveData.currentVersion != SaveData::CURRENT_SAVE_VERSION)
        saveData.currentVersion = SaveData::CURRENT_SAVE_VERSION;
    LoadUIMark();
    Changed();  // the first save after loading always writes the file and hands the record over
}

void GameSave::SaveToServer() {
    korvex::KorvexUser* user = User();
    // Without a current services user there is nobody to hand the record to, and the call ends
    // without a log line.
    if (!user) return;
    try {
        user->SetGameData(saveData.ToJsonText());
    } catch (const std::exception& e) {
        qb::Log::Error("Handing the progress record to the services user failed: {0}", e.what());
    }
}

}  // namespace quorble

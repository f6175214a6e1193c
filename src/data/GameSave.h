// GameSave: the scene singleton that owns the player's progress record for the run; every subsystem reads and
// changes progress through it, and every change marks the record changed so that the next save writes it.
//
// It is the save manager's one participant, "Brumvik_GameSave". At load it takes the record from the services
// user's game-data text when a services user exists; from the save file's text when there is no user, or when
// the user's text is empty (this device's own latest progress) or not intact; else it starts a new record.
// A record is intact when it reads whole with no field refused (wrong kind, out of range, not finite); one
// that reads with refused fields is damaged. The first intact source wins; with none, the first damaged one is
// used with its refused fields at their defaults. A source that is not intact never stops the start-up: it
// is logged and the next source is used; the user's text is kept aside in a file beside the save file
// ("Brumvik_GameSave.unreadable-<unix ms>", qb::KeptAside), the save file is kept aside by the save manager.
//
// Coins are the record's; diamonds are the services user's money balance (0 without a user). Coin changes post
// CoinChanged, diamond changes DiamondChanged, badge changes SetMainMenuNotify [part] on the event bus, with
// GameSave as sender. Badge flags and the rating prompt's values are preferences, outside the record.
//
// Every setter and changing operation sets DataChanged (setting an equal value too), except WatchAdsSkin and
// GetWatchAdsCount. Until the load has run (Loaded() false) the record is a new one.
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/SingletonComponent.h"
#include "data/ISaveData.h"
#include "data/MainMenuPart.h"
#include "data/RankData.h"
#include "data/SaveData.h"
#include "data/SkinData.h"
#include "platform/tasks/Task.h"

namespace korvex {
class KorvexUser;
}

namespace quorble {

class GameSave : public SingletonComponent<GameSave>, public ISaveData {
    QB_COMPONENT(GameSave)
public:
    static constexpr std::string_view SaveName = "Brumvik_GameSave";
    static constexpr std::string_view NotifiMark_key = "NotifiMark";
    static constexpr std::string_view RateAppKey = "RateApp";
    static constexpr std::string_view LastShowRateTimeKey = "LastShowRateTime";

    // --- Name, rank and experience ---
    const std::string& IngameName() const { return saveData.ingameName; }
    void SetIngameName(std::string_view name);
    eRank Rank() const { return saveData.rank; }
    int Exp() const { return saveData.exp; }
    // exp += n (0 when the sum is negative); rank = the rank of the new total. Returns that rank's row (valid
    // for the run), null only while the rank table is empty (the rank then stays). Posts nothing.
    const RankData* AddExp(int n);

    // --- Counters and statistics ---
    int UpgradeLevel() const { return saveData.upgradeLevel; }
    void SetUpgradeLevel(int value);
    int PlayCount() const { return saveData.playCount; }
    void SetPlayCount(int value);
    int ReviveCount() const { return saveData.reviveCount; }
    void SetReviveCount(int value);
    int WinCount() const { return saveData.winCount; }
    void SetWinCount(int value);
    // Best finishing place (1 is best); the largest int while there is none.
    int HighestRank() const { return saveData.highestRank; }
    void SetHighestRank(int value);
    int TotalKill() const { return saveData.totalKill; }
    void SetTotalKill(int value);
    int MaxKillInOneGame() const { return saveData.maxKillInOneGame; }
    void SetMaxKillInOneGame(int value);
    float MaxQuorbleSize() const { return saveData.maxQuorbleSize; }
    void SetMaxQuorbleSize(float value);
    float TotalBlowDistance() const { return saveData.totalBlowDistance; }
    void SetTotalBlowDistance(float value);
    float MaxBlowDistance() const { return saveData.maxBlowDistance; }
    void SetMaxBlowDistance(float value);
    float TotalMoveDistance() const { return saveData.totalMoveDistance; }
    void SetTotalMoveDistance(float value);

    // --- Daily login ---
    // Unix milliseconds (UTC) of the last start-up login bookkeeping.
    std::int64_t LastLoginTime() const { return saveData.lastLoginTime; }
    void UpdateLastLoginTime();
    int DailyLoginCount() const { return saveData.dailyLoginCount; }
    void SetDailyLoginCount(int value);
    const std::vector<int>& ClaimedDailyRewards() const { return saveData.claimedDailyRewards; }
    // Appends the day (no duplicate check).
    void ClaimDailyReward(int day);

    // --- Coins and diamonds ---
    int Coin() const { return saveData.coin; }
    // coin += n / coin -= n (no lower bound: callers check the balance), then CoinChanged. Held within int.
    void EarnCoin(int n);
    void SpendCoin(int n);
    // The services user's money; 0 without a user.
    int Diamond() const;
    // Spends on the backend and returns at once; logs "Spent diamond successfully" or "Spent diamond error:"
    // and the message, then posts DiamondChanged in either case. Without a user: only DiamondChanged.
    void SpendDiamond(int n);
    // The same as an awaitable that yields whether the backend accepted the spend (false without a user or on
    // any failure): what a purchase waits for before it grants anything.
    qb::Task<bool> SpendDiamondAsync(int n);

    // --- Skins ---
    int SkinId() const { return saveData.skinId; }
    void SetSkinId(int id);
    // The first owned entry with the skin's id exists and is unlocked.
    bool IsOwnedSkin(const SkinData& skinData) const;
    // Equips the skin and unlocks its entry, or appends {id, "pink", true, 0}.
    void UnlockSkin(const SkinData& skinData);
    // Counts one watched advert toward the skin; true when its unlockRequire is not a number or the count has
    // reached it. Leaves DataChanged as it is.
    bool WatchAdsSkin(const SkinData& skinData);
    // The entry's watched-advert count; without an entry appends {id, "pink", false, 0} and answers 0. Leaves
    // DataChanged as it is.
    int GetWatchAdsCount(const SkinData& skinData);

    // --- Skills ---
    const SkillSaveData& SelectedSkill() const { return saveData.selectedSkill; }
    void SetSelectedSkill(const SkillSaveData& skill);
    // The first owned entry with the id, or null; valid until the owned skills change.
    const SkillSaveData* GetSkill(std::string_view id) const;
    bool IsOwnedSkill(std::string_view id) const;
    // The owned level, 0 when not owned.
    int SkillLevel(std::string_view id) const;
    // Owns the skill at level 1 when it is not (a higher level stays), then selects it when asked.
    void UnlockSkill(std::string_view id, bool changeImmediately);
    // One level up (unowned: level 1, not selected); the selected skill's level follows.
    void UpgradeSkill(std::string_view id);
    // Selects an owned skill (its id and level copied into the selected entry); nothing for an unowned one or
    // the one already selected.
    void ChangeSkill(std::string_view id);

    // --- Switches ---
    bool SoundOn() const { return saveData.soundOn; }
    void SetSoundOn(bool on);
    bool MusicOn() const { return saveData.musicOn; }
    void SetMusicOn(bool on);
    bool VibrationOn() const { return saveData.vibrationOn; }
    void SetVibrationOn(bool on);
    bool IsRemoveAds() const { return saveData.isRemoveAds; }
    void SetIsRemoveAds(bool on);

    // --- Badges (the preference "NotifiMark") ---
    void LoadUIMark();
    bool IsNotifiOn(MainMenuPart part) const;
    // Set / clear the bits, store the preference, post SetMainMenuNotify [part] (also when nothing changed).
    void SetNotifiOn(MainMenuPart part);
    void SetNotifiOff(MainMenuPart part);

    // --- Rating prompt (preferences "RateApp" and "LastShowRateTime") ---
    bool IsRateApp() const;
    void SetIsRateApp(bool rated);
    // Unix milliseconds of the last prompt; 0 when absent, or (logged "Error: LastShowRateTime is not a
    // number") when not a decimal integer.
    std::int64_t LastShowRateTime() const;
    void UpdateLastShowRateTime();

    // --- Loading and saving ---
    bool Loaded() const { return loaded; }
    // Replaces the record by a new one.
    void ClearData();
    const SaveData& GetData() override { return saveData; }
    void SetData(const std::string& text) override;
    std::string DamageOf(const std::string& text) override;
    void OnAllDataLoaded() override { loaded = true; }
    void RegisterSaveData() override;
    // Hands the record's JSON text to the services user's game data (nothing without a user).
    void SaveToServer() override;
    bool DataChanged() const override { return dataChanged; }
    void SetDataChanged(bool changed) override { dataChanged = changed; }

private:
    // The services user taken at load, while it is still the current one.
    korvex::KorvexUser* User() const;
    struct RecordRead {
        enum class State { Unreadable, Damaged, Intact } state = State::Unreadable;
        SaveData record;      // what reads of it (Damaged: refused fields at their defaults)
        std::string problem;  // why it is not intact
    };
    // How `text` reads: each text is read (and its refused fields logged) once per load.
    RecordRead Read(const std::string& text);
    // Logs a source that is not intact; the user's text is kept aside (the save manager keeps the file).
    void NoteNotIntact(const RecordRead& read, const std::string& text, std::string_view source, bool keepAside);
    void ListenToUser(korvex::KorvexUser& user);
    void Changed() { dataChanged = true; }
    SkinSaveData* FindSkin(int id);
    const SkinSaveData* FindSkin(int id) const;
    SkillSaveData* FindSkill(std::string_view id);
    void PostNotify(MainMenuPart part);

    MainMenuPart _notifiMark = MainMenuPart::None;
    korvex::KorvexUser* userInfo = nullptr;
    korvex::KorvexUser* listenedUser = nullptr;  // the user whose events are forwarded (added once)
    SaveData saveData;
    std::vector<std::pair<std::string, RecordRead>> readTexts;  // this load's reads, by text
    bool loaded = false;
    bool dataChanged = false;
};

}  // namespace quorble

// StatSystem: one fighter's stats and flags for one match: its own copy of the base record, the running sums
// of temporary modifiers (positive and negative), its CharacterStatus flags, team, kill count and skill holder.
//
// Made anew by the character at every set-up (so kills, flags and modifiers start empty), owned by it and not
// a component. The owner may be null (tables and tools): then nothing outside the record is touched.
//
//   StatSystem stats(&owner, config.characterStats, skillConfig, eTeam::Npc);
//   stats.AddBonusStats(skin.bonusStats);                 once per set-up, after the scale was set
//   stats.AddExtraStats(&slow, CharacterStatus::SpeedModifying, false);   a slow-down; the mover follows
//   stats.GetSpeed();                                     base + positive - negative, unclamped
//
// Effective values (each characterStats.x + positiveStats.x - negativeStats.x, unclamped):
//   GetScaleSize, GetMass, GetSpeed, GetDetectRadius, GetCheckFallDistance, GetDodgeRate (percent: the chance
//   that an NPC skips its threat search), GetPowerMultiplier.
//   GetSpeedModifying()   (positive.speed - negative.speed) / base speed + 1: the modifiers' speed factor
//                         (1 for a base speed of 0, which content must not give, instead of a division by 0)
//   BonusCoin(), BonusLife()   read from the base record only
//
// Modifiers (a null `stats` does nothing):
//   AddExtraStats(stats, status, positive)     when the character already holds any bit of `status` the
//       modifier is merged into the sum with GetMaxChange (same-flag modifiers do not add up: the stronger
//       wins); otherwise sum += stats and `status` is set. For SpeedModifying the mover speed follows GetSpeed().
//   RemoveExtraStats(stats, status, positive)  nothing unless the character holds a bit of `status`; then
//       sum -= stats (clamped at 0 per number). PowerUp is removed when both sums' powerMultiplier are 0;
//       SpeedModifying when both sums' speed are 0 (and the mover speed always follows GetSpeed()); other
//       flags stay. Merged modifiers are not remembered one by one: withdrawing one of two overlapping ones
//       subtracts its values from the merged sum.
//
// Skin bonus, AddBonusStats(b): speed *= b/100 + 1; mass, scaleSize, detectRadius, checkFallDistance,
// dodgeRate and powerMultiplier each += b/100 + 1 (an addition of one plus the hundredth: a zero bonus still
// adds 1); bonusCoin += b; bonusLife += b.
//
// Target-team draw, ChooseTarget(): the chooseTarget weights normalised by their sum, walked in order with a
// running total; the first key whose total exceeds r wins, with r one draw of the shared seeded generator
// (qb::Random), so NPCs deciding in the same tick draw differently and a seed repeats a match. No entries
// (or no positive weight) give Npc. PickTeam(weights, r) is the same rule for a given r.
//
// Skill forwarding (nothing without a holder): AttachSkill, OnTick(dt), OnFixedTick(dt), TriggerEvent(t) call
// the config's Attach / OnTick / OnFixedTick / Trigger with the holder and this. Reset() removes Ready, then
// detaches the skill. Main thread only.
#pragma once

#include <initializer_list>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "data/CharacterStats.h"
#include "gameplay/CharacterStatus.h"
#include "gameplay/SkillTrigger.h"
#include "platform/scene/Object.h"

namespace quorble {

class BaseCharacter;
class Skill;
class SkillConfig;

class StatSystem {
public:
    // Copies baseStats; makes a holder for skillConfig when there is one.
    StatSystem(BaseCharacter* owner, const CharacterStats& baseStats, std::shared_ptr<SkillConfig> skillConfig,
               eTeam team);
    ~StatSystem();
    StatSystem(const StatSystem&) = delete;
    StatSystem& operator=(const StatSystem&) = delete;

    CharacterStats characterStats;  // own copy of the base record; skins, kills and growth change this copy
    CharacterStatus characterStatus = CharacterStatus::None;
    eTeam team;
    int kill = 0;                  // eliminations credited in this match
    std::unique_ptr<Skill> skill;  // the skill holder; null without a skill
    CharacterStats positiveStats;  // sum of the active positive modifiers
    CharacterStats negativeStats;  // sum of the active negative modifiers, stored positive and subtracted

    // The character, or null once it is gone (or when made without one).
    BaseCharacter* Owner() const;

    float GetScaleSize() const;
    float GetMass() const;
    float GetSpeed() const;
    float GetDetectRadius() const;
    float GetCheckFallDistance() const;
    float GetDodgeRate() const;
    float GetPowerMultiplier() const;
    float GetSpeedModifying() const;

    // Write the base value and return it.
    float SetScaleSize(float scaleSize);
    float SetMass(float mass);
    float SetSpeed(float speed);

    float BonusCoin() const { return characterStats.bonusCoin; }
    int BonusLife() const { return characterStats.bonusLife; }
    // One spent life: bonusLife - 1 (the match flow calls it only while the count is above 0).
    void DescreaseBonusLife();

    eTeam GetTeam() const { return team; }
    int GetKill() const { return kill; }
    // Adds n kills; the new count.
    int AddKill(int n);

    void SetStatus(CharacterStatus flags);
    void RemoveStatus(CharacterStatus flags);
    void ClearStatus();
    // Any bit of `flag` set.
    bool IsStatus(CharacterStatus flag) const;
    // Every element set (an empty list gives true).
    bool IsStatus(std::span<const CharacterStatus> flags) const;
    bool IsStatus(std::initializer_list<CharacterStatus> flags) const {
        return IsStatus(std::span<const CharacterStatus>(flags.begin(), flags.size()));
    }

    void AddExtraStats(const CharacterStats* stats, CharacterStatus status, bool positive);
    void RemoveExtraStats(const CharacterStats* stats, CharacterStatus status, bool positive);
    void AddBonusStats(const CharacterStats& bonus);

    eTeam ChooseTarget() const;
    static eTeam PickTeam(const std::vector<std::pair<eTeam, float>>& weights, float r);
    // Seconds to the next NPC decision: uniform between thinkInterval's two values.
    float DelayThink() const;

    void AttachSkill();
    void OnTick(float dt);
    void OnFixedTick(float dt);
    void TriggerEvent(SkillTrigger trigger);
    void Reset();

private:
    // Sets the owner's mover speed to GetSpeed() (nothing without an owner or mover).
    void ApplySpeed();

    qb::Ref<BaseCharacter> owner_;
};

}  // namespace quorble

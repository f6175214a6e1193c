// StatSystem: effective stats, modifier sums, flags, the target-team draw and the skill forwarding.
#include "gameplay/StatSystem.h"

#include "gameplay/BaseCharacter.h"
#include "gameplay/CharacterStatsOps.h"
#include "gameplay/SimpleMovement.h"
#include "gameplay/Skill.h"
#include "gameplay/SkillConfig.h"
#include "platform/random/Random.h"

namespace quorble {

// Holds one fighter's numbers as a base record plus two running modifier sums, and works out each
// effective value when asked, so no derived value is cached here. Adding or removing a modifier
// changes one sum and, where needed, the status flags; a SpeedModifying change is then pushed to
// the owner's mover. The constructor only initialises the skill holder; attaching waits for
// AttachSkill, and the later skill calls pass the holder and this object on to the skill.
StatSystem::StatSystem(BaseCharacter* owner, const CharacterStats& baseStats, std::shared_ptr<SkillConfig> skillConfig,
                       eTeam team)
    : team(team), owner_(owner) {
    // Comes before the skill set-up because DoInitialize is handed this object and would otherwise
    // see a default record.
    CharacterStatsOps::CopyTo(baseStats, characterStats);
    if (skillConfig) {
        skill = std::make_unique<Skill>();
        skill->DoInitialize(std::move(skillConfig), *this);
    }
}

// Defined here because the header only forward-declares Skill, and the unique_ptr needs the
// complete type to delete it.
StatSystem::~StatSystem() = default;

BaseCharacter* StatSystem::Owner() const { return owner_.Get(); }

float StatSystem::GetScaleSize() const {
    return characterStats.scaleSize + positiveStats.scaleSize - negativeStats.scaleSize;
}
float StatSystem::GetMass() const { return characterStats.mass + positiveStats.mass - negativeStats.mass; }
float StatSystem::GetSpeed() const { return characterStats.speed + positiveStats.speed - negativeStats.speed; }
float StatSystem::GetDetectRadius() const {
    return characterStats.detectRadius + positiveStats.detectRadius - negativeStats.detectRadius;
}
float StatSystem::GetCheckFallDistance() const {
    return characterStats.checkFallDistance + positiveStats.checkFallDistance - negativeStats.checkFallDistance;
}
float StatSystem::GetDodgeRate() const {
    return characterStats.dodgeRate + positiveStats.dodgeRate - negativeStats.dodgeRate;
}
float StatSystem::GetPowerMultiplier() const {
    return characterStats.powerMultiplier + positiveStats.powerMultiplier - negativeStats.powerMultiplier;
}
float StatSystem::GetSpeedModifying() const {
    // Content should keep the base speed above 0; a zero one would turn the ball's growth and speed into NaN.
    if (characterStats.speed == 0) return 1;
    // The same ratio as GetSpeed() over the base speed: base 4, positive 1 and negative 2 give (1
    // - 2) / 4 + 1 = 0.75, and GetSpeed() is 3.
    return (positiveStats.speed - negativeStats.speed) / characterStats.speed + 1;
}

float StatSystem::SetScaleSize(float scaleSize) { return characterStats.scaleSize = scaleSize; }
float StatSystem::SetMass(float mass) { return characterStats.mass = mass; }
// Writes the base only. The mover is not told; it takes the new value at the next ApplySpeed.
float StatSystem::SetSpeed(float speed) { return characterStats.speed = speed; }

void StatSystem::DescreaseBonusLife() { characterStats.bonusLife -= 1; }

int StatSystem::AddKill(int n) { return kill += n; }

void StatSystem::SetStatus(CharacterStatus flags) { EnumExtensions::SetFlags(characterStatus, flags); }
void StatSystem::RemoveStatus(CharacterStatus flags) { EnumExtensions::ClearFlags(characterStatus, flags); }
void StatSystem::ClearStatus() { EnumExtensions::ClearAll(characterStatus); }
bool StatSystem::IsStatus(CharacterStatus flag) const { return EnumExtensions::Contains(characterStatus, flag); }
bool StatSystem::IsStatus(std::span<const CharacterStatus> flags) const {
    return EnumExtensions::Contains(characterStatus, flags);
}

void StatSystem::AddExtraStats(const CharacterStats* stats, CharacterStatus status, bool positive) {
    if (!stats) return;
    CharacterStats& sum = positive ? positiveStats : negativeStats;
    // The flag does not record a sign. When a speed-up already holds SpeedModifying, a first
    // slow-down also takes this branch and is merged into the negative sum.
    if (IsStatus(status)) {
        CharacterStatsOps::GetMaxChange(sum, *stats);
    } else {
        sum = sum + *stats;
        SetStatus(status);
    }
    // Must follow the change of the sum, since ApplySpeed reads GetSpeed(): base 5 with a first
    // slow-down of 2 sends 3 to the mover.
    if (status == CharacterStatus::SpeedModifying) ApplySpeed();
}

void StatSystem::RemoveExtraStats(const CharacterStats* stats, CharacterStatus status, bool positive) {
    // The flag guards the sums: once removing the only speed modifier has cleared it, a repeated
    // removal stops here.
    if (!stats || !IsStatus(status)) return;
    CharacterStats& sum = positive ? positiveStats : negativeStats;
    sum = sum - *stats;
    if (status == CharacterStatus::PowerUp) {
        // Both sums are tested because the flag must outlive the removal of one sign while the
        // other is active. Comparing with exactly 0 works for a single modifier, as 0 + x - x
        // leaves no rounding rest.
        if (positiveStats.powerMultiplier == 0 && negativeStats.powerMultiplier == 0) RemoveStatus(status);
    } else if (status == CharacterStatus::SpeedModifying) {
        if (positiveStats.speed == 0 && negativeStats.speed == 0) RemoveStatus(status);
        // Outside the flag test, because the speed changes even when another modifier keeps the
        // flag set.
        ApplySpeed();
    }
}

// Changes the base record itself and has no inverse, so repeated calls compound. With a bonus of
// 10 for each, speed 5 becomes 5 * 1.1 = 5.5, while mass 2 becomes 2 + 1.1 = 3.1.
void StatSystem::AddBonusStats(const CharacterStats& bonus) {
    // Adds one plus the hundredth, not a multiplication: a zero bonus still adds 1 to these six.
    characterStats.speed *= bonus.speed / 100 + 1;
    characterStats.mass += bonus.mass / 100 + 1;
    characterStats.scaleSize += bonus.scaleSize / 100 + 1;
    characterStats.detectRadius += bonus.detectRadius / 100 + 1;
    characterStats.checkFallDistance += bonus.checkFallDistance / 100 + 1;
    characterStats.dodgeRate += bonus.dodgeRate / 100 + 1;
    characterStats.powerMultiplier += bonus.powerMultiplier / 100 + 1;
    characterStats.bonusCoin += bonus.bonusCoin;
    characterStats.bonusLife += bonus.bonusLife;
}

eTeam StatSystem::ChooseTarget() const { return PickTeam(characterStats.chooseTarget, qb::Random::Value()); }

// Weights need not add up to 1. Human 3 and Npc 1 give shares 0.75 and 0.25, so r = 0.5 picks
// Human and r = 0.8 picks Npc.
eTeam StatSystem::PickTeam(const std::vector<std::pair<eTeam, float>>& weights, float r) {
    float sum = 0;
    for (const auto& entry : weights) sum += entry.second;
    float total = 0;
    const std::pair<eTeam, float>* lastWeighted = nullptr;
    for (const auto& entry : weights) {
        // If all weights are 0 this is 0 / 0, a NaN; both comparisons below are then false and the
        // loop ends without a pick.
        float share = entry.second / sum;
        total += share;
        if (share > 0) lastWeighted = &entry;
        // Strictly less, so a leading entry of weight 0 is not picked when r is 0.
        if (r < total) return entry.first;
    }
    // The shared generator may draw 1 itself, and rounding may leave the total just below it: the last
    // weighted key takes those draws. No entries, or no positive weight, give Npc.
    return lastWeighted ? lastWeighted->first : eTeam::Npc;
}

float StatSystem::DelayThink() const {
    return qb::Random::Range(characterStats.thinkInterval.x, characterStats.thinkInterval.y);
}

void StatSystem::AttachSkill() {
    // Two tests, because a holder can exist while its own skill pointer is null.
    if (skill && skill->skill) skill->skill->Attach(*skill, *this);
}

void StatSystem::OnTick(float dt) {
    if (skill && skill->skill) skill->skill->OnTick(*skill, *this, dt);
}

void StatSystem::OnFixedTick(float dt) {
    if (skill && skill->skill) skill->skill->OnFixedTick(*skill, *this, dt);
}

void StatSystem::TriggerEvent(SkillTrigger trigger) {
    if (skill && skill->skill) skill->skill->Trigger(*skill, *this, trigger);
}

void StatSystem::Reset() {
    // Ready goes first, so the skill's Detach already sees a fighter that is not ready. The
    // modifier sums and the kill count are not reset here.
    RemoveStatus(CharacterStatus::Ready);
    if (skill && skill->skill) skill->skill->Detach(*skill, *this);
}

// Sends the effective speed, not the base. Owner() is asked anew each time because the character
// may be gone by now.
void StatSystem::ApplySpeed() {
    if (BaseCharacter* owner = Owner())
        if (SimpleMovement* mover = owner->MoveController()) mover->SetSpeed(GetSpeed());
}

}  // namespace quorble

// FrozenHeartSkill: the freezing aura and its zone.
#include "gameplay/FrozenHeartSkill.h"

#include <algorithm>

#include "core/PooledAudioSource.h"
#include "core/PooledObject.h"
#include "core/SoundManager.h"
#include "data/JsonFields.h"
#include "gameplay/BaseCharacter.h"
#include "gameplay/Skill.h"
#include "gameplay/SkillZone.h"
#include "gameplay/StatSystem.h"

namespace quorble {

// Slows characters by a share of their speed while they are inside a zone that follows the owner.
// Attach builds the zone, effect and sound; the zone is given this config and the holder, and
// OnEnter and OnExit add and withdraw a modifier for each character. The config holds only
// settings, while everything belonging to one running aura lives in the holder, where Detach finds
// it to undo. The description is filled into a copy, so its placeholders survive for the next
// call.
std::string FrozenHeartSkill::GetDescription() const {
    std::string text = description;
    ReplacePlaceholder(text, "[percent]", slowdownPercent);
    ReplacePlaceholder(text, "[radius]", radius);
    return text;
}

void FrozenHeartSkill::Attach(Skill& holder, StatSystem& stats) {
    BaseCharacter* owner = stats.Owner();
    if (owner) {
        qb::GameObject& zoneObject = qb::GameObject::Create(kZoneName);
        // Parenting to the owner makes the zone move with it; the zero local position centres it
        // there.
        zoneObject.transform().SetParent(&owner->transform(), false);
        zoneObject.transform().SetLocalPosition(qb::Vector3(0));
        SkillZone& zone = zoneObject.AddComponent<SkillZone>();
        zone.DoInitialize(*this, holder, *owner);
        holder.affectZone = zone;
    }
    holder.attached = true;
    if (PooledObject* shown = ShowEffect(holder, stats)) shown->transform().SetLocalScale(qb::Vector3(radius));
    // The old sound is stopped before holder.audio is overwritten, since afterwards no handle
    // would be left here to stop it.
    StopSound(holder);
    if (owner)
        if (SoundManager* sounds = SoundManager::I()) holder.audio = sounds->PlaySound(kSound, owner->transform());
}

void FrozenHeartSkill::OnEnter(Skill& holder, BaseCharacter& other) {
    if (holder.FindOtherStats(other)) return;  // never slowed twice by one aura
    StatSystem* otherStats = other.GetStatSystem();
    if (!otherStats) return;
    CharacterStats modifier;
    // Worked out once on entry: at speed 5 and 30 percent the amount is 1.5, and it stays 1.5 even
    // if the character's speed changes later.
    modifier.speed = otherStats->GetSpeed() * slowdownPercent / 100;
    // The exact amount is stored so that removal withdraws what was added, not a share of the
    // speed at that later moment.
    holder.modifyingOtherStats.emplace_back(qb::Ref<BaseCharacter>(other), modifier);
    otherStats->AddExtraStats(&modifier, CharacterStatus::SpeedModifying, false);
}

void FrozenHeartSkill::OnExit(Skill& holder, BaseCharacter& other) {
    auto& stored = holder.modifyingOtherStats;
    auto it = std::find_if(stored.begin(), stored.end(), [&](const auto& e) { return e.first.Id() == other.Id(); });
    if (it == stored.end()) return;
    // Copied out first, because erase invalidates the iterator and the entry it points to.
    CharacterStats modifier = it->second;
    stored.erase(it);
    if (StatSystem* otherStats = other.GetStatSystem())
        otherStats->RemoveExtraStats(&modifier, CharacterStatus::SpeedModifying, false);
}

void FrozenHeartSkill::Detach(Skill& holder, StatSystem& stats) {
    if (SkillZone* zone = holder.affectZone.Get()) qb::Destroy(zone->gameObject());
    holder.affectZone.Reset();
    // The list is emptied before the modifiers are withdrawn, so an OnExit arriving meanwhile
    // finds no entry and cannot withdraw one twice.
    auto stored = std::move(holder.modifyingOtherStats);
    holder.modifyingOtherStats.clear();
    for (auto& [character, modifier] : stored)
        if (BaseCharacter* other = character.Get())
            if (StatSystem* otherStats = other->GetStatSystem())
                otherStats->RemoveExtraStats(&modifier, CharacterStatus::SpeedModifying, false);
    holder.attached = false;
    ReturnEffect(holder, stats);
    StopSound(holder);
}

void FrozenHeartSkill::StopSound(Skill& holder) {
    if (PooledAudioSource* audio = holder.audio.Get()) audio->StopUse();
    holder.audio.Reset();
}

// Empty because the slow depends only on entering and leaving the zone.
void FrozenHeartSkill::Trigger(Skill& /*holder*/, StatSystem& /*stats*/, SkillTrigger /*trigger*/) {}
void FrozenHeartSkill::OnTick(Skill& /*holder*/, StatSystem& /*stats*/, float /*dt*/) {}

void FrozenHeartSkill::ReadFields(JsonFields& fields) {
    fields.Read("radius", radius);
    fields.Read("slowdownPercent", slowdownPercent);
}

void FrozenHeartSkill::Validate(std::vector<std::string>& problems) const {
    RequirePositive(problems, "radius", radius);
    RequireRange(problems, "slowdownPercent", slowdownPercent, 0, 100);  // above 100 would drive backwards
}

}  // namespace quorble

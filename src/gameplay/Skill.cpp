// Skill: one character's skill state, and the forwarding to its configuration.
#include "gameplay/Skill.h"

#include "core/PooledAudioSource.h"
#include "core/PooledObject.h"
#include "gameplay/BaseCharacter.h"
#include "gameplay/SkillConfig.h"
#include "gameplay/SkillZone.h"

namespace quorble {

// Keeps one character's skill state and passes each skill event on to the shared configuration,
// handing itself over as the state to work on. DoInitialize has to set a configuration first;
// without one the forwarding calls do nothing. Effects and modifiers on others sit in small lists
// that are searched from the front.
Skill::Skill() = default;
Skill::~Skill() {
    // A zone left behind (its character set up again without an unload) must not call into a freed holder.
    if (SkillZone* zone = affectZone.Get()) zone->Release();
}

void Skill::DoInitialize(std::shared_ptr<SkillConfig> config, StatSystem& /*stats*/) { skill = std::move(config); }

void Skill::Attach(StatSystem& stats) {
    if (skill) skill->Attach(*this, stats);
}

void Skill::Detach(StatSystem& stats) {
    if (skill) skill->Detach(*this, stats);
}

void Skill::OnTick(StatSystem& stats, float dt) {
    if (skill) skill->OnTick(*this, stats, dt);
}

void Skill::OnFixedTick(StatSystem& stats, float dt) {
    if (skill) skill->OnFixedTick(*this, stats, dt);
}

void Skill::TriggerEvent(StatSystem& stats, SkillTrigger trigger) {
    if (skill) skill->Trigger(*this, stats, trigger);
}

PooledObject* Skill::GetEffect(std::string_view effectName) const {
    for (const auto& [name, effect] : effects)
        if (name == effectName) return effect.Get();
    return nullptr;
}

bool Skill::HasEffectEntry(std::string_view effectName) const {
    for (const auto& entry : effects)
        if (entry.first == effectName) return true;
    return false;
}

// Replaces the object of an existing name instead of adding a second entry, because GetEffect
// stops at the first match and would keep finding the old one.
void Skill::SetEffect(std::string_view effectName, PooledObject& effect) {
    for (auto& [name, held] : effects)
        if (name == effectName) {
            held = effect;
            return;
        }
    effects.emplace_back(std::string(effectName), qb::Ref<PooledObject>(effect));
}

// Characters are matched by Id. The result points into the list, so it must not be kept across
// adding or removing entries.
CharacterStats* Skill::FindOtherStats(const BaseCharacter& other) {
    for (auto& [character, stats] : modifyingOtherStats)
        if (character.Id() == other.Id()) return &stats;
    return nullptr;
}

}  // namespace quorble

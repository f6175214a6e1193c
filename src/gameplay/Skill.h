// Skill: the holder of one character's skill for one match: the state that the shared SkillConfig works on
// (timers, build-up, modifiers on itself and on others, the zone, effect objects and a looping sound).
//
// Owned by the character's StatSystem, which calls the config directly; the forwarding operations below call
// the config with this holder. A new holder has every number 0, `attached` false and no modifier, zone or
// sound. After Detach (unload) it is not used again; a zone still standing when the holder goes is released
// (it reports nothing more). Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/CharacterStats.h"
#include "gameplay/SkillTrigger.h"
#include "platform/scene/Object.h"

namespace quorble {

class BaseCharacter;
class PooledAudioSource;
class PooledObject;
class SkillConfig;
class SkillZone;
class StatSystem;

class Skill {
public:
    Skill();
    ~Skill();
    Skill(const Skill&) = delete;
    Skill& operator=(const Skill&) = delete;

    std::shared_ptr<SkillConfig> skill;            // the configuration
    float duration = 0;                            // seconds left of an active phase
    float cooldown = 0;                            // seconds left until the next activation
    float stackTime = 0;                           // seconds of build-up
    float lastStackCounter = 0;                    // last build-up step applied
    bool attached = false;                         // the skill's effect is active (meaning per kind)
    std::optional<CharacterStats> modifyingStats;  // the modifier put on its own character
    // Modifiers put on other characters, in the order they were put on.
    std::vector<std::pair<qb::Ref<BaseCharacter>, CharacterStats>> modifyingOtherStats;
    qb::Ref<SkillZone> affectZone;  // the zone object of a zone skill
    // Effect objects by effect template name.
    std::vector<std::pair<std::string, qb::Ref<PooledObject>>> effects;
    qb::Ref<PooledAudioSource> audio;  // a looping sound of the skill

    // Sets the configuration.
    void DoInitialize(std::shared_ptr<SkillConfig> config, StatSystem& stats);
    void Attach(StatSystem& stats);
    void Detach(StatSystem& stats);
    void OnTick(StatSystem& stats, float dt);
    void OnFixedTick(StatSystem& stats, float dt);
    void TriggerEvent(StatSystem& stats, SkillTrigger trigger);

    // The effect object kept under `effectName`, or null (also once it was destroyed).
    PooledObject* GetEffect(std::string_view effectName) const;
    // Whether the entry exists (even when its object is out of reach).
    bool HasEffectEntry(std::string_view effectName) const;
    void SetEffect(std::string_view effectName, PooledObject& effect);
    // The stored modifier of another character, or null.
    CharacterStats* FindOtherStats(const BaseCharacter& other);
};

}  // namespace quorble

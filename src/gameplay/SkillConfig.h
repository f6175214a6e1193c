// SkillConfig: a skill's shared configuration and behaviour: its numbers, texts, icon and effect, and the
// operations that act on one character's state (its Skill holder and StatSystem). Shared by every character
// carrying that configuration; the state of one character's skill lives in its holder.
//
// Driven only by the StatSystem: AttachSkill -> Attach, per-frame and physics-step ticks -> OnTick and
// OnFixedTick, TriggerEvent -> Trigger, Reset -> Detach. Configurations are content (SkillConfigLibrary.h);
// the seven kinds are AccelerationSkill, FrozenHeartSkill, GiantizeSkill, HiddenSkill, MagicChariotSkill,
// MineSkill and UnshakableSkill.
//
// Effect handling (nothing when `effect` is empty: ShowEffect returns null):
//   ShowEffect(holder, stats)    makes the effect's pool with one object on first use (shared by every holder
//                                of this configuration); the holder takes its own effect from it once and keeps
//                                it under the template's name; the effect is attached to the character with the
//                                template's own local pose and played without hiding itself; returned
//   HideEffect(holder, stats)    hides the holder's effect (the holder keeps it for the next ShowEffect)
//   ReturnEffect(holder, stats)  gives the holder's effect back to the pool (the holder keeps its entry)
// Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gameplay/SkillTrigger.h"
#include "platform/base/Math.h"
#include "platform/scene/Object.h"

namespace quorble {

class JsonFields;
class ObjectPool;
class PooledObject;
class Skill;
class StatSystem;

class SkillConfig {
public:
    virtual ~SkillConfig() = default;

    std::string name;         // the configuration's key, as the skill library names it ("MineSkill_Lv2")
    std::string skillName;    // display name (skill shop)
    std::string description;  // with placeholders in square brackets that each kind fills
    std::string iconName;     // sprite of the skill atlas
    std::string effect;       // effect template name; empty for none

    // The kind's type name as content writes it ("AccelerationSkill").
    virtual std::string_view TypeName() const = 0;

    // `description` with the kind's placeholders replaced by its numbers (shortest form: 1.5, 10).
    virtual std::string GetDescription() const;
    virtual void Attach(Skill& holder, StatSystem& stats) = 0;
    virtual void Detach(Skill& holder, StatSystem& stats) = 0;
    virtual void Trigger(Skill& holder, StatSystem& stats, SkillTrigger trigger) = 0;
    // Per frame, with the frame time in seconds.
    virtual void OnTick(Skill& holder, StatSystem& stats, float dt) = 0;
    // Per physics step, with the step time in seconds; nothing by default.
    virtual void OnFixedTick(Skill& holder, StatSystem& stats, float dt);
    // The holder's effect object (valid for the call), or null.
    virtual PooledObject* ShowEffect(Skill& holder, StatSystem& stats);
    virtual void HideEffect(Skill& holder, StatSystem& stats);
    virtual void ReturnEffect(Skill& holder, StatSystem& stats);

    // Content: reads the kind's own numbers (the common texts are read by the library).
    virtual void ReadFields(JsonFields& fields) = 0;
    // Content check: appends one line per number the behaviour cannot run with (a runtimeTick of 0...).
    virtual void Validate(std::vector<std::string>& problems) const = 0;

    // The effect pool, or null before the first ShowEffect (or without an effect).
    ObjectPool* EffectPool() const;

protected:
    // Replaces every "[key]" of `text` by `value` in its shortest form.
    static void ReplacePlaceholder(std::string& text, std::string_view key, float value);
    // Appends "<field> must be above 0 (is <value>)" when value <= 0.
    static void RequirePositive(std::vector<std::string>& problems, std::string_view field, float value);
    // Appends "<field> must be between <min> and <max> (is <value>)" when outside.
    static void RequireRange(std::vector<std::string>& problems, std::string_view field, float value, float min,
                             float max);

private:
    qb::Ref<ObjectPool> effectPool;
    // The effect template's own local pose, read from the pool's first copy.
    qb::Vector3 effectPosition{0};
    qb::Vector3 effectRotation{0};
    qb::Vector3 effectScale{1};
};

}  // namespace quorble

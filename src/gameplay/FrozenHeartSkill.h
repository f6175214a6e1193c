// FrozenHeartSkill: a freezing aura around the character that slows every other character inside it.
//
//   Attach     a child object "Frozen Heart Zone" at local zero with a SkillZone (trigger sphere of `radius`);
//              attached; the effect shown and scaled to `radius`; the holder's previous sound stopped, then
//              "frozen_heart" started on the character and kept in the holder
//   OnEnter    a negative SpeedModifying modifier of speed = the other's current GetSpeed() * slowdownPercent
//              / 100, stored for that character (once: a character already stored is not slowed twice)
//   OnExit     the stored modifier withdrawn and forgotten (a character without one is ignored)
//   Detach     the zone destroyed, every stored modifier withdrawn, the store emptied, not attached, the
//              effect returned, the sound stopped
// Two auras on one character merge (the stronger slow wins). Description: "[percent]", "[radius]".
#pragma once

#include "gameplay/ISkillZone.h"
#include "gameplay/SkillConfig.h"

namespace quorble {

class FrozenHeartSkill final : public SkillConfig, public ISkillZone {
public:
    static constexpr const char* kZoneName = "Frozen Heart Zone";
    static constexpr const char* kSound = "frozen_heart";

    float radius = 4;
    float slowdownPercent = 30;

    std::string_view TypeName() const override { return "FrozenHeartSkill"; }
    std::string GetDescription() const override;
    void Attach(Skill& holder, StatSystem& stats) override;
    void Detach(Skill& holder, StatSystem& stats) override;
    void Trigger(Skill& holder, StatSystem& stats, SkillTrigger trigger) override;
    void OnTick(Skill& holder, StatSystem& stats, float dt) override;
    void ReadFields(JsonFields& fields) override;
    void Validate(std::vector<std::string>& problems) const override;

    float GetRadius() const override { return radius; }
    void OnEnter(Skill& holder, BaseCharacter& other) override;
    void OnExit(Skill& holder, BaseCharacter& other) override;

private:
    static void StopSound(Skill& holder);
};

}  // namespace quorble

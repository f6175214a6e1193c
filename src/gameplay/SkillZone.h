// SkillZone: the trigger sphere through which a zone skill learns which characters enter and leave its area.
//
//   auto& zone = zoneObject.AddComponent<SkillZone>();
//   zone.DoInitialize(frozenHeart, holder, owner);   adds a trigger sphere of radius frozenHeart.GetRadius()
//
// Trigger enter / exit is passed on as the skill's OnEnter / OnExit with the holder, except: before
// DoInitialize; for objects on the layer "Battlefield"; for objects that carry no BaseCharacter; for the owner.
// The holder destroys its zone on Detach, and releases it when it goes away without one. Main thread only.
#pragma once

#include "platform/physics/PhysicsListener.h"
#include "platform/scene/Component.h"

namespace quorble {

class BaseCharacter;
class ISkillZone;
class Skill;

class SkillZone : public qb::Component, public qb::PhysicsListener {
    QB_COMPONENT(SkillZone)
public:
    void DoInitialize(ISkillZone& skill, Skill& skillHolder, BaseCharacter& owner);
    // Forgets the skill and holder (the holder is going away); the zone reports nothing from then on.
    void Release();

    ISkillZone* GetSkill() const { return skill_; }
    Skill* SkillHolder() const { return skillHolder_; }
    BaseCharacter* Owner() const;
    bool Initialized() const { return initialized; }

protected:
    void OnTriggerEnter(qb::Collider& other) override;
    void OnTriggerExit(qb::Collider& other) override;

private:
    // The character behind `other`, or null when the zone ignores it.
    BaseCharacter* Accept(qb::Collider& other) const;

    ISkillZone* skill_ = nullptr;
    Skill* skillHolder_ = nullptr;
    qb::Ref<BaseCharacter> owner_;
    bool initialized = false;
};

}  // namespace quorble

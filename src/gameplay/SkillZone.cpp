// SkillZone: a zone skill's trigger sphere, passing characters that enter and leave on to the skill.
#include "gameplay/SkillZone.h"

#include "gameplay/BaseCharacter.h"
#include "gameplay/GameLayers.h"
#include "gameplay/ISkillZone.h"
#include "platform/physics/SphereCollider.h"

namespace quorble {

// Meant to run once per zone, since each call adds another collider. The radius is read here only,
// so a later change of GetRadius does not resize the sphere.
void SkillZone::DoInitialize(ISkillZone& skill, Skill& skillHolder, BaseCharacter& owner) {
    skill_ = &skill;
    skillHolder_ = &skillHolder;
    owner_ = owner;
    GameLayers::EnsureNamed();
    GameLayers::KeepSkillZonesToCharacters();
    gameObject().SetLayer(GameLayers::SkillZone);
    gameObject().AddComponent<qb::SphereCollider>(
        qb::SphereColliderDef{.radius = skill.GetRadius(), .isTrigger = true});
    // Set last, so Accept turns away contacts reported during the setup.
    initialized = true;
}

// The collider stays, but Accept now refuses everything, so characters still inside get no OnExit.
void SkillZone::Release() {
    skill_ = nullptr;
    skillHolder_ = nullptr;
    initialized = false;
}

BaseCharacter* SkillZone::Owner() const { return owner_.Get(); }

BaseCharacter* SkillZone::Accept(qb::Collider& other) const {
    // A zone already marked for destruction can still receive contacts; they are dropped too.
    if (!initialized || !skill_ || !skillHolder_ || gameObject().IsDestroyRequested()) return nullptr;
    qb::GameObject& object = other.gameObject();
    if (object.Layer() == GameLayers::Battlefield) return nullptr;
    // Looks on the collider's own object only, not on its parents.
    BaseCharacter* character = object.GetComponent<BaseCharacter>();
    if (!character || character->Id() == owner_.Id()) return nullptr;
    return character;
}

void SkillZone::OnTriggerEnter(qb::Collider& other) {
    if (BaseCharacter* character = Accept(other)) skill_->OnEnter(*skillHolder_, *character);
}

void SkillZone::OnTriggerExit(qb::Collider& other) {
    if (BaseCharacter* character = Accept(other)) skill_->OnExit(*skillHolder_, *character);
}

}  // namespace quorble

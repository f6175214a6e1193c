// Mine: the pooled mine that MineSkill lays behind its character. It explodes when any character touches it
// (its layer included) and knocks every character within `influenceRange` up and away.
//
//   Mine* mine = MatchServices::Manager().GetMine();  mine->transform().SetPosition(p);  mine->DoInitialize(owner);
//
// Contact (while not `hit`): the water ("DeadArea") sends it back to its pool without exploding; objects on
// "Battlefield" and objects without a BaseCharacter are ignored; a character sets off the blast:
//   every collider on "Player" within influenceRange of the mine (a sphere overlap) that carries a character
//   is knocked with ThrowUp((u.x * f * 3000, |(u.x * f * 3000, u.z * f * 3000)|, u.z * f * 3000), Impulse,
//   owner, Explosion), where u is the unit direction from the mine to it (zero when they coincide) and
//   f = influenceRange / clamp(influenceRange - |u|, 0.001, influenceRange): |u| is 1 or 0, not the distance,
//   so every character in the blast gets the same strength (range 3: 1.5; range 1: 1000). The owner too.
//   For each one but the owner, unless the owner is Invisible, an emotion above the owner: Positive when the
//   knock-up took effect, Angry when it was refused. Then `hit`, the visible mine hidden, the sound
//   "explosion" at the contact point, the explosion effect played to its end, and back to the pool.
// The template (Mine::kTemplateName, RegisterTemplate): blast radius kTemplateRange, origin at its bottom, a
// dynamic body (it falls with a breaking part) with a sphere collider of radius 0.3, the visible disc "Model"
// and the explosion child "Explosion" (a ParticleEffect). A spent mine switches its collider off until it is
// laid again, so it is no obstacle while its explosion plays. Main thread only.
#pragma once

#include "core/PooledObject.h"
#include "platform/base/Math.h"
#include "platform/physics/PhysicsListener.h"

namespace quorble {

class BaseCharacter;

class Mine final : public PooledObject, public qb::PhysicsListener {
    QB_COMPONENT(Mine)
public:
    static constexpr const char* kTemplateName = "Mine";
    static constexpr float kBlastStrength = 3000;
    // The template's blast radius: f = 2, so a blast sends a character of mass ~200 off at ~30 m/s and
    // reaches the one who stepped on it and whoever stands right by (docs/balance.md).
    static constexpr float kTemplateRange = 2;
    static void RegisterTemplate();

    float influenceRange = 3;               // blast radius
    qb::Ref<qb::GameObject> mineObject;     // the visible mine, hidden once it exploded
    qb::Ref<PooledObject> explosionEffect;  // the explosion, a child of the mine

    // Armed for `owner`: the mine shown, the explosion hidden, not hit.
    void DoInitialize(BaseCharacter& owner);
    BaseCharacter* Owner() const;
    bool IsHit() const { return hit; }

    // The blast factor f for a range and the length of the unit direction (1, or 0 when they coincide).
    static float BlastFactor(float influenceRange, float unitLength);
    // The impulse a character at `offset` from the mine receives.
    static qb::Vector3 BlastForce(float influenceRange, const qb::Vector3& offset);

protected:
    void OnCollisionEnter(const qb::Collision& collision) override;

private:
    void Explode(BaseCharacter& trigger, const qb::Vector3& point);
    qb::Task<void> FinishExplosion();

    qb::Ref<BaseCharacter> owner_;
    bool hit = false;
};

}  // namespace quorble

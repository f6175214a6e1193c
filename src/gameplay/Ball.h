// Ball: the growing ball a moving character rolls in front of itself and can throw. A pooled object (template
// "Ball", CharacterTemplates.h) with its origin at its contact point.
//
// Lifecycle: in the pool → DoInitialize (rolling, pinned to the owner's anchor by position and rotation
// constraints) → either lost by its owner (Destroy: back to the pool, no effect) or thrown (Throw: free, runs
// straight along its facing, grows 2.5 times faster) → ended by a hit, the water or a larger ball (back to the
// pool with a hit effect or a water splash).
//
//   DoInitialize(owner, holder, size)   starts the ball for `owner` at the anchor `holder` (size on every axis)
//   Throw()                             releases it under the map manager's container; drawn normally
//   MorePowerful(other)                 size / other size >= 1.2
//   Destroy()                           quiet end: distance 0, not rolling or thrown, body reset, to the pool
//   render switches                     RenderSwitches.h (the hiding skill)
//
// Every physics step (growth, then rolling; all in 32-bit float):
//   k = 2^ln((size + 1)²); rate = baseGrowthRate × owner's GetSpeedModifying() / k, × 2.5 once thrown;
//   size += step × rate (skipped while currentSpeed is 0).
//   speed = `speed` × GetSpeedModifying() while carried (kept from the throw on); velocity = forward × speed
//   with its vertical part 0 on ground (a carried ball counts as on the ground; a thrown one is tested every
//   frame), else gravity's y as a velocity; the model spins about its right axis
//   by step × |v| × baseAccelationFactor / k degrees and `distance` grows by |v| × step.
// Contacts (while rolling): the water ends it (splash); an arena part more than 0.1 above it ends it at the
// contact; another character (not the owner) is knocked up with an Impulse of strength
// ownerMass × min(distance, 6 × speed), as much upward as horizontally, and the ball ends; another ball ends it
// unless this one is at least 1.2 times larger. Main thread only.
#pragma once

#include <optional>

#include "core/PooledObject.h"
#include "gameplay/RenderSwitches.h"
#include "platform/base/Math.h"
#include "platform/physics/Physics.h"
#include "platform/render/Constraint.h"
#include "platform/render/MeshRenderer.h"

namespace quorble {

class BaseCharacter;

class Ball final : public PooledObject, public qb::PhysicsListener {
    QB_COMPONENT(Ball)
public:
    static constexpr const char* TemplateName = "Ball";
    static constexpr float PowerRatio = 1.2f;  // a ball this many times larger survives a meeting
    static constexpr float ThrownGrowthFactor = 2.5f;
    static constexpr float MaxPushDistance = 6.0f;  // the push stops growing after 6 × speed metres

    // Template-set.
    qb::Ref<qb::MeshRenderer> modelRenderer;
    qb::Ref<qb::Rigidbody> rigidbody;
    qb::Ref<qb::GameObject> modelTransform;
    float speed = 5.0f;
    float baseGrowthRate = 1.0f;
    float baseAccelationFactor = 50.0f;

    qb::Renderer* Renderer() const { return modelRenderer.Get(); }
    BaseCharacter* Owner() const;
    bool IsRolling() const { return rolling; }
    bool IsThrowing() const { return throwing; }
    bool IsGrounded() const { return grounded; }
    float CurrentSize() const { return currentSize; }
    float CurrentSpeed() const { return currentSpeed; }
    float Distance() const { return distance; }
    const qb::Vector3& CurrentVelocity() const { return currentVelocity; }

    void DoInitialize(BaseCharacter& owner, qb::Transform& holder, float size);
    void Throw();
    bool MorePowerful(const Ball& opponent) const;
    void Destroy();

    void SetPropertyBlock(const qb::MaterialPropertyBlock& materialPropertyBlock,
                          const qb::MaterialPropertyBlock& originBlock) {
        switches.SetPropertyBlock(materialPropertyBlock, originBlock);
    }
    void ResetPropertyBlock() { switches.ResetPropertyBlock(); }
    void ChangeRenderMode(BlendMode blendMode) { switches.ChangeRenderMode(blendMode); }
    void CastShadow(bool on) { switches.CastShadow(on); }
    void ResetOriginRender() { switches.ResetOriginRender(); }

    // The growth divisor k = 2^ln((size + 1)²), each function rounded to float as the game computes it.
    static float GrowthDivisor(float size);
    // Size gained per second: baseGrowthRate × speedModifying / k, times 2.5 when thrown.
    static float GrowthRate(float baseGrowthRate, float speedModifying, float size, bool thrown);
    // The knock-up a ball gives: direction from the ball to the target on the ground plane, strength
    // ownerMass × min(distance, 6 × ballSpeed), as much upward as horizontally.
    static qb::Vector3 HitForce(const qb::Vector3& ballPosition, const qb::Vector3& targetPosition, float ownerMass,
                                float distance, float ballSpeed);

protected:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const qb::Collision& collision) override;

private:
    void ResetBody();
    void OnHit(std::optional<qb::Vector3> hitPosition);
    float OwnerSpeedModifying() const;

    RenderSwitches switches;
    qb::Ref<qb::PositionConstraint> positionConstraint;
    qb::Ref<qb::RotationConstraint> rotationConstraint;
    qb::Ref<BaseCharacter> owner_;
    qb::Ref<qb::Collider> ignoredOwnerCollider;
    bool rolling = false;
    bool throwing = false;
    bool grounded = false;
    float currentSize = 0;
    float distance = 0;
    float currentSpeed = 0;
    qb::Vector3 currentVelocity{0};
};

}  // namespace quorble

// SimpleMovement: a character's mover. It turns the character toward the last movement input, drives its
// rigid body at the character's speed along its facing, moves by force while airborne after a knock-up,
// applies knock-up forces and reports the movement force that decides bump pushes.
//
// Sits on the character's root next to its Rigidbody and collider (found in Awake).
//   DoInitialize()              speed 0, not moving, not flying, body dynamic (once per match set-up)
//   EnableMovement(on)          nothing when unchanged; disabling zeroes the speed and input vectors
//   EnableFly(on)               flying: input accelerates the body (3 × the speed vector, m/s²) instead of
//                               setting its velocity
//   EnableRigidbody(on)         the body is kinematic exactly when `on` is false
//   SetMovementInput(input)     x = world x, y = world z; (0, 0) keeps the target rotation and the velocity
//   SetMass(kg), SetSpeed(m/s)  the body's mass; the speed applied along the facing
//   ThrowUp(force, mode)        velocity zeroed now, then the force is added (applied at the next step)
//   MovementForce()             0.1 when not moving or flying; else 0.5 × |speed vector|² × mass
//   Height()                    twice the collider's vertical half-extent, metres
// Physics step (FixedUpdate), only while moving with a speed other than 0: the body turns toward the target
// rotation by rotateLerpSpeed × step time; with input, the speed vector follows the facing (not the input).
// Main thread only.
#pragma once

#include "platform/base/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace quorble {

class SimpleMovement : public qb::Component {
    QB_COMPONENT(SimpleMovement)
public:
    // Template-set: when present, its local rotation takes the target rotation on every non-zero input.
    qb::Ref<qb::GameObject> inputDirector;
    // Template-set turning rate: times the step time, the interpolation factor toward the target rotation.
    float rotateLerpSpeed = 10.0f;

    qb::Rigidbody* Rigidbody() const { return rigidbody.Get(); }
    qb::Collider* Collider() const { return collider.Get(); }
    bool Moving() const { return moving; }
    bool Flying() const { return flying; }
    float CurrentSpeed() const { return currentSpeed; }
    const qb::Vector3& MoveVector() const { return moveVector; }
    const qb::Vector3& SpeedVector() const { return speedVector; }
    const qb::Quaternion& TargetRotation() const { return targetRotation; }
    float Height() const;

    void DoInitialize();
    void EnableMovement(bool isActived);
    void EnableFly(bool isActived);
    void EnableRigidbody(bool isEnabled);
    void SetMovementInput(const qb::Vector2& movementInput);
    void SetMass(float mass);
    void SetSpeed(float speed) { currentSpeed = speed; }
    void ThrowUp(const qb::Vector3& throwForce, qb::ForceMode mode);
    float MovementForce() const;

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    qb::Ref<qb::Rigidbody> rigidbody;
    qb::Ref<qb::Collider> collider;
    bool moving = false;
    bool flying = false;
    float currentSpeed = 0;
    qb::Vector3 moveVector{0};
    qb::Vector3 speedVector{0};
    qb::Quaternion targetRotation{1, 0, 0, 0};
};

}  // namespace quorble

// The character's mover: turning, ground movement by velocity, airborne steering by acceleration, knock-ups.
#include "gameplay/SimpleMovement.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/time/Time.h"

namespace quorble {

// Setters store state, and the physics step turns it into rotation, velocity or acceleration on
// the body; the kinematic switch, mass and ThrowUp go to the body at once instead. DoInitialize
// leaves the mover stopped, so EnableMovement(true) and a speed other than 0 must follow it before
// FixedUpdate does anything. Calls that need the body skip it when it is missing.
void SimpleMovement::Awake() {
    rigidbody = GetComponent<qb::Rigidbody>();
    collider = GetComponent<qb::Collider>();
}

float SimpleMovement::Height() const {
    qb::Collider* c = collider.Get();
    return c ? c->GetBounds().extents.y * 2.0f : 0.0f;
}

void SimpleMovement::DoInitialize() {
    currentSpeed = 0;
    moving = false;
    flying = false;
    EnableRigidbody(true);
}

void SimpleMovement::EnableMovement(bool isActived) {
    if (moving == isActived) return;
    if (!isActived) {
        speedVector = qb::Vector3(0);
        moveVector = qb::Vector3(0);
    }
    moving = isActived;
}

void SimpleMovement::EnableFly(bool isActived) { flying = isActived; }

void SimpleMovement::EnableRigidbody(bool isEnabled) {
    if (qb::Rigidbody* body = rigidbody.Get()) body->SetKinematic(!isEnabled);
}

void SimpleMovement::SetMovementInput(const qb::Vector2& movementInput) {
    moveVector = qb::Vector3(movementInput.x, moveVector.y, movementInput.y);
    // A zero input has no direction to look along, so the last target stays and the body goes on
    // turning toward it.
    if (movementInput.x == 0 && movementInput.y == 0) return;
    targetRotation = qb::math::LookRotation(qb::Vector3(movementInput.x, 0, movementInput.y), qb::math::Up());
    if (qb::GameObject* director = inputDirector.Get()) director->transform().SetLocalRotation(targetRotation);
}

void SimpleMovement::SetMass(float mass) {
    if (qb::Rigidbody* body = rigidbody.Get()) body->SetMass(mass);
}

void SimpleMovement::ThrowUp(const qb::Vector3& throwForce, qb::ForceMode mode) {
    qb::Rigidbody* body = rigidbody.Get();
    if (!body) return;
    body->SetVelocity(qb::Vector3(0));
    body->AddForce(throwForce, mode);
}

// Kinetic energy of the last speed vector: (3, 0, 4) with mass 2 gives 0.5 × 25 × 2 = 25. The
// vertical part counts too, and a missing body gives 0 while moving on the ground.
float SimpleMovement::MovementForce() const {
    if (!moving || flying) return 0.1f;
    qb::Rigidbody* body = rigidbody.Get();
    float mass = body ? body->Mass() : 0.0f;
    return 0.5f * glm::length2(speedVector) * mass;
}

void SimpleMovement::FixedUpdate() {
    if (!moving || currentSpeed == 0) return;
    qb::Rigidbody* body = rigidbody.Get();
    if (!body) return;
    // At rate 10 and a step of 0.02 s the factor is 0.2, a fifth of the remaining turn per step.
    // The clamp stops a long step from turning past the target.
    float t = qb::math::Clamp01(rotateLerpSpeed * qb::Time::FixedDeltaTime());
    body->MoveRotation(glm::slerp(body->Rotation(), targetRotation, t));

    if (moveVector.x == 0 && moveVector.z == 0) return;
    // The character runs where it faces while it turns, not where the input points.
    qb::Vector3 forward = transform().Forward();
    speedVector.x = currentSpeed * forward.x;
    speedVector.z = currentSpeed * forward.z;
    if (flying) {
        speedVector.y = 0;
        body->AddForce(qb::Vector3(3.0f * speedVector.x, 0, 3.0f * speedVector.z), qb::ForceMode::Acceleration);
    } else {
        // The body's own vertical velocity is carried over, since writing 0 here would cancel its
        // fall at each step.
        speedVector.y = body->Velocity().y;
        body->SetVelocity(speedVector);
    }
}

}  // namespace quorble

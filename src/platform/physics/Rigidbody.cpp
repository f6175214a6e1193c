// Rigidbody: settings, velocities, collected forces and poses, handed to the physics world.
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"

namespace qb {
namespace {

// Keeps a body's settings and motion in fields while it is outside the physics world, and works
// with the live Bullet object while object_ is set. Setters for settings store the value first and
// then tell the world, which is handed the whole body. Velocity and pose getters read Bullet when
// joined, and the fields or the transform otherwise. AddForce and the two Move calls only leave
// requests in fields with a flag beside them. OnEnable and OnDisable mark the join and the leave.
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// NaN fails the comparison and infinity fails isfinite, so both become 1, as do zero and negative
// masses.
float ValidMass(float mass) { return mass > 0 && std::isfinite(mass) ? mass : 1.0f; }
// Zero is a legal drag, unlike a zero mass; -0.5 or NaN becomes 0.
float ValidDrag(float drag) { return drag >= 0 && std::isfinite(drag) ? drag : 0.0f; }

physics_detail::PhysicsWorld* World() { return physics_detail::PhysicsWorld::Current(); }

}  // namespace

// Bad numbers are replaced silently here, since there is no earlier value to keep; the setters
// refuse them and log instead.
Rigidbody::Rigidbody(const RigidbodyDef& def)
    : mass_(ValidMass(def.mass)),
      drag_(ValidDrag(def.drag)),
      angularDrag_(ValidDrag(def.angularDrag)),
      useGravity_(def.useGravity),
      isKinematic_(def.isKinematic),
      constraints_(def.constraints) {}

// A body still joined when destroyed leaves here. The world is tested for null because it may
// already be gone.
Rigidbody::~Rigidbody() {
    if (object_)
        if (auto* world = World()) world->BodyLeft(*this);
}

void Rigidbody::SetMass(float mass) {
    // The negated comparison is also true for NaN; positive infinity passes it and is stopped by
    // isfinite.
    if (!(mass > 0) || !std::isfinite(mass)) {
        Log::Error("Rigidbody.SetMass on '{0}': {1} is not a mass; it stays {2}", gameObject().Name(), mass, mass_);
        return;
    }
    mass_ = mass;
    // World() is used without a null test: object_ being set implies that a world exists.
    if (object_) World()->BodyChanged(*this);
}

void Rigidbody::SetDrag(float drag) {
    if (!(drag >= 0) || !std::isfinite(drag)) {
        Log::Error("Rigidbody.SetDrag on '{0}': {1} is not a drag", gameObject().Name(), drag);
        return;
    }
    drag_ = drag;
    if (object_) World()->BodyChanged(*this);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    if (!(angularDrag >= 0) || !std::isfinite(angularDrag)) {
        Log::Error("Rigidbody.SetAngularDrag on '{0}': {1} is not a drag", gameObject().Name(), angularDrag);
        return;
    }
    angularDrag_ = angularDrag;
    if (object_) World()->BodyChanged(*this);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (useGravity_ == useGravity) return;
    useGravity_ = useGravity;
    if (object_) World()->BodyChanged(*this);
}

void Rigidbody::SetKinematic(bool isKinematic) {
    if (isKinematic_ == isKinematic) return;
    isKinematic_ = isKinematic;
    // Motion and forces are cleared before the world hears of the new type, so the call below
    // finds the fields at rest. A requested MovePosition or MoveRotation is kept.
    velocity_ = angularVelocity_ = Vector3(0);
    pendingForce_ = pendingAcceleration_ = pendingImpulse_ = pendingVelocityChange_ = Vector3(0);
    hasPending_ = false;
    if (object_) World()->BodyTypeChanged(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    constraints_ = constraints;
    if (object_) World()->BodyChanged(*this);
}

Vector3 Rigidbody::Velocity() const {
    if (!object_) return velocity_;
    const btVector3& v = object_->rigid->getLinearVelocity();
    return Vector3(v.x(), v.y(), v.z());
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    if (!Finite(velocity)) {
        Log::Error("Rigidbody.SetVelocity on '{0}': the velocity must be finite", gameObject().Name());
        return;
    }
    // This comes after the finite check, so a NaN sent to a kinematic body is still logged.
    if (isKinematic_) return;
    // The last argument picks the velocity: false for linear, true for angular.
    if (object_)
        World()->SetBodyVelocity(*this, velocity, false);
    else
        velocity_ = velocity;
}

Vector3 Rigidbody::AngularVelocity() const {
    if (!object_) return angularVelocity_;
    const btVector3& w = object_->rigid->getAngularVelocity();
    return Vector3(w.x(), w.y(), w.z());
}

void Rigidbody::SetAngularVelocity(const Vector3& angularVelocity) {
    if (!Finite(angularVelocity)) {
        Log::Error("Rigidbody.SetAngularVelocity on '{0}': the angular velocity must be finite", gameObject().Name());
        return;
    }
    if (isKinematic_) return;
    if (object_)
        World()->SetBodyVelocity(*this, angularVelocity, true);
    else
        angularVelocity_ = angularVelocity;
}

// Each mode has its own sum because mass and step scale them differently. With mass 2 and a step
// of 0.02, two Force calls of 10 add 0.2 m/s, while one Impulse of 10 adds 5 m/s.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!Finite(force)) {
        Log::Error("Rigidbody.AddForce on '{0}': the force must be finite", gameObject().Name());
        return;
    }
    if (isKinematic_) return;
    switch (mode) {
        case ForceMode::Force: pendingForce_ += force; break;
        case ForceMode::Acceleration: pendingAcceleration_ += force; break;
        case ForceMode::Impulse: pendingImpulse_ += force; break;
        case ForceMode::VelocityChange: pendingVelocityChange_ += force; break;
    }
    hasPending_ = true;
}

Vector3 Rigidbody::Position() const {
    if (!object_) return transform().Position();
    const btTransform& t = object_->rigid->getWorldTransform();
    Quaternion q(t.getRotation().w(), t.getRotation().x(), t.getRotation().y(), t.getRotation().z());
    Vector3 origin(t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z());
    // Bullet's origin is the shape's centre, so the turned offset is taken off. With offset
    // (0,1,0), a quarter turn about z and a body at (5,5,0), the offset turns to (-1,0,0) and the
    // object is at (6,5,0).
    return origin - q * object_->centerOffset;
}

Quaternion Rigidbody::Rotation() const {
    if (!object_) return transform().Rotation();
    btQuaternion q = object_->rigid->getWorldTransform().getRotation();
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

void Rigidbody::SetPosition(const Vector3& position) {
    if (!Finite(position)) {
        Log::Error("Rigidbody.SetPosition on '{0}': the position must be finite", gameObject().Name());
        return;
    }
    // The transform must be written first: BodyTeleported receives no pose, only the body.
    transform().SetPosition(position);
    if (object_) World()->BodyTeleported(*this);
}

void Rigidbody::SetRotation(const Quaternion& rotation) {
    transform().SetRotation(rotation);
    if (object_) World()->BodyTeleported(*this);
}

// Requests do not add up: a later call replaces the target. The transform stays as it is here.
void Rigidbody::MovePosition(const Vector3& position) {
    if (!Finite(position)) {
        Log::Error("Rigidbody.MovePosition on '{0}': the position must be finite", gameObject().Name());
        return;
    }
    movePosition_ = position;
    hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    moveRotation_ = rotation;
    hasMoveRotation_ = true;
}

void Rigidbody::OnEnable() { physics_detail::PhysicsWorld::Get().BodyJoined(*this); }

void Rigidbody::OnDisable() {
    // Disabling can happen after the world has gone, hence the null test that OnEnable does
    // without.
    if (auto* world = World()) world->BodyLeft(*this);
}

}  // namespace qb

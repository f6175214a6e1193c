// A rigid body: makes its object move under gravity, forces and contacts, or be moved as a kinematic body.
//
// Body types:
//   dynamic    moved by the simulation (gravity, forces, contacts); its transform follows it after each step
//   kinematic  moved by its transform (a tween, a parent) or MovePosition / MoveRotation; it pushes dynamic
//              bodies and carries the ones resting on it, nothing pushes it back
//   static     no Rigidbody at all: a collider on its own (see Collider.h)
// The body's shape is the first collider on its own object; the body turns about that collider's centre.
// Bodies never fall asleep: the game drives them every step and the arena moves under resting ones.
// Fast bodies are swept (continuous collision detection) so that they do not pass through thin or thick
// colliders; speeds are capped at kMaxSpeed, far above anything the game makes, to keep the world finite.
//
// Timing: velocities and poses written here take effect at once; AddForce is collected and applied at the
// start of the next physics step (see Physics.h for the order within a step). Main thread only.
#pragma once

#include <cstdint>

#include "platform/base/Math.h"
#include "platform/physics/PhysicsListener.h"
#include "platform/scene/Component.h"

namespace qb {

namespace physics_detail {
class PhysicsWorld;
struct WorldObject;
}  // namespace physics_detail

// How AddForce changes the velocity, with m the mass and dt the fixed step.
enum class ForceMode : std::uint8_t {
    Force,           // newtons:       Δv = F·dt/m
    Acceleration,    // m/s²:          Δv = a·dt
    Impulse,         // newton-seconds: Δv = J/m
    VelocityChange,  // m/s:           Δv = v
};

// Axes along or about which the simulation may not move the body (world axes). Velocities written on a
// frozen axis are dropped there.
enum class RigidbodyConstraints : std::uint8_t {
    None = 0,
    FreezePositionX = 1 << 0,
    FreezePositionY = 1 << 1,
    FreezePositionZ = 1 << 2,
    FreezeRotationX = 1 << 3,
    FreezeRotationY = 1 << 4,
    FreezeRotationZ = 1 << 5,
    FreezePosition = 0b000111,
    FreezeRotation = 0b111000,
    FreezeAll = 0b111111,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool HasAny(RigidbodyConstraints value, RigidbodyConstraints flags) {
    return (static_cast<std::uint8_t>(value) & static_cast<std::uint8_t>(flags)) != 0;
}

struct RigidbodyDef {
    float mass = 1.0f;          // kg, > 0
    float drag = 0.0f;          // per second: each step the velocity loses drag·dt of itself
    float angularDrag = 0.05f;  // the same for the angular velocity
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
};

class Rigidbody final : public Component {
    QB_COMPONENT(Rigidbody)
public:
    static constexpr float kMaxSpeed = 1.0e7f;  // m/s

    explicit Rigidbody(const RigidbodyDef& def = {});
    ~Rigidbody() override;

    // Mass in kg; the inertia is recomputed from the shape. Values ≤ 0 or non-finite are refused (logged).
    float Mass() const { return mass_; }
    void SetMass(float mass);
    float Drag() const { return drag_; }
    void SetDrag(float drag);  // negative or non-finite refused (logged)
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float angularDrag);
    // Whether the world's gravity pulls this body. Honoured from the moment the body joins the world.
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    // Switching between dynamic and kinematic zeroes both velocities and drops collected forces.
    bool IsKinematic() const { return isKinematic_; }
    void SetKinematic(bool isKinematic);
    RigidbodyConstraints Constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);

    // Linear velocity in m/s and angular velocity in rad/s, read and written at once. Writing does not clear
    // the forces collected for the next step. Writes on a kinematic body are ignored (it moves by its pose).
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& velocity);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& angularVelocity);

    // Collects a force for the next physics step (see ForceMode). Ignored on a kinematic body; non-finite
    // values are refused (logged).
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

    // The object's pose as the simulation has it (the transform's when the body is not in the world).
    Vector3 Position() const;
    Quaternion Rotation() const;
    // Teleports: sets the transform and the body now, keeping the velocity.
    void SetPosition(const Vector3& position);
    void SetRotation(const Quaternion& rotation);
    // Moves to a pose during the next step: a kinematic body travels there (and carries what rests on it),
    // a dynamic one is placed there keeping its velocity.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    // Whether it takes part in the simulation now (enabled on an active object).
    bool InWorld() const { return object_ != nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class physics_detail::PhysicsWorld;
    float mass_;
    float drag_;
    float angularDrag_;
    bool useGravity_;
    bool isKinematic_;
    RigidbodyConstraints constraints_;
    // Kept while the body is out of the world, handed over when it joins.
    Vector3 velocity_{0};
    Vector3 angularVelocity_{0};
    // Collected for the next step, by mode.
    Vector3 pendingForce_{0};
    Vector3 pendingAcceleration_{0};
    Vector3 pendingImpulse_{0};
    Vector3 pendingVelocityChange_{0};
    bool hasPending_ = false;
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vector3 movePosition_{0};
    Quaternion moveRotation_{1, 0, 0, 0};
    physics_detail::WorldObject* object_ = nullptr;  // set while in the world
    physics_detail::ListenerCache listeners_;
};

}  // namespace qb

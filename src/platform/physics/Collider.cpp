// Collider: settings, bounds, and joining and leaving the physics world with the component's life.
#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/ShapeGeometry.h"
#include "platform/scene/GameObject.h"

namespace qb {

// Holds the settings common to all colliders and ties them to the physics world. Enabling joins
// the world, disabling or destroying leaves it, and in between a setter stores its value before
// reporting it, so that the world can read the new one. object_ links to the world's record and is
// null outside it.
Collider::Collider(ColliderShape shape, const Vector3& center, bool isTrigger, const PhysicMaterial& material)
    : shape_(shape), center_(center), isTrigger_(isTrigger), material_(material) {}

Collider::~Collider() {
    if (object_)
        if (auto* world = physics_detail::PhysicsWorld::Current()) world->ColliderLeft(*this);
}

void Collider::SetCenter(const Vector3& center) {
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) {
        Log::Error("{0}.SetCenter on '{1}': the centre must be finite", TypeName(), gameObject().Name());
        return;
    }
    center_ = center;
    SizeChanged();
}

void Collider::SetTrigger(bool isTrigger) {
    if (isTrigger_ == isTrigger) return;
    isTrigger_ = isTrigger;
    if (object_) physics_detail::PhysicsWorld::Get().ColliderChanged(*this);
}

void Collider::SetMaterial(const PhysicMaterial& material) {
    material_ = material;
    if (object_) physics_detail::PhysicsWorld::Get().ColliderChanged(*this);
}

Bounds Collider::GetBounds() const {
    using namespace physics_detail;
    return BoundsOf(GeometryOf(*this, transform().LossyScale()), FrameOf(*this));
}

Rigidbody* Collider::AttachedRigidbody() const { return object_ ? object_->body : nullptr; }

void Collider::OnEnable() { physics_detail::PhysicsWorld::Get().ColliderJoined(*this); }

void Collider::OnDisable() {
    // Current() can be null, so leaving when there is no world does nothing.
    if (auto* world = physics_detail::PhysicsWorld::Current()) world->ColliderLeft(*this);
}

void Collider::OnDestroy() {
    // Also drops ignore pairs of a collider that was never in the world.
    if (auto* world = physics_detail::PhysicsWorld::Current()) world->ColliderLeft(*this);
}

void Collider::SizeChanged() {
    // An enabled collider may have no world object, for want of a usable shape; the second test
    // still reports its new size.
    if (object_ || IsActiveAndEnabled()) physics_detail::PhysicsWorld::Get().ColliderChanged(*this);
}

}  // namespace qb

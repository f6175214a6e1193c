// SphereCollider: a sphere shape.
#include "platform/physics/SphereCollider.h"

#include <cmath>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace qb {

// Stores the sphere's local radius; the constructor makes a negative one positive and replaces a
// non-finite one with 0.5, while SetRadius refuses both.
SphereCollider::SphereCollider(const SphereColliderDef& def)
    : Collider(ColliderShape::Sphere, def.center, def.isTrigger, def.material),
      radius_(std::isfinite(def.radius) ? std::fabs(def.radius) : 0.5f) {}

void SphereCollider::SetRadius(float radius) {
    if (!(radius >= 0) || !std::isfinite(radius)) {
        Log::Error("SphereCollider.SetRadius on '{0}': {1} is not a radius", gameObject().Name(), radius);
        return;
    }
    radius_ = radius;
    // Called after the store, so the new radius is already readable.
    SizeChanged();
}

}  // namespace qb

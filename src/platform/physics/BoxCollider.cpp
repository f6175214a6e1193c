// BoxCollider: a cuboid shape.
#include "platform/physics/BoxCollider.h"

#include <cmath>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace qb {

// Stores box edge lengths as absolute values in both constructor and setter, so (-2, 1, 3) becomes
// (2, 1, 3).
BoxCollider::BoxCollider(const BoxColliderDef& def)
    : Collider(ColliderShape::Box, def.center, def.isTrigger, def.material), size_(glm::abs(def.size)) {}

void BoxCollider::SetSize(const Vector3& size) {
    // One bad component refuses the whole vector, leaving the old size and skipping SizeChanged.
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || !std::isfinite(size.z)) {
        Log::Error("BoxCollider.SetSize on '{0}': the size must be finite", gameObject().Name());
        return;
    }
    size_ = glm::abs(size);
    SizeChanged();
}

}  // namespace qb

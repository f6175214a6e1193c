// CapsuleCollider: a capsule shape along one local axis.
#include "platform/physics/CapsuleCollider.h"

#include <cmath>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace qb {
namespace {
// Keeps a capsule's radius, height and axis usable and passes changes on. The constructor repairs
// bad values silently, while the setters log them and leave the old value in place. A setter
// stores its value first and then calls SizeChanged, which decides whether the physics world has
// to hear of it.
float Usable(float value, float fallback) { return std::isfinite(value) ? std::fabs(value) : fallback; }
}  // namespace

CapsuleCollider::CapsuleCollider(const CapsuleColliderDef& def)
    : Collider(ColliderShape::Capsule, def.center, def.isTrigger, def.material),
      radius_(Usable(def.radius, 0.5f)),
      height_(Usable(def.height, 2.0f)),
      direction_(static_cast<int>(def.direction) <= 2 ? def.direction : CapsuleDirection::Y) {}

void CapsuleCollider::SetRadius(float radius) {
    // Written as a negated comparison so that NaN fails it too; zero is accepted.
    if (!(radius >= 0) || !std::isfinite(radius)) {
        Log::Error("CapsuleCollider.SetRadius on '{0}': {1} is not a radius", gameObject().Name(), radius);
        return;
    }
    radius_ = radius;
    SizeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (!(height >= 0) || !std::isfinite(height)) {
        Log::Error("CapsuleCollider.SetHeight on '{0}': {1} is not a height", gameObject().Name(), height);
        return;
    }
    height_ = height;
    SizeChanged();
}

void CapsuleCollider::SetDirection(CapsuleDirection direction) {
    // The enum's underlying type is unsigned, so one upper check is enough.
    if (static_cast<int>(direction) > 2) {
        Log::Error("CapsuleCollider.SetDirection on '{0}': {1} is not an axis", gameObject().Name(),
                   static_cast<int>(direction));
        return;
    }
    direction_ = direction;
    SizeChanged();
}

}  // namespace qb

// Between our types and Bullet's: vector and rotation conversions, finiteness checks, and the way back from a
// Bullet object to the world object it stands for. Internal to the physics module.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/base/Math.h"
#include "platform/physics/PhysicsWorld.h"

namespace qb::physics_detail {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 ToQb(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion ToQb(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

// The collision margin Bullet rounds boxes and hulls by: its default, but at most this share of the smallest
// half size.
constexpr float kDefaultMargin = 0.04f;
constexpr float kMarginShare = 0.1f;

inline bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

// The world object behind a Bullet object, or null for one that is not ours.
inline WorldObject* Owner(const btCollisionObject* object) {
    return object ? static_cast<WorldObject*>(object->getUserPointer()) : nullptr;
}

inline bool InBullet(const WorldObject& o) { return o.object && o.object->getBroadphaseHandle() != nullptr; }

}  // namespace qb::physics_detail

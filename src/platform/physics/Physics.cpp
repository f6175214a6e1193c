// Physics: the world's settings and queries behind static calls.
#include "platform/physics/Physics.h"

#include <cmath>

#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/time/Time.h"

namespace qb {
namespace {

// Forwards static calls to the current PhysicsWorld, or to Time for the step length. Gravity, step
// lengths and layer numbers are checked here first, and a refused value leaves the setting as it
// was; query arguments and collider pairs are passed on as given. The world is fetched anew at
// each call, so no reference is held across a change of engine.
physics_detail::PhysicsWorld& World() { return physics_detail::PhysicsWorld::Get(); }

bool ValidLayer(int layer) { return layer >= 0 && layer < LayerMask::kLayerCount; }

}  // namespace

Rigidbody* RaycastHit::AttachedRigidbody() const { return collider ? collider->AttachedRigidbody() : nullptr; }

Vector3 Physics::Gravity() { return World().Gravity(); }

void Physics::SetGravity(const Vector3& gravity) {
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z)) {
        Log::Error("Physics.SetGravity: the gravity must be finite");
        return;
    }
    World().SetGravity(gravity);
}

float Physics::FixedDeltaTime() { return Time::FixedDeltaTime(); }

void Physics::SetFixedDeltaTime(float seconds) {
    // NaN > 0 is false, so the negated test refuses NaN along with zero and negatives; isfinite is
    // left to stop infinity.
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        Log::Error("Physics.SetFixedDeltaTime: {0} is not a step length; it stays {1}", seconds,
                   Time::FixedDeltaTime());
        return;
    }
    Time::SetFixedDeltaTime(seconds);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) {
        Log::Error("Physics.IgnoreLayerCollision: layers {0} and {1} must be in 0..31", layer1, layer2);
        return;
    }
    // The world is told which layers do collide, the opposite sense of this call, hence the
    // negation here and in the getter.
    World().SetLayerCollision(layer1, layer2, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    // Layers out of range read as not ignored, with no log, unlike the setter.
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return false;
    return !World().LayersCollide(layer1, layer2);
}

void Physics::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    World().SetIgnoreCollision(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) { return World().IgnoresCollision(a, b); }

std::optional<RaycastHit> Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                           const QueryFilter& filter) {
    return World().Raycast(origin, direction, maxDistance, filter);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            const QueryFilter& filter) {
    return World().RaycastAll(origin, direction, maxDistance, filter);
}

std::optional<RaycastHit> Physics::Linecast(const Vector3& start, const Vector3& end, const QueryFilter& filter) {
    // The direction keeps its length and the distance is passed separately: from (0, 0, 0) to (0,
    // 3, 4) the ray reaches 5 metres. Equal ends give a zero direction, so no hit.
    return Raycast(start, end - start, glm::length(end - start), filter);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, const QueryFilter& filter) {
    return World().OverlapSphere(center, radius, filter);
}

}  // namespace qb

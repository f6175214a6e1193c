// Physics: rigid bodies, colliders, contact and trigger events, queries and layers, on Bullet 3.
//
//   GameObject& ball = GameObject::Create("Ball");
//   ball.AddComponent<Rigidbody>(RigidbodyDef{.mass = 2, .useGravity = false});
//   ball.AddComponent<SphereCollider>(SphereColliderDef{.radius = 0.5f});
//   ball.GetComponent<Rigidbody>()->AddForce({0, 0, 10}, ForceMode::Impulse);
//   if (auto hit = Physics::Raycast(p, {0, -1, 0}, 0.1f, {.layerMask = LayerMask::GetMask({"Battlefield"})}))
//       ... hit->collider, hit->point, hit->normal, hit->distance
//
// The world belongs to the running Engine: it is made when the first collider or body is enabled (or the
// first call below is made) and goes with the engine. It steps in the engine's Physics stage, once per fixed
// step (Time::FixedDeltaTime, 0.02 s unless changed); at time scale 0 no step runs. Within one fixed step:
//   1. FixedUpdate hooks (movers set velocities)
//   2. transforms pushed to the world: moved transforms teleport dynamic bodies, move kinematic ones (which
//      carry what rests on them) and static colliders; scale changes resize shapes; MovePosition/Rotation
//   3. the forces collected since the last step are applied (Rigidbody::AddForce)
//   4. one Bullet step of the fixed step's length
//   5. the poses of dynamic bodies are written back to their transforms
//   6. events, from a snapshot of the touching pairs taken after the step (see PhysicsListener.h)
// So a push given with ForceMode::Force to a character that sets its own velocity every step lasts one step
// horizontally, while its upward part stays.
//
// Events: a pair touches when one of its contact points is at most kTouchDistance apart. Contact Enter is
// sent once per touch, Stay at every later step of it, Exit when it ends; a pair with a trigger gets trigger
// Enter and Exit from the per-step change of overlaps (an object already inside a new trigger gets one
// Enter). Only pairs with at least one dynamic body interact or report. Colliders, bodies and objects
// disabled or destroyed in a callback leave the world before the next step; their pairs end there (the side
// still in the world is told Exit).
//
// Queries see the world as it stands after the last step, plus colliders added and bodies teleported with
// Rigidbody::SetPosition since (a transform moved by hand is seen once the next step has begun); they skip
// triggers unless asked, take a layer mask, can leave out one collider (the caller's own), and never hit a
// collider whose inside the ray starts in. They may be called from any hook and from event callbacks. The
// colliders they return are valid until the end of the frame.
//
// Layers: 32 (LayerMask.h), a collision matrix (all pairs collide by default), and ignored collider pairs.
// Main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "platform/base/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsListener.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace qb {

enum class QueryTriggerInteraction : std::uint8_t {
    Ignore,   // triggers are passed over (the default)
    Collide,  // triggers are reported like solid colliders
};

// Which colliders a query considers.
struct QueryFilter {
    std::uint32_t layerMask = LayerMask::kEverything;
    QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore;
    const Collider* ignore = nullptr;  // typically the caller's own collider
};

struct RaycastHit {
    Collider* collider = nullptr;  // valid until the end of the frame
    Vector3 point{0};              // world
    Vector3 normal{0, 1, 0};       // unit surface normal at the point
    float distance = 0;            // metres from the ray's origin

    Rigidbody* AttachedRigidbody() const;  // the hit collider's body, or null when it is static
};

class Physics {
public:
    static constexpr float kTouchDistance = 0.01f;    // metres: contact points farther apart do not touch
    static constexpr float kMaxRayDistance = 1.0e6f;  // metres: "infinite" rays stop here

    // Gravity in m/s², default (0, -9.81, 0). Non-finite values are refused (logged).
    static Vector3 Gravity();
    static void SetGravity(const Vector3& gravity);
    // The fixed step in seconds (default 0.02); one physics step runs per fixed step. Values ≤ 0 or
    // non-finite are refused (logged).
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);

    // Collision matrix: whether colliders on these two layers interact (and report). Default: all do.
    // Layers outside 0..31 are refused (logged).
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Makes two colliders pass through each other (a ball and its owner). It lasts until either leaves the
    // world (disabled, deactivated or destroyed); both must be in the world when it is called (else logged).
    static void IgnoreCollision(const Collider& a, const Collider& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider& a, const Collider& b);

    // The closest hit along a ray (direction need not be unit length; zero gives no hit).
    static std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction,
                                             float maxDistance = std::numeric_limits<float>::infinity(),
                                             const QueryFilter& filter = {});
    // Every collider the ray hits, once each, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = std::numeric_limits<float>::infinity(),
                                              const QueryFilter& filter = {});
    // The closest hit on the segment from start to end.
    static std::optional<RaycastHit> Linecast(const Vector3& start, const Vector3& end, const QueryFilter& filter = {});
    // Every collider that overlaps the sphere, once each, in the order the world finds them.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, const QueryFilter& filter = {});
};

}  // namespace qb

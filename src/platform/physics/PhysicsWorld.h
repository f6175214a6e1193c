// The Bullet world behind the physics module, one per Engine. Internal to the physics module: nothing outside
// src/platform/physics includes this header.
//
// Its parts, one file each: the world and its step (PhysicsWorld.cpp), the broadphase shortcuts
// (BroadphaseShortcuts.h), the capsule and sphere contacts with hulls (HullContact.h), the queries
// (PhysicsQueries.cpp) and the events (PhysicsEvents.cpp).
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "platform/physics/BroadphaseShortcuts.h"
#include "platform/physics/Physics.h"
#include "platform/physics/ShapeGeometry.h"

namespace qb {
class Engine;
}

namespace qb::physics_detail {

struct ContactHull;
class HullContacts;

// One Bullet object: a body (with its first collider as shape, or none), or a collider on its own (static,
// or following the body it belongs to).
struct WorldObject {
    std::unique_ptr<btCollisionObject> object;
    btRigidBody* rigid = nullptr;                 // set for bodies
    std::unique_ptr<btCollisionShape> shape;      // this object's own shape; null for a body without collider
    Collider* collider = nullptr;                 // the collider it carries
    Rigidbody* body = nullptr;                    // the body it is or belongs to; null when static
    GameObject* gameObject = nullptr;             // the object whose transform it follows
    ShapeGeometry geometry;                       // exact shape for queries, at `scale`
    std::shared_ptr<const ContactHull> hullCore;  // convex hulls: the polyhedron Bullet's shape rounds by its margin
    Vector3 scale{0};                             // the transform's world scale the shape was built for
    Vector3 centerOffset{0};                      // collider centre × scale, in the object's axes
    Vector3 preStepVelocity{0};                   // linear velocity as the step began (for relative velocities)
    std::uint64_t revision = 0;                   // transform revision last pushed or pulled
    std::uint32_t serial = 0;                     // joining order: decides event order
    int layer = 0;
    std::size_t slot = 0;      // index in PhysicsWorld::objects_
    std::size_t bodySlot = 0;  // index in PhysicsWorld::bodies_ (bodies only)
    bool moved = false;        // MovePosition / MoveRotation ran this step

    // What the broadphase bounds were last computed from (static and kinematic objects): while the pose
    // and shape stay the same the step keeps the bounds instead of computing them again.
    bool boundsKnown = false;
    btTransform boundsPose;
    const btCollisionShape* boundsShape = nullptr;
    float boundsThreshold = 0;
    btVector3 boundsMin, boundsMax;

    // A kinematic body at rest: the pose and velocities its last velocity update started and ended with.
    // The same update on the same pose gives the same velocities, so it is not run again.
    bool restKnown = false;
    btTransform restPose;
    btVector3 restLinear, restAngular;
    float restStep = 0;

    bool Dynamic() const;
};

class PhysicsWorld {
public:
    // The running engine's world, made (and hooked into the engine's Physics stage) on first use.
    static PhysicsWorld& Get();
    // The world if one exists, else null.
    static PhysicsWorld* Current();

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Component lifecycle and settings.
    void ColliderJoined(Collider& collider);
    void ColliderLeft(Collider& collider);
    void ColliderChanged(Collider& collider);
    void BodyJoined(Rigidbody& body);
    void BodyLeft(Rigidbody& body);
    void BodyChanged(Rigidbody& body);
    void BodyTypeChanged(Rigidbody& body);
    void BodyTeleported(Rigidbody& body);
    void SetBodyVelocity(Rigidbody& body, const Vector3& velocity, bool angular);

    // Settings.
    Vector3 Gravity() const { return gravity_; }
    void SetGravity(const Vector3& gravity);
    void SetLayerCollision(int layer1, int layer2, bool collide);
    bool LayersCollide(int layer1, int layer2) const { return (layerMatrix_[layer1] >> layer2) & 1u; }
    void SetIgnoreCollision(const Collider& a, const Collider& b, bool ignore);
    bool IgnoresCollision(const Collider& a, const Collider& b) const;

    // Queries.
    std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                      const QueryFilter& filter);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                       const QueryFilter& filter);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, const QueryFilter& filter);

    // Whether two objects may form a pair (the broadphase filter).
    bool ShouldInteract(const WorldObject& a, const WorldObject& b) const;

    // One physics step of the fixed step's length; the engine's Physics stage calls it.
    void Step();

private:
    struct PairRecord {
        std::uint64_t key = 0;  // serial of a (the lower) << 32 | serial of b
        Ref<Collider> a, b;
        Ref<Rigidbody> bodyA, bodyB;
        bool trigger = false;
        ContactPoint contact;  // as a sees it: the normal points from b toward a
        int contactCount = 0;
        Vector3 velocityA{0}, velocityB{0};
    };
    enum class EventKind { Enter, Stay, Exit };

    WorldObject& AddObject(std::unique_ptr<WorldObject> object);
    void RemoveObject(WorldObject& object);
    void AddToBullet(WorldObject& object);
    void RemoveFromBullet(WorldObject& object);
    void Refilter(WorldObject& object);
    Rigidbody* BodyFor(const Collider& collider) const;
    void CreateColliderObject(Collider& collider, Rigidbody* body);
    void DetachCollider(Collider& collider);
    bool BuildShape(WorldObject& object);
    void ApplySurface(WorldObject& object);
    void ApplyBodySettings(WorldObject& object);
    void PlaceFromTransform(WorldObject& object, bool kinematicTravel);
    void CountIgnored(std::uint64_t key, int change);
    void UpdateBounds(WorldObject& object);
    btTransform FrameTransform(const WorldObject& object) const;

    void PushTransforms();
    void ApplyForces(float dt);
    void PullTransforms();
    void RefreshQueryBounds();
    void CastRay(const Vector3& origin, const Vector3& direction, float maxDistance, const QueryFilter& filter,
                 bool all, std::vector<RaycastHit>& hits, std::optional<RaycastHit>& closest);
    LeafList& Leaves();
    // Visits the leaves a query's box test lets through, in Bullet's order, from the leaf list (`judge` marks
    // them all at once); false, visiting none, when the numbers are not all finite. Debug builds check the
    // result against `bulletOrder`, Bullet's own query.
    template <typename Judge, typename Visit, typename BulletQuery>
    bool VisitLeaves(bool finiteQuery, const Judge& judge, const Visit& visit, const BulletQuery& bulletOrder);
    void SendEvents();
    void Dispatch(EventKind kind, const PairRecord& record);
    void Deliver(Collider& self, Rigidbody* selfBody, int callback, const Collision* collision, Collider* other);

    Engine* engine_;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<HullContacts> hullContacts_;  // capsules and spheres against hulls
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btSphereShape> pointShape_;  // shape of a body without collider: touches nothing

    std::vector<std::unique_ptr<WorldObject>> objects_;
    std::vector<WorldObject*> bodies_;
    std::uint32_t nextSerial_ = 1;
    Vector3 gravity_{0, -9.81f, 0};
    std::uint32_t layerMatrix_[LayerMask::kLayerCount];
    std::unordered_set<std::uint64_t> ignoredPairs_;  // collider id indices, lower << 32 | higher
    std::vector<int> ignoredCount_;                   // by collider id index: the keys above it is in
    float dampingStep_ = 0;                           // the fixed step the bodies' damping was computed for
    bool queryBoundsStale_ = false;

    std::vector<PairRecord> previousPairs_, currentPairs_;
    std::vector<std::pair<EventKind, const PairRecord*>> events_;
    std::vector<const btDbvtNode*> walkStack_;  // the queries' tree walk, kept for its capacity
    std::uint64_t treeRevision_ = 1;            // counts every call that may change the broadphase trees
    LeafList leaves_;
};

}  // namespace qb::physics_detail

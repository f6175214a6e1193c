// The Bullet world: bodies and colliders in and out of it, the fixed-step order, events and queries.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <LinearMath/btAabbUtil2.h>
#include <LinearMath/btConvexHullComputer.h>

#include "platform/base/Assert.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace qb::physics_detail {
namespace {

// Mirrors colliders and bodies into Bullet, steps it and reports back. A WorldObject ties one
// Bullet object to its collider and body: the first collider on a body's own object shares the
// body's record, other colliders get their own. Component hooks add, rebuild and remove records;
// Step pushes transforms, applies forces, steps Bullet, pulls poses and sends events, in that
// order. Queries filter a cached list of broadphase leaves, then test exact shapes. Code that
// changes the trees must raise treeRevision_, and moved dynamic bodies need queryBoundsStale_, or
// queries answer from old data.
PhysicsWorld* gWorld = nullptr;

// Every object joins one broadphase group with a full mask: the pair filter below does the real work.
constexpr int kGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kMask = btBroadphaseProxy::AllFilter;
// Bullet's usual collision margin in metres; small boxes and hulls get less, so that the margin
// stays a thin skin on them.
constexpr float kDefaultMargin = 0.04f;
constexpr float kMarginShare = 0.1f;  // at most this share of the smallest half size goes to the margin

btVector3 ToBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
Vector3 ToQb(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
btQuaternion ToBt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
// Here w comes first, while btQuaternion takes it last. Mixing the two orders compiles and gives a
// different rotation.
Quaternion ToQb(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

// The user pointer is set right after each Bullet object is made in CreateColliderObject and
// BodyJoined. It stays good because records live on the heap: moving their unique_ptr around does
// not move them.
WorldObject* Owner(const btCollisionObject* object) {
    return object ? static_cast<WorldObject*>(object->getUserPointer()) : nullptr;
}

// Bullet gives an object its broadphase handle when it is added and clears it on removal, so no
// separate flag has to be kept in step.
bool InBullet(const WorldObject& o) {
    return o.object && o.object->getBroadphaseHandle() != nullptr;
}

// A capsule whose size can change in place (a growing character), along any axis.
class CapsuleShape final : public btCapsuleShape {
public:
    // The base constructor used here leaves the dimensions unset, so Resize must run before Bullet
    // sees the shape; BuildShape calls it straight away.
    explicit CapsuleShape(int axis) { m_upAxis = axis; }
    // Bullet reads the entry on the up axis as half the distance between the cap centres. Radius
    // 0.5 and halfHeight 1 along Y store (0.5, 1, 0.5), a capsule 2 * 1 + 2 * 0.5 = 3 long.
    void Resize(float radius, float halfHeight) {
        btVector3 d(radius, radius, radius);
        d[m_upAxis] = halfHeight;
        m_implicitShapeDimensions = d;
        m_collisionMargin = radius;  // a capsule's whole radius is its margin
    }
};

std::unique_ptr<btConvexHullShape> MakeHullShape(const HullData& hull) {
    // Bullet rounds a hull by its margin outside the points: shrink the faces by it so the surface stays put.
    btConvexHullComputer shrunk;
    // compute returns how far it really moved the faces: at most kDefaultMargin, and at most
    // kMarginShare of the hull's inner radius. An inner radius of 0.2 gives min(0.04, 0.02) =
    // 0.02. The points are read in place through the stride, so the hull must hold at least one.
    float margin = shrunk.compute(&hull.points[0].x, static_cast<int>(sizeof(Vector3)),
                                  static_cast<int>(hull.points.size()), kDefaultMargin, kMarginShare);
    auto shape = std::make_unique<btConvexHullShape>();
    // A shrink that failed or left fewer than four corners makes no solid. The full-size corners
    // are then used with no margin, which gives the same outer size.
    if (margin > 0 && shrunk.vertices.size() >= 4) {
        for (int i = 0; i < shrunk.vertices.size(); ++i) shape->addPoint(shrunk.vertices[i], false);
        shape->setMargin(margin);
    } else {
        for (const Vector3& p : hull.points) shape->addPoint(ToBt(p), false);
        shape->setMargin(0);
    }
    // addPoint was told not to refresh the bounds for each corner, so they are computed once here,
    // after the margin they include has been set.
    shape->recalcLocalAabb();
    return shape;
}

// Bullet's damping is a per-second retention; ours takes drag·dt of the velocity away at each step.
float DampingFor(float drag, float dt) {
    if (!(drag > 0) || !(dt > 0)) return 0;
    // Bullet multiplies a velocity by (1 - damping)^dt in each step, so this solves for the
    // damping that leaves 1 - drag * dt. Drag 1 at dt 0.02 keeps 0.98; the damping is 1 - 0.98^50,
    // about 0.636, and 0.364^0.02 is 0.98 again.
    float keep = 1 - drag * dt;
    // Drag 50 at dt 0.02 takes the whole velocity in one step. Beyond that keep would be negative,
    // and pow of a negative base with a fractional exponent is NaN.
    if (keep <= 0) return 1;
    return 1 - std::pow(keep, 1 / dt);
}

btVector3 CapSpeed(const btVector3& v) {
    btScalar speed2 = v.length2();
    // The negated comparison sends NaN into the branch as well. A speed that is not finite becomes
    // zero; a finite one above the limit is scaled down to it with its direction kept.
    if (!(speed2 <= Rigidbody::kMaxSpeed * Rigidbody::kMaxSpeed)) {
        if (!std::isfinite(speed2)) return btVector3(0, 0, 0);
        return v * (Rigidbody::kMaxSpeed / std::sqrt(speed2));
    }
    return v;
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::uint64_t IdPairKey(ObjectId a, ObjectId b) {
    // Ordering the indices makes (a, b) and (b, a) the same key: 7 and 3 give 3 << 32 | 7. Only
    // indices are held, so ColliderLeft erases a collider's pairs when it goes.
    std::uint64_t lo = std::min(a.index, b.index), hi = std::max(a.index, b.index);
    return lo << 32 | hi;
}

bool Finite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// Comparing bytes is stricter than ==: 0 and -0 differ, and the unused fourth lane counts too. A
// false difference only costs a recomputation, while a match means Bullet would start from
// identical input.
bool SameBytes(const btTransform& a, const btTransform& b) {
    return std::memcmp(&a, &b, sizeof(btTransform)) == 0;
}
bool SameBytes(const btVector3& a, const btVector3& b) {
    return std::memcmp(&a, &b, sizeof(btVector3)) == 0;
}

// Bullet's world with two shortcuts for objects that did not move, each doing exactly what Bullet's own
// code would have left behind: a static or kinematic object keeps the broadphase bounds of its unchanged
// pose, and a kinematic body at rest keeps the velocities it was last given for that pose.
class StepWorld final : public btDiscreteDynamicsWorld {
public:
    StepWorld(btDispatcher* dispatcher, btDbvtBroadphase* broadphase, btConstraintSolver* solver,
              btCollisionConfiguration* configuration)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), broadphase_(*broadphase) {}

    // updateSingleAabb, noting what the bounds were computed from when the broadphase took them.
    void UpdateBounds(btCollisionObject& c) {
        auto* proxy = static_cast<btDbvtProxy*>(c.getBroadphaseHandle());
        WorldObject* o = Owner(&c);
        // Without a record there is nowhere to remember the bounds, so the trees are taken as
        // changed and the leaf list will be rebuilt.
        if (!proxy || !o) {
            if (proxy) updateSingleAabb(&c);
            treesChanged_ = true;
            return;
        }
        // updateSingleAabb reports nothing about what it did, so the broadphase counters and the
        // proxy's stage are read before and after the call and compared.
        unsigned calls = broadphase_.m_updates_call;
        int stage = proxy->stage;
        unsigned done = broadphase_.m_updates_done;
        updateSingleAabb(&c);
        // Bounds too large for the broadphase are not passed on; setAabb counts a call or leaves the fixed
        // set.
        bool fromFixed =
            stage == btDbvtBroadphase::STAGECOUNT && proxy->stage != btDbvtBroadphase::STAGECOUNT;
        bool taken = broadphase_.m_updates_call != calls || fromFixed;
        // A leaf moved in (or into) the moving tree: setAabb counts it as done.
        treesChanged_ = treesChanged_ || fromFixed || broadphase_.m_updates_done != done;
        // Only static and kinematic objects are remembered; a dynamic body is expected to move, so
        // its bounds are worked out afresh.
        o->boundsKnown = taken && c.isStaticOrKinematicObject();
        if (!o->boundsKnown) return;
        o->boundsPose = c.getWorldTransform();
        o->boundsShape = c.getCollisionShape();
        // Bullet widens the bounds by this global threshold, so it belongs to what the remembered
        // bounds depend on.
        o->boundsThreshold = gContactBreakingThreshold;
        o->boundsMin = proxy->m_aabbMin;
        o->boundsMax = proxy->m_aabbMax;
    }

protected:
    // Bullet's loop over the active objects.
    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject& c = *m_collisionObjects[i];
            // Static colliders are put to sleep in AddToBullet, so this test passes them by.
            // Kinematic objects stay awake and profit from KeepBounds.
            if (!m_forceUpdateAllAabbs && !c.isActive()) continue;
            if (!KeepBounds(c)) UpdateBounds(c);
        }
    }

    // Bullet's loop over the kinematic bodies.
    void saveKinematicState(btScalar timeStep) override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
            if (!body || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject())
                continue;
            WorldObject* o = Owner(body);
            const btTransform& pose = body->getWorldTransform();
            // Skipping is allowed only when Bullet's call would reproduce what is already there:
            // the same step length, no travel since the last step, and velocities that nobody has
            // written since they were noted. One differing value sends the body through the full
            // call.
            if (o && o->restKnown && o->restStep == timeStep && SameBytes(pose, o->restPose) &&
                SameBytes(body->getInterpolationWorldTransform(), pose) &&
                SameBytes(body->getLinearVelocity(), o->restLinear) &&
                SameBytes(body->getAngularVelocity(), o->restAngular) &&
                SameBytes(body->getInterpolationLinearVelocity(), o->restLinear) &&
                SameBytes(body->getInterpolationAngularVelocity(), o->restAngular))
                continue;
            // The velocities come from the travel since the last step; with none, the next steps repeat them.
            bool still = SameBytes(body->getInterpolationWorldTransform(), pose);
            // This call sets the interpolation pose to the current pose, so whether the body stood
            // still had to be found out before it.
            body->saveKinematicState(timeStep);
            if (!o) continue;
            o->restKnown = still;
            if (!still) continue;
            o->restPose = pose;
            o->restLinear = body->getLinearVelocity();
            o->restAngular = body->getAngularVelocity();
            o->restStep = timeStep;
        }
    }

private:
    // What setAabb does with the bounds a proxy's leaf already holds: it counts the call and moves the proxy
    // to the current stage's list (so that it stays in the moving set).
    bool KeepBounds(btCollisionObject& c) {
        WorldObject* o = Owner(&c);
        // The remembered bounds hold only while everything they were computed from is the same:
        // shape pointer, threshold and pose. Returning false sends the object through
        // UpdateBounds.
        if (!o || !o->boundsKnown || !c.isStaticOrKinematicObject() ||
            c.getCollisionShape() != o->boundsShape || o->boundsThreshold != gContactBreakingThreshold ||
            !SameBytes(c.getWorldTransform(), o->boundsPose))
            return false;
        auto* proxy = static_cast<btDbvtProxy*>(c.getBroadphaseHandle());
        // STAGECOUNT marks a proxy in the fixed tree. Updating it moves its leaf to the moving
        // tree, which only the real setAabb can do.
        if (!proxy || proxy->stage == btDbvtBroadphase::STAGECOUNT) return false;
        if (!Finite(o->boundsMin) || !Finite(o->boundsMax)) return false;
        btDbvtVolume bounds = btDbvtVolume::FromMM(o->boundsMin, o->boundsMax);
        // setAabb leaves the tree alone only when the stored leaf volume meets and contains the
        // new bounds. In other cases it would move the leaf, so this shortcut must not be taken.
        if (!Intersect(proxy->leaf->volume, bounds) || !proxy->leaf->volume.Contain(bounds)) return false;
        ++broadphase_.m_updates_call;
        // The proxy is unlinked before its stage is changed, because the stage tells which list it
        // is in.
        Unlink(*proxy, broadphase_.m_stageRoots[proxy->stage]);
        proxy->m_aabbMin = o->boundsMin;
        proxy->m_aabbMax = o->boundsMax;
        proxy->stage = broadphase_.m_stageCurrent;
        LinkFirst(*proxy, broadphase_.m_stageRoots[broadphase_.m_stageCurrent]);
        return true;
    }
    static void Unlink(btDbvtProxy& item, btDbvtProxy*& list) {
        // No predecessor means the item heads its list, so the list's own pointer has to move on
        // to the next one.
        if (item.links[0])
            item.links[0]->links[1] = item.links[1];
        else
            list = item.links[1];
        if (item.links[1]) item.links[1]->links[0] = item.links[0];
    }
    static void LinkFirst(btDbvtProxy& item, btDbvtProxy*& list) {
        item.links[0] = nullptr;
        item.links[1] = list;
        if (list) list->links[0] = &item;
        list = &item;
    }

    btDbvtBroadphase& broadphase_;

public:
    bool treesChanged_ = false;  // set by UpdateBounds when a tree changed; the caller clears it
};

class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PhysicsWorld& world) : world_(world) {}
    // Bullet asks this when a pair is about to be added, not again for a pair it already holds. A
    // change that alters the answer must therefore re-add the object with Refilter or edit the
    // pair cache.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        WorldObject* a = Owner(static_cast<btCollisionObject*>(p0->m_clientObject));
        WorldObject* b = Owner(static_cast<btCollisionObject*>(p1->m_clientObject));
        // Objects without a record are judged by Bullet's ordinary group and mask test, in both
        // directions.
        if (!a || !b)
            return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
                   (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
        return world_.ShouldInteract(*a, *b);
    }

private:
    const PhysicsWorld& world_;
};

// Surfaces combine as the colliders' materials ask; objects that are not ours keep Bullet's rule.
CalculateCombinedCallback gPreviousFriction = nullptr;
// Bullet's combine callbacks are globals, so the world's constructor saves the ones it finds and
// its destructor puts them back.
CalculateCombinedCallback gPreviousRestitution = nullptr;

btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
    WorldObject* oa = Owner(a);
    WorldObject* ob = Owner(b);
    if (!oa || !ob || !oa->collider || !ob->collider)
        return std::clamp<btScalar>(a->getFriction() * b->getFriction(), -10, 10);
    // The friction values are the copies ApplySurface stored in the Bullet objects, while the
    // modes are read from the materials. A new material must pass through ColliderChanged for its
    // values to count.
    return PhysicMaterial::Combine(a->getFriction(), oa->collider->Material().frictionCombine,
                                   b->getFriction(), ob->collider->Material().frictionCombine);
}

btScalar CombinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    WorldObject* oa = Owner(a);
    WorldObject* ob = Owner(b);
    if (!oa || !ob || !oa->collider || !ob->collider) return a->getRestitution() * b->getRestitution();
    return PhysicMaterial::Combine(a->getRestitution(), oa->collider->Material().bounceCombine,
                                   b->getRestitution(), ob->collider->Material().bounceCombine);
}

bool Accepts(const WorldObject* o, const QueryFilter& filter) {
    // A body without a collider is still in Bullet with a point shape, and queries must not report
    // it.
    if (!o || !o->collider || o->collider == filter.ignore) return false;
    const Collider& c = *o->collider;
    // Something marked for destruction may stay in Bullet until the next step begins, so queries
    // have to pass over it here.
    if (c.IsDestroyRequested() || o->gameObject->IsDestroyRequested()) return false;
    if (c.IsTrigger() && filter.triggers == QueryTriggerInteraction::Ignore) return false;
    // The layer is read from the game object and not from the record, so a layer change counts for
    // queries at once, while contact pairs follow at the next step. A layer outside 0..31 has no
    // bit and is refused.
    return (filter.layerMask & LayerMask::Bit(o->gameObject->Layer())) != 0;
}

// Every leaf of one broadphase tree in the order Bullet's own queries meet them: depth first, the second
// child before the first.
template <typename Visit>
void WalkTree(const btDbvtNode* root, std::vector<const btDbvtNode*>& stack, const Visit& visit) {
    if (!root) return;
    stack.clear();
    stack.push_back(root);
    do {
        const btDbvtNode* node = stack.back();
        stack.pop_back();
        if (node->isinternal()) {
            // The stack gives back the last entry first, so child 1 is visited before child 0, as
            // in Bullet's walk.
            stack.push_back(node->childs[0]);
            stack.push_back(node->childs[1]);
        } else {
            visit(*node);
        }
    } while (!stack.empty());
}

const btBroadphaseProxy* ProxyOf(const btDbvtNode& leaf) {
    return static_cast<const btBroadphaseProxy*>(leaf.data);
}

// Bullet's btRayAabb2 for one ray (no sweep, from 0 to lambdaMax), written for a list of boxes.
struct RaySlab {
    btVector3 from, inverse;
    bool negative[3];
    float lambdaMax;

    // With finite numbers a box that holds another is entered whenever the inner one is.
    bool Finite() const {
        // A zero direction component still passes, because its inverse is the finite
        // BT_LARGE_FLOAT. A component so small that its inverse overflows does not, and the query
        // then falls back to Bullet's own walk.
        return physics_detail::Finite(from) && physics_detail::Finite(inverse) && std::isfinite(lambdaMax);
    }

    // Whether the ray enters each leaf's box, a lane per leaf, in btRayAabb2's order of comparisons.
    void Judge(LeafList& leaves) const {
        // On an axis where the ray runs backwards it enters a box through the high face, so the
        // near and far arrays are swapped once here and not per leaf. __restrict promises that the
        // arrays do not overlap, which lets the compiler handle several leaves together.
        const float* __restrict nx = (negative[0] ? leaves.high : leaves.low)[0].data();
        const float* __restrict fx = (negative[0] ? leaves.low : leaves.high)[0].data();
        const float* __restrict ny = (negative[1] ? leaves.high : leaves.low)[1].data();
        const float* __restrict fy = (negative[1] ? leaves.low : leaves.high)[1].data();
        const float* __restrict nz = (negative[2] ? leaves.high : leaves.low)[2].data();
        const float* __restrict fz = (negative[2] ? leaves.low : leaves.high)[2].data();
        std::uint8_t* __restrict pass = leaves.pass.data();
        const float ox = from.x(), oy = from.y(), oz = from.z();
        const float ix = inverse.x(), iy = inverse.y(), iz = inverse.z();
        const float reach = lambdaMax;
        for (std::size_t i = 0, n = leaves.proxies.size(); i < n; ++i) {
            // Each axis gives the stretch of the ray between the box's two faces, and the box is
            // entered when the three stretches overlap. From the origin along +X, a box spanning
            // 2..4 gives 2 to 4; a Y span of -1..1 with its huge inverse gives a huge range around
            // zero and leaves 2 to 4.
            float tmin = (nx[i] - ox) * ix;
            float tmax = (fx[i] - ox) * ix;
            float tymin = (ny[i] - oy) * iy;
            float tymax = (fy[i] - oy) * iy;
            // The single & evaluates both sides without a branch, which keeps the loop fit for
            // vector code.
            bool in = !(tmin > tymax) & !(tymin > tmax);
            tmin = tymin > tmin ? tymin : tmin;
            tmax = tymax < tmax ? tymax : tmax;
            float tzmin = (nz[i] - oz) * iz;
            float tzmax = (fz[i] - oz) * iz;
            in &= !(tmin > tzmax) & !(tzmin > tmax);
            tmin = tzmin > tmin ? tzmin : tmin;
            tmax = tzmax < tmax ? tzmax : tmax;
            // A box starting beyond the reach or lying wholly behind the origin fails; one that
            // holds the origin has a negative tmin and passes. The stored value is 0 or 1, and
            // VisitLeaves relies on that single bit per byte.
            pass[i] = in & (tmin < reach) & (tmax > 0.0f);
        }
    }
};

// Intersect (node box, query box) for every leaf of the list; with finite numbers Bullet's two forms agree.
void JudgeOverlap(LeafList& leaves, const btDbvtVolume& box) {
    const float* __restrict lx = leaves.low[0].data();
    const float* __restrict ly = leaves.low[1].data();
    const float* __restrict lz = leaves.low[2].data();
    const float* __restrict hx = leaves.high[0].data();
    const float* __restrict hy = leaves.high[1].data();
    const float* __restrict hz = leaves.high[2].data();
    std::uint8_t* __restrict pass = leaves.pass.data();
    const float bx0 = box.Mins().x(), by0 = box.Mins().y(), bz0 = box.Mins().z();
    const float bx1 = box.Maxs().x(), by1 = box.Maxs().y(), bz1 = box.Maxs().z();
    // Boxes are apart only when one ends strictly before the other begins on some axis, so
    // touching faces count as overlap: 0..1 against 1..2 passes.
    for (std::size_t i = 0, n = leaves.proxies.size(); i < n; ++i)
        pass[i] = !(bx1 < lx[i]) & !(hx[i] < bx0) & !(by1 < ly[i]) & !(hy[i] < by0) & !(bz1 < lz[i]) &
                  !(hz[i] < bz0);
}

// The leaves Bullet's own queries hand out, in their order (to check the leaf list against).
struct RayOrder final : btBroadphaseRayCallback {
    explicit RayOrder(const btBroadphaseRayCallback& like) {
        // rayTest takes the inverse direction, signs and reach from the callback object, so they
        // are copied for the comparison walk to follow the same ray.
        m_rayDirectionInverse = like.m_rayDirectionInverse;
        for (int i = 0; i < 3; ++i) m_signs[i] = like.m_signs[i];
        m_lambda_max = like.m_lambda_max;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        seen.push_back(proxy);
        return true;
    }
    std::vector<const btBroadphaseProxy*> seen;
};
struct BoxOrder final : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        seen.push_back(proxy);
        return true;
    }
    std::vector<const btBroadphaseProxy*> seen;
};

struct RayCollector final : btBroadphaseRayCallback {
    RayCollector(const Vector3& from, const Vector3& dir, float reach, const QueryFilter& f, bool keepAll)
        : origin(from), direction(dir), maxDistance(reach), filter(f), all(keepAll) {
        for (int i = 0; i < 3; ++i) {
            // Dividing by zero would give infinity, and zero times infinity in the box test is
            // NaN; a very large number avoids both. Straight down, (0, -1, 0), gives (large, -1,
            // large) and the signs (0, 1, 0).
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // The direction has unit length here, so the ray parameter is a distance in metres and the
        // reach can be used as it is.
        m_lambda_max = reach;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const WorldObject* o = Owner(object);
        if (!Accepts(o, filter)) return true;
        const btTransform& t = object->getWorldTransform();
        // The exact test works in the shape's own frame, so the ray is moved there. The conjugate
        // of a unit rotation is its inverse, and a frame without scale keeps lengths, so the local
        // hit distance is also the world distance.
        Quaternion inverse = glm::conjugate(ToQb(t.getRotation()));
        Vector3 localOrigin = inverse * (origin - ToQb(t.getOrigin()));
        Vector3 localDirection = inverse * direction;
        // When only the closest hit is wanted, later shapes are tested no farther than the best
        // hit so far. An equal distance does not replace the hit found first.
        float limit = all ? maxDistance : std::min(maxDistance, best);
        auto hit = RayShape(o->geometry, localOrigin, localDirection, limit);
        if (!hit) return true;
        RaycastHit h{o->collider, origin + direction * hit->distance, ToQb(t.getBasis() * ToBt(hit->normal)),
                     hit->distance};
        if (all) {
            hits.push_back(h);
        } else if (hit->distance < best) {
            best = hit->distance;
            closest = h;
        }
        return true;
    }

    Vector3 origin, direction;
    float maxDistance;
    // Held by reference, so the collector must not outlive the query call that made it.
    const QueryFilter& filter;
    bool all;
    float best = std::numeric_limits<float>::infinity();
    std::vector<RaycastHit> hits;       // every hit, when all
    std::optional<RaycastHit> closest;  // the nearest, when not
};

struct SphereCollector final : btBroadphaseAabbCallback {
    SphereCollector(const Vector3& c, float r, const QueryFilter& f) : center(c), radius(r), filter(f) {}
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const WorldObject* o = Owner(object);
        if (!Accepts(o, filter)) return true;
        const btTransform& t = object->getWorldTransform();
        // The centre is moved into the shape's frame; the radius stays as it is, since the frame
        // has no scale.
        Vector3 local = glm::conjugate(ToQb(t.getRotation())) * (center - ToQb(t.getOrigin()));
        if (SphereOverlapsShape(o->geometry, local, radius)) found.push_back(o->collider);
        return true;
    }

    Vector3 center;
    float radius;
    const QueryFilter& filter;
    std::vector<Collider*> found;
};

// The index order is shared with kBits and the switch in Deliver, and Dispatch casts EventKind
// straight to 0..2, so these places must change together.
const char* CallbackName(int callback) {
    switch (callback) {
        case 0:
            return "OnCollisionEnter";
        case 1:
            return "OnCollisionStay";
        case 2:
            return "OnCollisionExit";
        case 3:
            return "OnTriggerEnter";
        default:
            return "OnTriggerExit";
    }
}

}  // namespace

// A child collider's record names the body it belongs to, so it counts as dynamic when that body
// is, even though its own Bullet object is flagged kinematic.
bool WorldObject::Dynamic() const {
    return body && !body->IsKinematic();
}

// ---------------------------------------------------------------------------------------------------------
// The world and its engine

PhysicsWorld& PhysicsWorld::Get() {
    Engine* engine = Engine::CurrentOrNull();
    QB_ASSERT(engine != nullptr, "physics needs a running Engine");
    if (gWorld) {
        QB_ASSERT(gWorld->engine_ == engine, "the physics world belongs to another engine");
        return *gWorld;
    }
    // The engine's stage list owns the world, so it goes with the engine, after the scene's objects.
    auto world = std::make_shared<PhysicsWorld>(*engine);
    engine->AddStage(Engine::Stage::Physics, "physics", [world] { world->Step(); });
    // The reference outlives the local shared_ptr because the stage's lambda holds a copy. The
    // constructor has already set gWorld, so the next call returns this world.
    return *world;
}

PhysicsWorld* PhysicsWorld::Current() {
    return gWorld;
}

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(&engine) {
    // The parts are built in the order they need each other. The StepWorld keeps plain pointers to
    // the four before it, so they have to outlive it.
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<StepWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                         configuration_.get());
    world_->setGravity(ToBt(gravity_));
    // Static colliders get their bounds updated when they move, not at every step.
    world_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<PairFilter>(*this);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Shared by bodies that have no collider, because Bullet does not take a body without a shape.
    // The pair filter refuses them, so the point touches nothing.
    pointShape_ = std::make_unique<btSphereShape>(0);
    // One row of 32 bits per layer; with every bit set, all layers collide with all layers.
    std::fill(std::begin(layerMatrix_), std::end(layerMatrix_), LayerMask::kEverything);
    gPreviousFriction = gCalculateCombinedFrictionCallback;
    gPreviousRestitution = gCalculateCombinedRestitutionCallback;
    gCalculateCombinedFrictionCallback = CombinedFriction;
    gCalculateCombinedRestitutionCallback = CombinedRestitution;
    gWorld = this;
}

PhysicsWorld::~PhysicsWorld() {
    // Normally empty: the scene's components left before the engine dropped its stages.
    for (auto& o : objects_) {
        // Components can outlive the world, so their links to the records are cleared before the
        // records are freed.
        if (o->collider && o->collider->object_ == o.get()) o->collider->object_ = nullptr;
        if (o->rigid && o->body->object_ == o.get()) o->body->object_ = nullptr;
        RemoveFromBullet(*o);
    }
    objects_.clear();
    bodies_.clear();
    gCalculateCombinedFrictionCallback = gPreviousFriction;
    gCalculateCombinedRestitutionCallback = gPreviousRestitution;
    if (gWorld == this) gWorld = nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Objects in and out of Bullet

WorldObject& PhysicsWorld::AddObject(std::unique_ptr<WorldObject> object) {
    // slot is the record's position in objects_ and bodySlot its position in bodies_, so that
    // removal needs no search. The serial only grows: a record added earlier has the smaller one,
    // which orders the two sides of a pair.
    object->slot = objects_.size();
    object->serial = nextSerial_++;
    if (object->rigid) {
        object->bodySlot = bodies_.size();
        bodies_.push_back(object.get());
    }
    objects_.push_back(std::move(object));
    return *objects_.back();
}

void PhysicsWorld::RemoveObject(WorldObject& o) {
    // Bullet holds plain pointers to the object and its shape, so it must let go of them before
    // the record is freed.
    RemoveFromBullet(o);
    if (o.collider && o.collider->object_ == &o) o.collider->object_ = nullptr;
    if (o.rigid) {
        if (o.body->object_ == &o) o.body->object_ = nullptr;
        // The last entry fills the gap, which is quick but changes the order. If o is itself the
        // last one, it is written onto itself and then popped.
        WorldObject* last = bodies_.back();
        bodies_[o.bodySlot] = last;
        last->bodySlot = o.bodySlot;
        bodies_.pop_back();
    }
    std::size_t slot = o.slot;
    // Removal reorders objects_ as well, so a loop over it must not remove while it runs;
    // PushTransforms and BodyLeft collect first and remove afterwards.
    if (slot + 1 != objects_.size()) {
        std::swap(objects_[slot], objects_.back());
        objects_[slot]->slot = slot;
    }
    objects_.pop_back();  // frees o
    queryBoundsStale_ = true;
}

void PhysicsWorld::AddToBullet(WorldObject& o) {
    if (InBullet(o)) return;
    // A leaf is about to be inserted, so the cached leaf list no longer matches the trees.
    ++treeRevision_;
    if (o.rigid) {
        world_->addRigidBody(o.rigid, kGroup, kMask);
        // Keeps Bullet from putting a resting body to sleep, so it takes part in each step and
        // reacts to a new velocity at once.
        o.rigid->forceActivationState(DISABLE_DEACTIVATION);
        // addRigidBody can hand the world's gravity to the body, so a body that wants none has it
        // cleared after the call and not before.
        if (!o.body->UseGravity()) o.rigid->setGravity(btVector3(0, 0, 0));
    } else {
        world_->addCollisionObject(o.object.get(), kGroup, kMask);
        // A static collider sleeps: Bullet leaves its bounds alone until we move it.
        o.object->forceActivationState(o.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    }
}

void PhysicsWorld::RemoveFromBullet(WorldObject& o) {
    // Makes a second removal harmless, so callers need not know whether the object is in Bullet.
    if (!InBullet(o)) return;
    ++treeRevision_;
    if (o.rigid)
        world_->removeRigidBody(o.rigid);
    else
        world_->removeCollisionObject(o.object.get());
}

void PhysicsWorld::Refilter(WorldObject& o) {
    // Re-adding makes the broadphase ask the pair filter again for everything the object overlaps.
    if (!InBullet(o)) return;
    RemoveFromBullet(o);
    AddToBullet(o);
}

Rigidbody* PhysicsWorld::BodyFor(const Collider& collider) const {
    // Walks from the collider's own object upwards, so the nearest body wins. A body that has not
    // joined the world has a null object_ and is passed over, which lets a collider fall to one
    // higher up.
    for (Transform* t = &collider.transform(); t; t = t->Parent())
        if (Rigidbody* body = t->gameObject().GetComponent<Rigidbody>(); body && body->object_) return body;
    return nullptr;
}

btTransform PhysicsWorld::FrameTransform(const WorldObject& o) const {
    const Transform& t = o.gameObject->transform();
    // A Bullet object's origin, and with it the centre of mass, sits at the collider's centre and
    // not at the object's pivot. TransformPoint brings in the scale and rotation.
    Vector3 origin = o.collider ? t.TransformPoint(o.collider->Center()) : t.Position();
    return btTransform(ToBt(t.Rotation()), ToBt(origin));
}

bool PhysicsWorld::BuildShape(WorldObject& o) {
    Collider& c = *o.collider;
    ShapeGeometry g = GeometryOf(c, o.scale);
    if (g.kind == ColliderShape::ConvexHull && !g.hull) {
        Log::Warning("MeshCollider on '{0}': its points make no solid, so it takes no part in physics",
                     c.gameObject().Name());
        // Nothing in the record has been changed yet, so after a failure it still holds its former
        // shape and geometry; PushTransforms depends on that.
        return false;
    }
    // Boxes, spheres and capsules are resized in place, which keeps the pairs Bullet already has.
    // The casts below hold because a collider's kind is fixed when it is made, and DetachCollider
    // drops the shape before another collider can take over the record.
    btCollisionShape* current = o.shape.get();
    std::unique_ptr<btCollisionShape> fresh;
    switch (g.kind) {
        case ColliderShape::Box: {
            float smallest = std::min({g.halfExtents.x, g.halfExtents.y, g.halfExtents.z});
            // Half extents (1, 0.1, 1) give min(0.04, 0.1 * 0.1) = 0.01, so a thin plate is not
            // mostly margin.
            float margin = std::min(kDefaultMargin, kMarginShare * smallest);
            if (current) {
                auto* box = static_cast<btBoxShape*>(current);
                box->setMargin(margin);
                // Bullet stores a box without its margin, so the margin is subtracted to keep the
                // outer size. This comes after setMargin, which adjusts the stored size itself.
                box->setImplicitShapeDimensions(ToBt(g.halfExtents) - btVector3(margin, margin, margin));
            } else {
                fresh = std::make_unique<btBoxShape>(ToBt(g.halfExtents));
            }
            break;
        }
        case ColliderShape::Sphere:
            if (current)
                static_cast<btSphereShape*>(current)->setUnscaledRadius(g.radius);
            else
                fresh = std::make_unique<btSphereShape>(g.radius);
            break;
        case ColliderShape::Capsule: {
            auto* capsule = static_cast<CapsuleShape*>(current);
            // The up axis is set only in the constructor, so a new direction needs a new shape.
            // Both the old and the new one then take their size from Resize.
            if (!capsule || capsule->getUpAxis() != g.axis) {
                auto made = std::make_unique<CapsuleShape>(g.axis);
                capsule = made.get();
                fresh = std::move(made);
            }
            capsule->Resize(g.radius, g.halfHeight);
            break;
        }
        case ColliderShape::ConvexHull:
            fresh = MakeHullShape(*g.hull);
            break;
    }
    o.geometry = std::move(g);
    // The scaled centre is the step from the object's pivot to Bullet's origin, before rotation.
    // With scale 2 and centre (0, 0.5, 0) it is (0, 1, 0): a pivot at height 1 puts Bullet's
    // origin at height 2, and PullTransforms subtracts the same 1 again.
    o.centerOffset = c.Center() * o.scale;
    if (fresh) {
        if (o.object) {
            // The object is pointed at the new shape before o.shape is replaced below, or Bullet
            // would be left with a pointer to a freed shape.
            o.object->setCollisionShape(fresh.get());
            // The pairs still hold contact algorithms made for the old shape; cleaning them makes
            // Bullet set up new ones at the next step.
            if (InBullet(o))
                world_->getPairCache()->cleanProxyFromPairs(o.object->getBroadphaseHandle(),
                                                            dispatcher_.get());
        }
        o.shape = std::move(fresh);
    }
    // A shape resized in place keeps its pointer, so KeepBounds could not notice the new size
    // without this.
    o.boundsKnown = false;
    if (InBullet(o)) UpdateBounds(o);
    queryBoundsStale_ = true;
    return true;
}

void PhysicsWorld::ApplySurface(WorldObject& o) {
    // The no-response flag is cleared first and set again only for a trigger, so a collider that
    // stops being one turns solid. Bullet still finds a trigger's contacts, which SendEvents
    // needs, but applies no push for them.
    int flags = o.object->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (o.collider) {
        const PhysicMaterial& m = o.collider->Material();
        o.object->setFriction(m.friction);
        o.object->setRestitution(m.bounciness);
        if (o.collider->IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    o.object->setCollisionFlags(flags);
}

void PhysicsWorld::ApplyBodySettings(WorldObject& o) {
    Rigidbody& r = *o.body;
    btRigidBody& b = *o.rigid;
    int flags = b.getCollisionFlags();
    if (r.IsKinematic()) {
        // Mass 0 means immovable to Bullet: contacts push others away from the body and do not
        // move it.
        b.setMassProps(0, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        // Without a collider the inertia stays zero, which Bullet turns into a zero inverse, so
        // torques do not spin the body.
        if (o.collider) b.getCollisionShape()->calculateLocalInertia(r.Mass(), inertia);
        b.setMassProps(r.Mass(), inertia);
    }
    // setMassProps marks a massless body static; ours are kinematic or dynamic, never static.
    flags &= ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (r.IsKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.setCollisionFlags(flags);
    // setMassProps changes only the local inertia; the world-space one is derived from it and the
    // rotation, and has to be refreshed.
    b.updateInertiaTensor();

    RigidbodyConstraints k = r.Constraints();
    // A frozen axis gets the factor 0 and a free one 1: freezing position Y gives the linear
    // factor (1, 0, 1).
    auto free = [k](RigidbodyConstraints axis) { return HasAny(k, axis) ? btScalar(0) : btScalar(1); };
    btVector3 linear(free(RigidbodyConstraints::FreezePositionX), free(RigidbodyConstraints::FreezePositionY),
                     free(RigidbodyConstraints::FreezePositionZ));
    btVector3 angular(free(RigidbodyConstraints::FreezeRotationX),
                      free(RigidbodyConstraints::FreezeRotationY),
                      free(RigidbodyConstraints::FreezeRotationZ));
    b.setLinearFactor(linear);
    b.setAngularFactor(angular);
    // The factors act on pushes that come later, so motion the body already has along a newly
    // frozen axis is removed here.
    b.setLinearVelocity(b.getLinearVelocity() * linear);
    b.setAngularVelocity(b.getAngularVelocity() * angular);

    // The damping depends on the step length. Before the first step none has been recorded, so the
    // current setting is used; Step works the damping out again when the length changes.
    float dt = dampingStep_ > 0 ? dampingStep_ : Time::FixedDeltaTime();
    b.setDamping(DampingFor(r.Drag(), dt), DampingFor(r.AngularDrag(), dt));

    // The flag keeps Bullet from handing the world's gravity to this body when it is added or when
    // the world's gravity changes.
    int bodyFlags = b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    if (!r.UseGravity()) bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
    b.setFlags(bodyFlags);
    b.setGravity(r.UseGravity() ? ToBt(gravity_) : btVector3(0, 0, 0));

    // Sweep fast bodies with a sphere a little smaller than the shape, once they move half of it in a step.
    float inner = o.collider ? o.geometry.InnerRadius() : 0;
    // An inner radius of 0.5 gives a threshold of 0.25 m per step, which is 12.5 m/s at a step of
    // 0.02 s, and a swept sphere of 0.4. The floor of 0.01 keeps a tiny shape from reaching 0,
    // which would turn sweeping off.
    if (o.collider && !r.IsKinematic()) {
        b.setCcdMotionThreshold(std::max(0.5f * inner, 0.01f));
        b.setCcdSweptSphereRadius(0.8f * inner);
    } else {
        b.setCcdMotionThreshold(0);
        b.setCcdSweptSphereRadius(0);
    }
}

void PhysicsWorld::PlaceFromTransform(WorldObject& o, bool kinematicTravel) {
    btTransform frame = FrameTransform(o);
    o.object->setWorldTransform(frame);
    // A kinematic body travels from where it was, so Bullet gives it the velocity that carries others.
    if (!kinematicTravel) o.object->setInterpolationWorldTransform(frame);
    // The world-space inertia depends on the rotation that was just set. A travelling kinematic
    // body has no inverse inertia to turn.
    if (o.rigid && !kinematicTravel) o.rigid->updateInertiaTensor();
    // Static colliders sleep and are passed over by the step's bounds loop, so they are refreshed
    // here. Bodies get theirs from the step, from RefreshQueryBounds or from BodyTeleported.
    if (!o.rigid && InBullet(o)) UpdateBounds(o);
}

void PhysicsWorld::UpdateBounds(WorldObject& o) {
    auto& world = static_cast<StepWorld&>(*world_);
    world.treesChanged_ = false;
    world.UpdateBounds(*o.object);
    // Bounds the leaf already held change nothing the leaf list holds.
    if (world.treesChanged_) ++treeRevision_;
}

void PhysicsWorld::CreateColliderObject(Collider& c, Rigidbody* body) {
    auto o = std::make_unique<WorldObject>();
    o->collider = &c;
    o->body = body;
    o->gameObject = &c.gameObject();
    o->scale = c.transform().LossyScale();
    // An unusable shape drops the unfinished record and leaves c.object_ null, so the collider is
    // simply not in the world and ColliderChanged can try again later.
    if (!BuildShape(*o)) return;
    o->object = std::make_unique<btCollisionObject>();
    o->object->setCollisionShape(o->shape.get());
    o->object->setUserPointer(o.get());
    // A collider that belongs to a body follows its transform as a kinematic object, and one
    // without a body is static. Neither is moved by Bullet itself.
    o->object->setCollisionFlags(body ? btCollisionObject::CF_KINEMATIC_OBJECT
                                      : btCollisionObject::CF_STATIC_OBJECT);
    ApplySurface(*o);
    // The pose is set before the object is added, because Bullet computes the first bounds from it
    // on entry.
    PlaceFromTransform(*o, false);
    // Noting the revision keeps the next PushTransforms from taking this placement for a move.
    o->revision = c.transform().Revision();
    o->layer = c.gameObject().Layer();
    WorldObject& added = AddObject(std::move(o));
    c.object_ = &added;
    AddToBullet(added);
}

void PhysicsWorld::DetachCollider(Collider& c) {
    WorldObject* o = c.object_;
    if (!o) return;
    // A collider with a record of its own takes the whole record with it.
    if (!o->rigid) {
        RemoveObject(*o);
        return;
    }
    // The body's shape: the body stays, without shape, until another collider takes the place.
    bool inBullet = InBullet(*o);
    // Out of Bullet first, so that the pairs and contacts made with the old shape go as well.
    RemoveFromBullet(*o);
    // The body gets the point shape before its own is freed, so it is not left pointing at a dead
    // one.
    o->rigid->setCollisionShape(pointShape_.get());
    o->shape.reset();
    o->collider = nullptr;
    o->geometry = ShapeGeometry{};
    o->centerOffset = Vector3(0);
    c.object_ = nullptr;
    ApplySurface(*o);
    ApplyBodySettings(*o);
    if (inBullet) AddToBullet(*o);
}

// ---------------------------------------------------------------------------------------------------------
// Component lifecycle

void PhysicsWorld::ColliderJoined(Collider& c) {
    // Repeated calls are harmless: a collider already in the world, or one not enabled, is left as
    // it is.
    if (c.object_ || !c.IsActiveAndEnabled()) return;
    Rigidbody* body = BodyFor(c);
    // Only a collider on the body's own object, and only while the body has none, becomes the
    // body's shape. Further colliders and those on child objects get a separate record below.
    if (body && &body->gameObject() == &c.gameObject() && body->object_->collider == nullptr) {
        WorldObject& o = *body->object_;
        o.collider = &c;
        o.scale = c.transform().LossyScale();
        if (!BuildShape(o)) {
            // The record is put back as it was, so the body still counts as having no shape and
            // the next usable collider can take the place.
            o.collider = nullptr;
            return;
        }
        bool inBullet = InBullet(o);
        // While it had no collider, the body was refused its pairs. Taking it out and adding it
        // again makes the broadphase ask the filter anew.
        RemoveFromBullet(o);
        c.object_ = &o;
        ApplySurface(o);
        ApplyBodySettings(o);
        PlaceFromTransform(o, false);
        o.revision = o.gameObject->transform().Revision();
        if (inBullet) AddToBullet(o);
        return;
    }
    CreateColliderObject(c, body);
}

void PhysicsWorld::ColliderLeft(Collider& c) {
    for (auto it = ignoredPairs_.begin(); it != ignoredPairs_.end();) {
        std::uint64_t index = c.Id().index;
        // A key holds one index in each half, so both are compared. This runs before the object_
        // test, because pairs can be listed for a collider that has no record.
        if ((*it >> 32) == index || (*it & 0xFFFFFFFFu) == index) {
            // The counts are lowered before the erase, while the iterator still points to the key.
            CountIgnored(*it, -1);
            it = ignoredPairs_.erase(it);
        } else {
            ++it;
        }
    }
    WorldObject* o = c.object_;
    if (!o) return;
    // Noted before DetachCollider cuts the link, and only when c was the body's own shape;
    // otherwise no successor is needed.
    Rigidbody* body = o->rigid ? o->body : nullptr;
    DetachCollider(c);
    if (!body) return;
    // The next collider on the body's object becomes its shape.
    for (Collider* other : body->gameObject().GetComponents<Collider>()) {
        // A successor must be in the world, have a record of its own and belong to this same body.
        if (other == &c || !other->object_ || other->object_->rigid || other->object_->body != body) continue;
        // Its separate record is dropped so that ColliderJoined finds it free and makes it the
        // body's shape. RemoveObject, unlike ColliderLeft, keeps its ignored pairs.
        RemoveObject(*other->object_);
        ColliderJoined(*other);
        break;
    }
}

void PhysicsWorld::ColliderChanged(Collider& c) {
    WorldObject* o = c.object_;
    // A collider refused earlier, such as a mesh with too few points, gets into the world by this
    // path once it is given a usable size.
    if (!o) {
        ColliderJoined(c);
        return;
    }
    // A change that leaves no usable shape takes the collider out, and ColliderLeft lets another
    // one take its place on the body.
    if (!BuildShape(*o)) {
        ColliderLeft(c);
        return;
    }
    ApplySurface(*o);
    if (o->rigid) ApplyBodySettings(*o);
    PlaceFromTransform(*o, false);
    o->revision = o->gameObject->transform().Revision();
}

void PhysicsWorld::BodyJoined(Rigidbody& r) {
    if (r.object_ || !r.IsActiveAndEnabled()) return;
    auto o = std::make_unique<WorldObject>();
    o->body = &r;
    o->gameObject = &r.gameObject();
    o->scale = r.transform().LossyScale();
    // The null is the motion state: poses are read straight from the body in PullTransforms. The
    // body starts with the point shape, and its colliders take over at the end of this method.
    btRigidBody::btRigidBodyConstructionInfo info(r.Mass(), nullptr, pointShape_.get(), btVector3(0, 0, 0));
    auto* rigid = new btRigidBody(info);
    // object owns the Bullet body and rigid is a typed view of the same one. A null rigid marks
    // the record of a collider that is not a body's shape.
    o->object.reset(rigid);
    o->rigid = rigid;
    rigid->setUserPointer(o.get());
    PlaceFromTransform(*o, false);
    o->revision = r.transform().Revision();
    o->layer = r.gameObject().Layer();
    WorldObject& added = AddObject(std::move(o));
    r.object_ = &added;
    ApplySurface(added);
    ApplyBodySettings(added);
    if (!r.IsKinematic()) {
        // The velocity BodyLeft saved comes back here, so a body that is disabled and enabled
        // again keeps its motion, less frozen axes and speed above the limit.
        rigid->setLinearVelocity(CapSpeed(ToBt(r.velocity_) * rigid->getLinearFactor()));
        rigid->setAngularVelocity(ToBt(r.angularVelocity_) * rigid->getAngularFactor());
    }
    AddToBullet(added);
    // Colliders on this object and below now belong to this body.
    for (Collider* c : r.gameObject().GetComponentsInChildren<Collider>()) {
        // Left alone are colliders that are not in the world, those that already are some body's
        // shape, and those with a nearer body. The others rejoin, and BodyFor now finds r because
        // its object_ is set.
        if (!c->object_ || c->object_->rigid || BodyFor(*c) != &r) continue;
        RemoveObject(*c->object_);
        ColliderJoined(*c);
    }
}

void PhysicsWorld::BodyLeft(Rigidbody& r) {
    WorldObject* o = r.object_;
    if (!o) return;
    // The velocities are saved while the Bullet body still exists, for a later BodyJoined.
    r.velocity_ = ToQb(o->rigid->getLinearVelocity());
    r.angularVelocity_ = ToQb(o->rigid->getAngularVelocity());
    // The colliders are collected first, since removing records reorders objects_ while it is
    // being walked.
    std::vector<Collider*> attached;
    if (o->collider) attached.push_back(o->collider);
    for (auto& other : objects_)
        if (!other->rigid && other->body == &r) attached.push_back(other->collider);
    for (Collider* c : attached)
        if (c->object_ != o) RemoveObject(*c->object_);
    // This also clears r.object_, so when the colliders rejoin below, BodyFor passes r over.
    RemoveObject(*o);
    // Colliders still live fall back to a body higher up, or become static.
    for (Collider* c : attached)
        if (c->IsActiveAndEnabled()) ColliderJoined(*c);
}

void PhysicsWorld::BodyChanged(Rigidbody& r) {
    if (WorldObject* o = r.object_) ApplyBodySettings(*o);
}

void PhysicsWorld::BodyTypeChanged(Rigidbody& r) {
    WorldObject* o = r.object_;
    if (!o) return;
    // Bullet sorts bodies and their pairs by type as they are added, so the body is taken out
    // before its flags change and added again at the end.
    RemoveFromBullet(*o);
    ApplyBodySettings(*o);
    o->rigid->setLinearVelocity(btVector3(0, 0, 0));
    o->rigid->setAngularVelocity(btVector3(0, 0, 0));
    // With both poses equal, no earlier travel can turn into a velocity for the new type; it
    // starts at rest and without leftover forces.
    o->rigid->setInterpolationWorldTransform(o->rigid->getWorldTransform());
    o->rigid->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    o->rigid->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    o->rigid->clearForces();
    AddToBullet(*o);
    // Its colliders' pairs depend on whether the body is dynamic.
    for (auto& other : objects_)
        if (!other->rigid && other->body == &r) Refilter(*other);
}

void PhysicsWorld::BodyTeleported(Rigidbody& r) {
    WorldObject* o = r.object_;
    if (!o) return;
    // Passing false sets the interpolation pose too, so the jump gives no velocity to the body or
    // to what rests on it.
    PlaceFromTransform(*o, false);
    o->revision = r.transform().Revision();
    // PlaceFromTransform leaves a body's bounds to the step; refreshing them here lets queries
    // find it at the new place before the next one.
    if (InBullet(*o)) UpdateBounds(*o);
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& r, const Vector3& velocity, bool angular) {
    WorldObject* o = r.object_;
    // A kinematic body's velocity comes from its travel, so a value set by hand is ignored.
    if (!o || r.IsKinematic()) return;
    if (angular)
        o->rigid->setAngularVelocity(ToBt(velocity) * o->rigid->getAngularFactor());
    else
        o->rigid->setLinearVelocity(CapSpeed(ToBt(velocity) * o->rigid->getLinearFactor()));
}

// ---------------------------------------------------------------------------------------------------------
// Settings

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    // Kept as well as handed to Bullet, because ApplyBodySettings gives it to bodies that join or
    // regain gravity later.
    gravity_ = gravity;
    world_->setGravity(ToBt(gravity));
    for (WorldObject* o : bodies_)
        o->rigid->setGravity(o->body->UseGravity() ? ToBt(gravity) : btVector3(0, 0, 0));
}

void PhysicsWorld::SetLayerCollision(int layer1, int layer2, bool collide) {
    bool now = LayersCollide(layer1, layer2);
    if (now == collide) return;
    if (collide) {
        // The matrix stays symmetric, so either row gives the answer: layers 3 and 8 use bit 8 of
        // row 3 and bit 3 of row 8.
        layerMatrix_[layer1] |= 1u << layer2;
        layerMatrix_[layer2] |= 1u << layer1;
    } else {
        layerMatrix_[layer1] &= ~(1u << layer2);
        layerMatrix_[layer2] &= ~(1u << layer1);
    }
    // Compares the recorded layer, the one the present pairs were filtered with. An object that
    // has changed layer since is refiltered in PushTransforms.
    for (auto& o : objects_)
        if (o->layer == layer1 || o->layer == layer2) Refilter(*o);
}

void PhysicsWorld::SetIgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    if (!a.object_ || !b.object_) {
        Log::Warning("Physics.IgnoreCollision: '{0}' and '{1}' must both be in the world",
                     a.gameObject().Name(), b.gameObject().Name());
        return;
    }
    std::uint64_t key = IdPairKey(a.Id(), b.Id());
    btBroadphaseProxy* pa = a.object_->object->getBroadphaseHandle();
    btBroadphaseProxy* pb = b.object_->object->getBroadphaseHandle();
    btOverlappingPairCache* pairs = world_->getPairCache();
    if (ignore) {
        // Already ignored, so the count must not rise a second time: one entry in the set stands
        // for one count on each side.
        if (!ignoredPairs_.insert(key).second) return;
        CountIgnored(key, 1);
        // The filter is not asked again for a pair that already exists, so the pair is removed by
        // hand, and its contacts with it.
        if (pa && pb) pairs->removeOverlappingPair(pa, pb, dispatcher_.get());
    } else {
        if (ignoredPairs_.erase(key) == 0) return;
        CountIgnored(key, -1);
        // The broadphase makes pairs when boxes begin to overlap. Two that overlapped all along
        // would not be found again until one moved, so the pair is added here; adding still asks
        // the filter, so layers keep their say.
        if (pa && pb && TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax))
            pairs->addOverlappingPair(pa, pb);
    }
}

bool PhysicsWorld::IgnoresCollision(const Collider& a, const Collider& b) const {
    return ignoredPairs_.count(IdPairKey(a.Id(), b.Id())) != 0;
}

bool PhysicsWorld::ShouldInteract(const WorldObject& a, const WorldObject& b) const {
    // A body without a collider has only the point shape and is kept out of pairs altogether. The
    // tests run from cheap to dear, with the set lookup last.
    if (!a.collider || !b.collider) return false;
    if (a.body && a.body == b.body) return false;
    if (!a.Dynamic() && !b.Dynamic()) return false;
    if (!LayersCollide(a.layer, b.layer)) return false;
    if (ignoredPairs_.empty()) return true;
    // Most colliders ignore no one: only a pair where both sides ignore someone needs the set.
    std::uint32_t ia = a.collider->Id().index, ib = b.collider->Id().index;
    if (ia >= ignoredCount_.size() || ib >= ignoredCount_.size() || !ignoredCount_[ia] || !ignoredCount_[ib])
        return true;
    return ignoredPairs_.count(IdPairKey(a.collider->Id(), b.collider->Id())) == 0;
}

void PhysicsWorld::CountIgnored(std::uint64_t key, int change) {
    // The key 3 << 32 | 7 changes the counts of colliders 3 and 7. The table grows to the highest
    // index seen, and ShouldInteract reads an index beyond its end as zero.
    for (std::uint64_t index : {key >> 32, key & 0xFFFFFFFFu}) {
        if (index >= ignoredCount_.size()) ignoredCount_.resize(index + 1, 0);
        ignoredCount_[index] += change;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Queries

void PhysicsWorld::RefreshQueryBounds() {
    // Bullet refreshes bounds as a step begins; queries after it want the poses the step ended with.
    if (!queryBoundsStale_) return;
    queryBoundsStale_ = false;
    // Only dynamic bodies end a step in another pose than the one it took their bounds from;
    // kinematic ones were placed before it began.
    for (WorldObject* o : bodies_)
        if (InBullet(*o) && !o->body->IsKinematic()) UpdateBounds(*o);
}

LeafList& PhysicsWorld::Leaves() {
    // A matching revision means that no leaf has been added, removed or moved since the list was
    // made, so a run of queries shares one list.
    if (leaves_.revision == treeRevision_) return leaves_;
    leaves_.revision = treeRevision_;
    std::size_t count =
        static_cast<std::size_t>(broadphase_->m_sets[0].m_leaves + broadphase_->m_sets[1].m_leaves);
    // Low and high corners are kept in one array per axis, so the judging loops read plain runs of
    // floats.
    for (int axis = 0; axis < 3; ++axis) {
        leaves_.low[axis].resize(count);
        leaves_.high[axis].resize(count);
    }
    leaves_.proxies.resize(count);
    std::size_t n = 0;
    bool finite = true;
    auto keep = [&](const btDbvtNode& leaf) {
        if (n == count) {
            finite = false;  // more leaves than the trees count: use the walk
            return;
        }
        const btVector3& lo = leaf.volume.Mins();
        const btVector3& hi = leaf.volume.Maxs();
        for (int axis = 0; axis < 3; ++axis) {
            leaves_.low[axis][n] = lo[axis];
            leaves_.high[axis][n] = hi[axis];
        }
        leaves_.proxies[n++] = ProxyOf(leaf);
        finite = finite && Finite(lo) && Finite(hi);
    };
    // The moving tree comes first and the fixed one second, the order in which Bullet's queries
    // visit them.
    WalkTree(broadphase_->m_sets[0].m_root, walkStack_, keep);
    WalkTree(broadphase_->m_sets[1].m_root, walkStack_, keep);
    // A list that is incomplete or holds a number that is not finite is marked unusable, and
    // queries then take Bullet's walk. The verdict array is rounded up to whole words: 10 leaves
    // get (10 + 7) / 8 * 8 = 16 bytes.
    leaves_.finite = finite && n == count;
    // Whole words of verdicts, the padding always zero.
    leaves_.pass.assign((count + 7) / 8 * 8, 0);
    return leaves_;
}

template <typename Judge, typename Visit, typename BulletQuery>
bool PhysicsWorld::VisitLeaves(bool finiteQuery, const Judge& judge, const Visit& visit,
                               [[maybe_unused]] const BulletQuery& bulletOrder) {
    LeafList& leaves = Leaves();
    // False means that nothing has been visited, and the caller must run Bullet's own query. After
    // true it must not, or shapes would be reported twice.
    if (!finiteQuery || !leaves.finite) return false;
    // A tree node's box holds its children's, so with finite numbers the leaves whose own boxes pass are the
    // ones Bullet's walk reaches, and the list keeps the walk's order.
    judge(leaves);
    // Eight verdicts at a time: few leaves pass, so this skips the rest without a branch per leaf.
    for (std::size_t i = 0; i < leaves.proxies.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, leaves.pass.data() + i, sizeof word);
        // Each passing leaf sets the lowest bit of its byte, and word & (word - 1) clears one such
        // bit per turn. With i = 8 and byte 2 set, the lowest bit is number 16, 16 / 8 = 2, and
        // proxy 10 is visited. This needs the first byte in the low bits, a little-endian layout.
        for (; word; word &= word - 1) visit(leaves.proxies[i + std::countr_zero(word) / 8]);
    }
#ifndef NDEBUG
    // Debug builds run Bullet's query as well and compare leaves and order, which catches a tree
    // change that did not raise treeRevision_.
    std::vector<const btBroadphaseProxy*> listed;
    for (std::size_t i = 0; i < leaves.proxies.size(); ++i)
        if (leaves.pass[i]) listed.push_back(leaves.proxies[i]);
    QB_ASSERT(listed == bulletOrder(), "the leaf list went out of step with the broadphase");
#endif
    return true;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction,
                                                float maxDistance, const QueryFilter& filter) {
    std::vector<RaycastHit> none;
    std::optional<RaycastHit> closest;
    CastRay(origin, direction, maxDistance, filter, false, none, closest);
    return closest;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                 float maxDistance, const QueryFilter& filter) {
    std::vector<RaycastHit> hits;
    std::optional<RaycastHit> none;
    CastRay(origin, direction, maxDistance, filter, true, hits, none);
    // The stable sort keeps hits at equal distance in the order they were found.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

void PhysicsWorld::CastRay(const Vector3& origin, const Vector3& direction, float maxDistance,
                           const QueryFilter& filter, bool all, std::vector<RaycastHit>& hits,
                           std::optional<RaycastHit>& closest) {
    if (!Finite(origin) || !Finite(direction)) return;
    float length = glm::length(direction);
    // The default reach is infinity; cutting it keeps the end point, and the arithmetic on it,
    // finite.
    float reach = std::min(maxDistance, Physics::kMaxRayDistance);
    // The negated comparisons refuse NaN as well, and a direction of almost no length is dropped
    // before it is divided by.
    if (!(length > 1e-12f) || !(reach > 0)) return;
    Vector3 unit = direction / length;
    // This may move leaves and raise treeRevision_, so it has to come before VisitLeaves reads the
    // list.
    RefreshQueryBounds();
    RayCollector collector(origin, unit, reach, filter, all);
    // The leaves Bullet's rayTest would hand out, in its order: from the leaf list, or from rayTest itself.
    RaySlab slab{ToBt(origin), collector.m_rayDirectionInverse, {}, collector.m_lambda_max};
    for (int i = 0; i < 3; ++i) slab.negative[i] = collector.m_signs[i] != 0;
    btVector3 from = ToBt(origin), to = ToBt(origin + unit * reach);
    auto judge = [&slab](LeafList& leaves) { slab.Judge(leaves); };
    auto visit = [&collector](const btBroadphaseProxy* proxy) { collector.process(proxy); };
    auto bulletOrder = [&] {
        RayOrder order(collector);
        broadphase_->rayTest(from, to, order);
        return order.seen;
    };
    // Both ways feed the same collector, so the filter and the exact shape test apply whichever
    // one runs.
    if (!VisitLeaves(slab.Finite(), judge, visit, bulletOrder)) broadphase_->rayTest(from, to, collector);
    hits = std::move(collector.hits);
    closest = collector.closest;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius,
                                                   const QueryFilter& filter) {
    // Radius 0 is accepted and tests a single point; a negative radius, NaN or infinity finds
    // nothing.
    if (!Finite(center) || !(radius >= 0) || !std::isfinite(radius)) return {};
    RefreshQueryBounds();
    SphereCollector collector(center, radius, filter);
    // The leaves Bullet's aabbTest would hand out, in its order: from the leaf list, or from aabbTest itself.
    btDbvtVolume box = btDbvtVolume::FromMM(ToBt(center - Vector3(radius)), ToBt(center + Vector3(radius)));
    auto judge = [&box](LeafList& leaves) { JudgeOverlap(leaves, box); };
    auto visit = [&collector](const btBroadphaseProxy* proxy) { collector.process(proxy); };
    auto bulletOrder = [&] {
        BoxOrder order;
        broadphase_->aabbTest(box.Mins(), box.Maxs(), order);
        return order.seen;
    };
    if (!VisitLeaves(Finite(box.Mins()) && Finite(box.Maxs()), judge, visit, bulletOrder))
        broadphase_->aabbTest(box.Mins(), box.Maxs(), collector);
    // A member is not moved out automatically on return, so std::move saves copying the list.
    return std::move(collector.found);
}

// ---------------------------------------------------------------------------------------------------------
// The fixed step

void PhysicsWorld::Step() {
    float dt = Time::FixedDeltaTime();
    // A step length that is not above zero would break the divisions by dt, so the whole step is
    // left out.
    if (!(dt > 0)) return;
    if (dt != dampingStep_) {
        dampingStep_ = dt;
        for (WorldObject* o : bodies_)
            o->rigid->setDamping(DampingFor(o->body->Drag(), dt), DampingFor(o->body->AngularDrag(), dt));
    }
    PushTransforms();
    ApplyForces(dt);
    // With zero sub-steps Bullet advances by exactly dt in one step and carries no remainder; Time
    // already decides how many fixed steps to run.
    world_->stepSimulation(dt, 0, dt);
    // The step may have moved leaves and rebalanced the trees, so the leaf list has to be made
    // again.
    ++treeRevision_;
    PullTransforms();
    // Set before the events go out, so that a query made in a callback sees the poses this step
    // ended with.
    queryBoundsStale_ = true;
    SendEvents();
}

void PhysicsWorld::PushTransforms() {
    // What was destroyed since the last step leaves before this one sees it.
    std::vector<Ref<Rigidbody>> doomedBodies;
    std::vector<Ref<Collider>> doomedColliders;
    // The components to remove are gathered as refs first, because BodyLeft and ColliderLeft
    // reorder objects_. Bodies go before colliders, and a ref that has become empty is skipped.
    for (auto& o : objects_) {
        bool objectGoes = o->gameObject->IsDestroyRequested();
        if (o->rigid && (objectGoes || o->body->IsDestroyRequested())) doomedBodies.emplace_back(o->body);
        if (o->collider && (objectGoes || o->collider->IsDestroyRequested()))
            doomedColliders.emplace_back(o->collider);
    }
    for (const auto& body : doomedBodies)
        if (Rigidbody* r = body.Get()) BodyLeft(*r);
    for (const auto& collider : doomedColliders)
        if (Collider* c = collider.Get()) ColliderLeft(*c);

    for (auto& up : objects_) {
        WorldObject& o = *up;
        int layer = o.gameObject->Layer();
        // The record's layer is updated before Refilter, since the pair filter reads it from the
        // record.
        if (layer != o.layer) {
            o.layer = layer;
            Refilter(o);
        }
        Transform& t = o.gameObject->transform();
        std::uint64_t revision = t.Revision();
        // An unchanged revision means that nobody moved the transform. PullTransforms stores the
        // revision after its own write, so the world's results do not come back as moves made by
        // hand.
        if (revision == o.revision) continue;
        o.revision = revision;
        if (o.collider) {
            Vector3 scale = t.LossyScale();
            if (scale != o.scale) {
                Vector3 previous = o.scale;
                o.scale = scale;
                if (BuildShape(o)) {
                    // The inertia and the sweep sizes depend on the shape, so they follow its new
                    // size.
                    if (o.rigid) ApplyBodySettings(o);
                } else {
                    o.scale = previous;  // keep the last usable shape
                }
            }
        }
        // A kinematic body travels to the new pose and gains velocity from it; everything else is
        // teleported.
        PlaceFromTransform(o, o.rigid && o.body->IsKinematic());
    }

    for (WorldObject* o : bodies_) {
        Rigidbody& r = *o->body;
        if (!r.hasMovePosition_ && !r.hasMoveRotation_) continue;
        const btTransform& now = o->rigid->getWorldTransform();
        Quaternion current = ToQb(now.getRotation());
        // A part that was not asked for keeps its present value: MovePosition alone does not turn
        // the body, and MoveRotation alone turns it about the object's pivot.
        Quaternion rotation = r.hasMoveRotation_ ? glm::normalize(r.moveRotation_) : current;
        Vector3 position =
            r.hasMovePosition_ ? r.movePosition_ : ToQb(now.getOrigin()) - current * o->centerOffset;
        // The target is a pivot, so the centre offset is added in the new rotation. Pivot (0, 0,
        // 0), offset (1, 0, 0) and a quarter turn about Y put Bullet's origin at (0, 0, -1).
        btTransform next(ToBt(rotation), ToBt(position + rotation * o->centerOffset));
        o->rigid->setWorldTransform(next);
        // A dynamic body is placed without travel. A kinematic one keeps its old interpolation
        // pose, from which Bullet works out the velocity that carries others.
        if (!r.IsKinematic()) o->rigid->setInterpolationWorldTransform(next);
        r.hasMovePosition_ = r.hasMoveRotation_ = false;
        // Tells PullTransforms to write this pose back even for a kinematic body, whose transform
        // has not been moved.
        o->moved = true;
    }
}

void PhysicsWorld::ApplyForces(float dt) {
    for (WorldObject* o : bodies_) {
        Rigidbody& r = *o->body;
        if (r.hasPending_) {
            if (!r.IsKinematic()) {
                // Turns the four kinds of push into one velocity change. For mass 2 and dt 0.02, a
                // force of 10 adds 10 * 0.02 / 2 = 0.1 m/s, an acceleration of 10 adds 0.2 and an
                // impulse of 10 adds 5; a velocity change is added as it is.
                Vector3 dv = r.pendingForce_ * (dt / r.mass_) + r.pendingAcceleration_ * dt +
                             r.pendingImpulse_ / r.mass_ + r.pendingVelocityChange_;
                btVector3 v = o->rigid->getLinearVelocity() + ToBt(dv) * o->rigid->getLinearFactor();
                o->rigid->setLinearVelocity(CapSpeed(v));
            }
            // Cleared for kinematic bodies too, so that pushes do not pile up and go off when the
            // body turns dynamic.
            r.pendingForce_ = r.pendingAcceleration_ = r.pendingImpulse_ = r.pendingVelocityChange_ =
                Vector3(0);
            r.hasPending_ = false;
        }
        // Taken after the forces and before the solver changes it, so events can report the speed
        // of approach and not the speed after the bounce.
        o->preStepVelocity = ToQb(o->rigid->getLinearVelocity());
    }
}

void PhysicsWorld::PullTransforms() {
    for (WorldObject* o : bodies_) {
        // A kinematic body's transform drives Bullet and not the other way round, so it is written
        // only after a MovePosition or MoveRotation.
        if (o->body->IsKinematic() && !o->moved) continue;
        o->moved = false;
        const btTransform& frame = o->rigid->getWorldTransform();
        Quaternion rotation = ToQb(frame.getRotation());
        Transform& t = o->gameObject->transform();
        t.SetPositionAndRotation(ToQb(frame.getOrigin()) - rotation * o->centerOffset, rotation);
        o->revision = t.Revision();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Events

void PhysicsWorld::SendEvents() {
    auto velocityOf = [](const WorldObject& o) -> Vector3 {
        // A collider without a body, or whose body is out of the world, counts as standing still.
        if (!o.body || !o.body->object_) return Vector3(0);
        const WorldObject& body = *o.body->object_;
        // Bullet works out a kinematic body's velocity during the step, so it is read afterwards;
        // a dynamic body reports what it had before the solver ran.
        return o.body->IsKinematic() ? ToQb(body.rigid->getLinearVelocity()) : body.preStepVelocity;
    };

    currentPairs_.clear();
    int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        int count = m->getNumContacts();
        // Bullet keeps a manifold while two bounding boxes overlap, also when the shapes have no
        // contact point.
        if (count == 0) continue;
        WorldObject* oa = Owner(m->getBody0());
        WorldObject* ob = Owner(m->getBody1());
        if (!oa || !ob || !oa->collider || !ob->collider || (!oa->Dynamic() && !ob->Dynamic())) continue;
        int first = -1, touching = 0;
        // Bullet also keeps points that are a little apart, so they are counted by distance: 0.005
        // and 0.03 make one touching point. The first one found stands for the pair.
        for (int k = 0; k < count; ++k)
            if (m->getContactPoint(k).getDistance() <= Physics::kTouchDistance) {
                if (first < 0) first = k;
                ++touching;
            }
        if (touching == 0) continue;
        const btManifoldPoint& p = m->getContactPoint(first);
        // Ordering the sides by serial gives a pair the same key in every step, whichever body
        // Bullet lists first, and makes the collider that joined earlier side a.
        bool swap = oa->serial > ob->serial;
        const WorldObject& lo = swap ? *ob : *oa;
        const WorldObject& hi = swap ? *oa : *ob;
        PairRecord& r = currentPairs_.emplace_back();
        r.key = static_cast<std::uint64_t>(lo.serial) << 32 | hi.serial;
        r.a = lo.collider;
        r.b = hi.collider;
        r.bodyA = lo.body;
        r.bodyB = hi.body;
        r.trigger = lo.collider->IsTrigger() || hi.collider->IsTrigger();
        // Bullet's normal points from body 1 toward body 0.
        Vector3 normal = ToQb(p.m_normalWorldOnB);
        // Stored so that it points toward side a. Unswapped, a is body 0 and the normal already
        // does; swapped, a is body 1 and it must be turned round.
        r.contact.normal = swap ? -normal : normal;
        r.contact.point = (ToQb(p.getPositionWorldOnA()) + ToQb(p.getPositionWorldOnB())) * 0.5f;
        r.contact.separation = p.getDistance();
        r.contactCount = touching;
        r.velocityA = velocityOf(lo);
        r.velocityB = velocityOf(hi);
    }
    // The merge below needs sorted keys, and sorting also makes the order of events independent of
    // Bullet's manifold order.
    std::sort(currentPairs_.begin(), currentPairs_.end(),
              [](const PairRecord& x, const PairRecord& y) { return x.key < y.key; });
    // Two manifolds of the same pair would send its events twice, so one record per key is kept.
    currentPairs_.erase(std::unique(currentPairs_.begin(), currentPairs_.end(),
                                    [](const PairRecord& x, const PairRecord& y) { return x.key == y.key; }),
                        currentPairs_.end());

    events_.clear();
    std::size_t i = 0, j = 0;
    // Walks both sorted lists together: a key only in the old one has ended, a key only in the new
    // one has begun. Old {1, 2} and new {2, 3} give Exit 1, Stay 2, Enter 3.
    while (i < previousPairs_.size() || j < currentPairs_.size()) {
        if (j == currentPairs_.size() ||
            (i < previousPairs_.size() && previousPairs_[i].key < currentPairs_[j].key)) {
            events_.emplace_back(EventKind::Exit, &previousPairs_[i++]);
        } else if (i == previousPairs_.size() || currentPairs_[j].key < previousPairs_[i].key) {
            events_.emplace_back(EventKind::Enter, &currentPairs_[j++]);
        } else {
            // If the pair changed between solid and trigger during the touch, it ends as the old
            // kind and begins as the new one, so each Enter gets its matching Exit.
            if (previousPairs_[i].trigger != currentPairs_[j].trigger) {
                events_.emplace_back(EventKind::Exit, &previousPairs_[i]);
                events_.emplace_back(EventKind::Enter, &currentPairs_[j]);
            } else if (!currentPairs_[j].trigger) {
                // Triggers have no Stay callback, so a continuing trigger pair makes no event.
                events_.emplace_back(EventKind::Stay, &currentPairs_[j]);
            }
            ++i;
            ++j;
        }
    }
    // The snapshot is complete: callbacks may now change the world freely.
    for (const auto& [kind, record] : events_) Dispatch(kind, *record);
    // The events point into the two pair lists, so they are dropped before the lists change roles.
    // What is current now is compared with at the next step.
    events_.clear();
    std::swap(previousPairs_, currentPairs_);
}

void PhysicsWorld::Dispatch(EventKind kind, const PairRecord& r) {
    for (int side = 0; side < 2; ++side) {
        Collider* self = (side == 0 ? r.a : r.b).Get();
        Collider* other = (side == 0 ? r.b : r.a).Get();
        // An Exit record is from the step before, and earlier callbacks may have removed a side
        // since. Both colliders are needed for either call, so if one is gone neither side is
        // told.
        if (!self || !other) continue;
        Rigidbody* selfBody = (side == 0 ? r.bodyA : r.bodyB).Get();
        if (r.trigger) {
            Deliver(*self, selfBody, kind == EventKind::Exit ? 4 : 3, nullptr, other);
            continue;
        }
        Collision collision;
        collision.collider = other;
        collision.rigidbody = (side == 0 ? r.bodyB : r.bodyA).Get();
        collision.contact = r.contact;
        // The record's normal points toward side a; for side b it is reversed, so that it points
        // toward the receiver there too.
        if (side == 1) collision.contact.normal = -collision.contact.normal;
        collision.contactCount = kind == EventKind::Exit ? 0 : r.contactCount;
        // Other minus receiver: with A at 3 m/s and B at -1 m/s along X, A is told -4 and B is
        // told 4.
        collision.relativeVelocity = side == 0 ? r.velocityB - r.velocityA : r.velocityA - r.velocityB;
        Deliver(*self, selfBody, static_cast<int>(kind), &collision, nullptr);
    }
}

void PhysicsWorld::Deliver(Collider& self, Rigidbody* selfBody, int callback, const Collision* collision,
                           Collider* other) {
    // Indexed by the callback number, so the order must match the switch below.
    static constexpr std::uint8_t kBits[] = {PhysicsListener::kEnter, PhysicsListener::kStay,
                                             PhysicsListener::kExit, PhysicsListener::kTriggerEnter,
                                             PhysicsListener::kTriggerExit};
    auto notify = [&](GameObject& object, ListenerCache& cache) {
        if (!object.ActiveInHierarchy() || object.IsDestroyRequested()) return;
        const auto& components = object.Components();
        // The cached listeners hold only while the object has the same components in the same
        // order. Comparing ids spares a dynamic_cast per component at each event.
        bool fresh = cache.ids.size() == components.size();
        for (std::size_t k = 0; fresh && k < components.size(); ++k)
            fresh = components[k]->Id() == cache.ids[k];
        if (!fresh) {
            cache.ids.clear();
            cache.listeners.clear();
            for (const auto& c : components) {
                cache.ids.push_back(c->Id());
                if (auto* listener = dynamic_cast<PhysicsListener*>(c.get()))
                    cache.listeners.emplace_back(c.get(), listener);
            }
        }
        for (const auto& [component, listener] : cache.listeners) {
            // A callback that deactivates or destroys its object ends the delivery to that object.
            if (!object.ActiveInHierarchy() || object.IsDestroyRequested()) return;
            // The bit is set when a listener's default version of this callback has run once,
            // after which calling it again would do nothing.
            if (component->IsDestroyRequested() || (listener->unusedCallbacks_ & kBits[callback])) continue;
            // An exception must not leave this loop, or the remaining listeners and the rest of
            // the step's events would be lost.
            try {
                switch (callback) {
                    case 0:
                        listener->OnCollisionEnter(*collision);
                        break;
                    case 1:
                        listener->OnCollisionStay(*collision);
                        break;
                    case 2:
                        listener->OnCollisionExit(*collision);
                        break;
                    case 3:
                        listener->OnTriggerEnter(*other);
                        break;
                    default:
                        listener->OnTriggerExit(*other);
                        break;
                }
            } catch (const std::exception& e) {
                Log::Error("{0}.{1} on '{2}' failed: {3}", component->TypeName(), CallbackName(callback),
                           object.Name(), e.what());
            } catch (...) {
                Log::Error("{0}.{1} on '{2}' failed with an unknown error", component->TypeName(),
                           CallbackName(callback), object.Name());
            }
        }
    };
    GameObject& own = self.gameObject();
    notify(own, self.listeners_);
    // A child collider's hit is passed on to the body's object too. The comparison keeps a
    // collider on the body's own object from being told twice.
    if (selfBody && &selfBody->gameObject() != &own) notify(selfBody->gameObject(), selfBody->listeners_);
}

}  // namespace qb::physics_detail

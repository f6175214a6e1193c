// The queries: rays and sphere overlaps, with candidates from the broadphase (through the leaf list when it
// can serve them) and exact shape tests of our own.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/base/Assert.h"
#include "platform/physics/BulletBridge.h"

namespace qb::physics_detail {
namespace {

bool Accepts(const WorldObject* o, const QueryFilter& filter) {
    if (!o || !o->collider || o->collider == filter.ignore) return false;
    const Collider& c = *o->collider;
    if (c.IsDestroyRequested() || o->gameObject->IsDestroyRequested()) return false;
    if (c.IsTrigger() && filter.triggers == QueryTriggerInteraction::Ignore) return false;
    return (filter.layerMask & LayerMask::Bit(o->gameObject->Layer())) != 0;
}

// Bullet's btRayAabb2 for one ray (no sweep, from 0 to lambdaMax), written for a list of boxes.
struct RaySlab {
    btVector3 from, inverse;
    bool negative[3];
    float lambdaMax;

    // With finite numbers a box that holds another is entered whenever the inner one is.
    bool Finite() const {
        return physics_detail::Finite(from) && physics_detail::Finite(inverse) && std::isfinite(lambdaMax);
    }

    // Whether the ray enters each leaf's box, a lane per leaf, in btRayAabb2's order of comparisons.
    void Judge(LeafList& leaves) const {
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
            float tmin = (nx[i] - ox) * ix;
            float tmax = (fx[i] - ox) * ix;
            float tymin = (ny[i] - oy) * iy;
            float tymax = (fy[i] - oy) * iy;
            bool in = !(tmin > tymax) & !(tymin > tmax);
            tmin = tymin > tmin ? tymin : tmin;
            tmax = tymax < tmax ? tymax : tmax;
            float tzmin = (nz[i] - oz) * iz;
            float tzmax = (fz[i] - oz) * iz;
            in &= !(tmin > tzmax) & !(tzmin > tmax);
            tmin = tzmin > tmin ? tzmin : tmin;
            tmax = tzmax < tmax ? tzmax : tmax;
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
    for (std::size_t i = 0, n = leaves.proxies.size(); i < n; ++i)
        pass[i] = !(bx1 < lx[i]) & !(hx[i] < bx0) & !(by1 < ly[i]) & !(hy[i] < by0) & !(bz1 < lz[i]) & !(hz[i] < bz0);
}

// The leaves Bullet's own queries hand out, in their order (to check the leaf list against).
struct RayOrder final : btBroadphaseRayCallback {
    explicit RayOrder(const btBroadphaseRayCallback& like) {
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
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = reach;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const WorldObject* o = Owner(object);
        if (!Accepts(o, filter)) return true;
        const btTransform& t = object->getWorldTransform();
        Quaternion inverse = glm::conjugate(ToQb(t.getRotation()));
        Vector3 localOrigin = inverse * (origin - ToQb(t.getOrigin()));
        Vector3 localDirection = inverse * direction;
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
        Vector3 local = glm::conjugate(ToQb(t.getRotation())) * (center - ToQb(t.getOrigin()));
        if (SphereOverlapsShape(o->geometry, local, radius)) found.push_back(o->collider);
        return true;
    }

    Vector3 center;
    float radius;
    const QueryFilter& filter;
    std::vector<Collider*> found;
};

}  // namespace

void PhysicsWorld::RefreshQueryBounds() {
    // Bullet refreshes bounds as a step begins; queries after it want the poses the step ended with.
    if (!queryBoundsStale_) return;
    queryBoundsStale_ = false;
    for (WorldObject* o : bodies_)
        if (InBullet(*o) && !o->body->IsKinematic()) UpdateBounds(*o);
}

LeafList& PhysicsWorld::Leaves() {
    if (leaves_.revision == treeRevision_) return leaves_;
    leaves_.revision = treeRevision_;
    TakeLeaves(*broadphase_, leaves_, walkStack_);
    return leaves_;
}

template <typename Judge, typename Visit, typename BulletQuery>
bool PhysicsWorld::VisitLeaves(bool finiteQuery, const Judge& judge, const Visit& visit,
                               [[maybe_unused]] const BulletQuery& bulletOrder) {
    LeafList& leaves = Leaves();
    if (!finiteQuery || !leaves.finite) return false;
    // A tree node's box holds its children's, so with finite numbers the leaves whose own boxes pass are the
    // ones Bullet's walk reaches, and the list keeps the walk's order.
    judge(leaves);
    // Eight verdicts at a time: few leaves pass, so this skips the rest without a branch per leaf.
    for (std::size_t i = 0; i < leaves.proxies.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, leaves.pass.data() + i, sizeof word);
        for (; word; word &= word - 1) visit(leaves.proxies[i + std::countr_zero(word) / 8]);
    }
#ifndef NDEBUG
    std::vector<const btBroadphaseProxy*> listed;
    for (std::size_t i = 0; i < leaves.proxies.size(); ++i)
        if (leaves.pass[i]) listed.push_back(leaves.proxies[i]);
    QB_ASSERT(listed == bulletOrder(), "the leaf list went out of step with the broadphase");
#endif
    return true;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                const QueryFilter& filter) {
    std::vector<RaycastHit> none;
    std::optional<RaycastHit> closest;
    CastRay(origin, direction, maxDistance, filter, false, none, closest);
    return closest;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 const QueryFilter& filter) {
    std::vector<RaycastHit> hits;
    std::optional<RaycastHit> none;
    CastRay(origin, direction, maxDistance, filter, true, hits, none);
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

void PhysicsWorld::CastRay(const Vector3& origin, const Vector3& direction, float maxDistance,
                           const QueryFilter& filter, bool all, std::vector<RaycastHit>& hits,
                           std::optional<RaycastHit>& closest) {
    if (!Finite(origin) || !Finite(direction)) return;
    float length = glm::length(direction);
    float reach = std::min(maxDistance, Physics::kMaxRayDistance);
    if (!(length > 1e-12f) || !(reach > 0)) return;
    Vector3 unit = direction / length;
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
    if (!VisitLeaves(slab.Finite(), judge, visit, bulletOrder)) broadphase_->rayTest(from, to, collector);
    hits = std::move(collector.hits);
    closest = collector.closest;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, const QueryFilter& filter) {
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
    return std::move(collector.found);
}

}  // namespace qb::physics_detail

// Capsule and sphere contacts with convex hulls from the hull's faces and edges, and their Bullet algorithm.
#include "platform/physics/HullContact.h"

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "platform/physics/BulletBridge.h"

namespace qb::physics_detail {
namespace {

// Finds the contact between a convex hull and a capsule or sphere, treated as a core segment with
// a radius (a sphere's core is a point). MakeHullShape prepares a shrunken hull, and ContactHullOf
// notes whether it is an upright prism. At run time HullContacts has registered create functions
// with the dispatcher; these make a HullContactAlgorithm per pair, which moves the core into the
// hull's space and calls CoreAgainstHull. That tries the prism shortcut, then overlap, then faces
// and edges. This threshold is mostly held against squared lengths, so it stands for a length of
// 1e-6.
constexpr float kTiny = 1e-12f;

// Squared distance of the closest points c1 on p1..q1 and c2 on p2..q2.
float ClosestOfSegments(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2, Vector3& c1,
                        Vector3& c2) {
    Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0, t = 0;
    // Segments shrunk to a point are handled apart, because the general solution divides by both
    // squared lengths.
    if (a <= kTiny) {
        t = e > kTiny ? std::clamp(f / e, 0.0f, 1.0f) : 0.0f;
    } else {
        float c = glm::dot(d1, r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = glm::dot(d1, d2);
            float denom = a * e - b * b;
            // Parallel segments have no single closest pair; s = 0 picks one and t is then solved
            // for it.
            s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When t leaves the segment it is clamped and s solved again for that end. Example:
            // (0,0,0)..(2,0,0) against (3,1,0)..(3,3,0) gives s = 1 and t = -0.5, so t becomes 0,
            // s stays 1 after clamping 1.5, and the squared distance is 2.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
    return glm::length2(c1 - c2);
}

// Every edge once: the face's corner pair in increasing order (the neighbour face has it the other way).
template <typename Visit>
void ForEachEdge(const HullData& hull, const Visit& visit) {
    for (std::size_t f = 0; f + 1 < hull.faceStart.size(); ++f) {
        int begin = hull.faceStart[f], end = hull.faceStart[f + 1];
        for (int k = begin; k < end; ++k) {
            int i = hull.faceIndices[k], j = hull.faceIndices[k + 1 < end ? k + 1 : begin];
            if (i < j) visit(hull.points[i], hull.points[j]);
        }
    }
}

// The cores overlap: the way out that is shortest, along a face's normal or across an edge.
CoreContact Overlapping(const HullData& hull, const Vector3& a, const Vector3& b, float radius, std::size_t face,
                        float t0, float t1) {
    Vector3 n(hull.planes[face]);
    float w = hull.planes[face].w;
    // Signed distances of the core's ends from the face's plane, negative inside. The caller
    // passes the face with the greatest smaller distance, which is the face with the shortest way
    // out.
    float da = glm::dot(n, a) - w, db = glm::dot(n, b) - w;
    // The deepest point of the core; along a face, the middle of the part inside.
    Vector3 deep = std::fabs(da - db) <= 1e-5f ? a + (b - a) * (0.5f * (t0 + t1)) : (da < db ? a : b);
    // Stays signed: with ends at -0.3 and 0.1 and a radius of 0.2, best is -0.3 and the contact
    // distance -0.5.
    float best = std::min(da, db);
    CoreContact contact{n, deep - n * (glm::dot(n, deep) - w), best - radius};
    Vector3 d = b - a;
    float d2 = glm::dot(d, d);
    // A point core has no direction to cross with an edge, so the face's answer stands.
    if (d2 <= kTiny) return contact;
    ForEachEdge(hull, [&](const Vector3& p, const Vector3& q) {
        Vector3 e = q - p;
        Vector3 u = glm::cross(d, e);
        float u2 = glm::dot(u, u);
        // Core and edge are nearly parallel and their cross product gives no reliable axis. The
        // limit is relative to both lengths, so it does not depend on the hull's size.
        if (u2 <= 1e-8f * d2 * glm::dot(e, e)) return;
        u /= std::sqrt(u2);
        // Project the whole hull on the axis. The gap between this range and the core's single
        // value is the way out on either side, negative while they overlap.
        float low = std::numeric_limits<float>::infinity(), high = -low;
        for (const Vector3& c : hull.points) {
            float s = glm::dot(u, c);
            low = std::min(low, s);
            high = std::max(high, s);
        }
        float at = glm::dot(u, a);  // the whole core projects here: u is across it
        float out = at - high, in = low - at;
        float separation = std::max(out, in);
        // An edge must win by a clear step, so near ties keep the earlier answer and the normal
        // does not flip between almost equal axes. The negated form also drops NaN.
        if (!(separation > best + 1e-4f)) return;
        best = separation;
        Vector3 onCore, onEdge;
        ClosestOfSegments(a, b, p, q, onCore, onEdge);
        // The normal points from the hull toward the core, so it takes the sign of the side with
        // the shorter way out.
        contact = CoreContact{out >= in ? u : -u, onEdge, separation - radius};
    });
    return contact;
}

// An upright core against a prism: none when it is beyond reach, the contact when the cores are apart, and
// `overlap` set when they overlap.
std::optional<CoreContact> UprightAgainstPrism(const ContactHull& prism, const Vector3& a, const Vector3& b,
                                               float radius, float reach, bool& overlap) {
    const float farthest = radius + reach;
    // An upright core is a single point seen from above, so the problem splits into a flat
    // distance to the outline and a height difference. Vector2 holds x and z here.
    const Vector2 p(0.5f * (a.x + b.x), 0.5f * (a.z + b.z));
    bool inside = true;
    // A side is stored as its outward normal's x and z, then its offset. The distance beyond any
    // side is a lower bound on the true one, so one side out of reach ends the test.
    for (const Vector3& side : prism.sides) {
        float out = side.x * p.x + side.y * p.y - side.z;
        if (out > farthest) return std::nullopt;
        inside = inside && out <= 0;
    }
    const float low = std::min(a.y, b.y), high = std::max(a.y, b.y);
    if (low - prism.top > farthest || prism.bottom - high > farthest) return std::nullopt;
    Vector2 q = p;
    float across2 = 0;
    // Inside the outline the flat distance stays zero and only the height counts; outside, the
    // nearest point on the outline is searched edge by edge.
    if (!inside) {
        across2 = std::numeric_limits<float>::infinity();
        for (std::size_t i = 0; i < prism.outline.size(); ++i) {
            const Vector2& c = prism.outline[i];
            Vector2 e = prism.outline[i + 1 < prism.outline.size() ? i + 1 : 0] - c;
            float t = std::clamp(glm::dot(p - c, e) / glm::dot(e, e), 0.0f, 1.0f);
            Vector2 on = c + e * t;
            float d2 = glm::length2(p - on);
            if (d2 < across2) {
                across2 = d2;
                q = on;
            }
        }
    }
    float coreY, hullY;
    if (low > prism.top) {
        coreY = low;
        hullY = prism.top;
    } else if (high < prism.bottom) {
        coreY = high;
        hullY = prism.bottom;
    } else {  // side by side: the middle of the heights they share
        coreY = hullY = 0.5f * (std::max(low, prism.bottom) + std::min(high, prism.top));
    }
    const float up = coreY - hullY;
    // Example: a prism reaching from -1 to 1 on each axis and a core at x = 1.5, z = 0 from y = 0
    // to 2 share the heights 0 to 1. Both points get y = 0.5, the flat distance is 0.5, and a
    // radius of 0.6 gives a contact distance of -0.1 with normal (1, 0, 0).
    const float dist2 = across2 + up * up;
    // Touching or overlapping cores give no direction to divide out. The caller then takes the
    // general path, which finds the shortest way out.
    if (dist2 <= kTiny) {
        overlap = true;
        return std::nullopt;
    }
    const float dist = std::sqrt(dist2);
    if (dist - radius > reach) return std::nullopt;
    return CoreContact{Vector3(p.x - q.x, up, p.y - q.y) / dist, Vector3(q.x, hullY, q.y), dist - radius};
}

}  // namespace

// Wraps the core hull and, where the outer hull is an upright prism, adds its top, bottom, sides
// and outline for UprightAgainstPrism. The early returns hand back a hull that is still usable
// through its faces and edges. Both hulls must describe the same body, with the core moved in by
// the margin.
ContactHull ContactHullOf(std::shared_ptr<const HullData> core, const HullData& outer, float margin) {
    ContactHull made;
    made.hull = std::move(core);
    // The prism is read off the outer hull, whose faces are exact, and moved in by the margin: the core
    // Bullet's hull computer made is the same prism to a few hundredths of a millimetre, in more faces.
    constexpr float kLevel = 1e-5f;
    int topFace = -1, bottomFace = -1;
    std::vector<std::size_t> sideFaces;
    for (std::size_t f = 0; f < outer.planes.size(); ++f) {
        float ny = outer.planes[f].y;
        if (ny > 1 - kLevel)
            topFace = topFace < 0 ? static_cast<int>(f) : -2;
        else if (ny < -1 + kLevel)
            bottomFace = bottomFace < 0 ? static_cast<int>(f) : -2;
        else if (std::fabs(ny) > kLevel)
            return made;  // a slanted face: no prism
    }
    if (topFace < 0 || bottomFace < 0) return made;
    const auto top = static_cast<std::size_t>(topFace);
    made.top = outer.planes[top].w - margin;
    // The bottom plane's normal points down, so its offset is the negated height. With faces at 1
    // and -1 and a margin of 0.04, top becomes 0.96 and bottom -0.96.
    made.bottom = -outer.planes[static_cast<std::size_t>(bottomFace)].w + margin;
    std::vector<Vector2> corners;
    for (int k = outer.faceStart[top]; k < outer.faceStart[top + 1]; ++k)
        corners.emplace_back(outer.points[outer.faceIndices[k]].x, outer.points[outer.faceIndices[k]].z);
    if (corners.size() < 3 || !(made.bottom < made.top)) return made;
    Vector2 centre(0);
    for (const Vector2& c : corners) centre += c;
    centre /= static_cast<float>(corners.size());
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vector2& c = corners[i];
        Vector2 e = corners[i + 1 < corners.size() ? i + 1 : 0] - c;
        float len = glm::length(e);
        if (!(len > 1e-6f)) return made;
        Vector2 n(e.y / len, -e.x / len);
        // Turned away from the centre, so the result does not depend on which way round the face
        // lists its corners.
        if (glm::dot(n, centre - c) > 0) n = -n;
        made.sides.emplace_back(n.x, n.y, glm::dot(n, c) - margin);
    }
    // The corners of the moved-in outline: where each side meets the one before it.
    for (std::size_t i = 0; i < made.sides.size(); ++i) {
        // Each corner solves the two side equations by Cramer's rule. Sides (1, 0, 0.96) and (0,
        // 1, 0.96) have det 1 and meet at (0.96, 0.96). Nearly parallel neighbours have no
        // dependable meeting point, so the prism is given up.
        const Vector3& s1 = made.sides[i == 0 ? made.sides.size() - 1 : i - 1];
        const Vector3& s2 = made.sides[i];
        float det = s1.x * s2.y - s1.y * s2.x;
        if (!(std::fabs(det) > 1e-6f)) return made;
        made.outline.emplace_back((s1.z * s2.y - s1.y * s2.z) / det, (s1.x * s2.z - s1.z * s2.x) / det);
    }
    // Set last, once the sides and the outline are complete, because CoreAgainstHull relies on
    // both when it sees the flag.
    made.prism = true;
    return made;
}

std::optional<CoreContact> CoreAgainstHull(const ContactHull& contactHull, const Vector3& a, const Vector3& b,
                                           float radius, float reach) {
    // Tested in the hull's own space, where a and b are given. A sphere passes this at any
    // rotation, since its two ends coincide.
    if (contactHull.prism && std::fabs(a.x - b.x) + std::fabs(a.z - b.z) <= 1e-5f) {
        bool overlap = false;
        std::optional<CoreContact> upright = UprightAgainstPrism(contactHull, a, b, radius, reach, overlap);
        if (!overlap) return upright;
    }
    const HullData& hull = *contactHull.hull;
    const float farthest = radius + reach;
    float bestSeparation = -std::numeric_limits<float>::infinity();
    std::size_t bestFace = 0;
    float t0 = 0, t1 = 1;  // the part of the core inside every face's plane
    bool crosses = true;
    // One pass does three jobs: it rejects a core out of reach of a plane, remembers the face the
    // core is farthest out from, and clips the core to the part inside all planes.
    for (std::size_t f = 0; f < hull.planes.size(); ++f) {
        Vector3 n(hull.planes[f]);
        float da = glm::dot(n, a) - hull.planes[f].w, db = glm::dot(n, b) - hull.planes[f].w;
        float separation = std::min(da, db);
        if (separation > farthest) return std::nullopt;
        if (separation > bestSeparation) {
            bestSeparation = separation;
            bestFace = f;
        }
        // Ends at distances 1 and -3 cross the plane at 1 / (1 + 3), so t0 rises to 0.25. If t0
        // passes t1, no part of the core lies inside every plane.
        if (!crosses) continue;
        if (da > 0 && db > 0)
            crosses = false;
        else if (da > 0)
            t0 = std::max(t0, da / (da - db));
        else if (db > 0)
            t1 = std::min(t1, da / (da - db));
        if (t0 > t1) crosses = false;
    }
    if (crosses) {
        CoreContact contact = Overlapping(hull, a, b, radius, bestFace, t0, t1);
        if (contact.distance > reach) return std::nullopt;
        return contact;
    }

    // Every face's plane bounds the distance from below; when the core's point nearest the farthest-out
    // plane lies over that face, the bound is met there and nothing is nearer (a core standing on a face).
    {
        Vector3 n(hull.planes[bestFace]);
        float w = hull.planes[bestFace].w;
        const Vector3& nearest = glm::dot(n, a) <= glm::dot(n, b) ? a : b;
        float dist = glm::dot(n, nearest) - w;
        Vector3 q = nearest - n * dist;
        if (dist > 0 && WithinFace(hull, bestFace, q, n)) return CoreContact{n, q, dist - radius};
    }

    // Starting from the reach rather than infinity means that only pairs near enough to matter can
    // set found.
    float best2 = farthest * farthest;
    bool found = false;
    Vector3 onCore(0), onHull(0);
    const bool point = glm::length2(b - a) <= kTiny;
    // With the cores apart, the nearest pair is either an end of the core over a face or the core
    // against an edge. This loop covers the first case and ForEachEdge the second, both tightening
    // the same best2.
    for (const Vector3* end : {&a, &b}) {
        if (point && end == &b) break;
        for (std::size_t f = 0; f < hull.planes.size(); ++f) {
            Vector3 n(hull.planes[f]);
            float dist = glm::dot(n, *end) - hull.planes[f].w;
            if (dist <= 0 || dist * dist >= best2) continue;
            Vector3 q = *end - n * dist;
            if (!WithinFace(hull, f, q, n)) continue;
            best2 = dist * dist;
            onCore = *end;
            onHull = q;
            found = true;
        }
    }
    ForEachEdge(hull, [&](const Vector3& p, const Vector3& q) {
        Vector3 c1, c2;
        float dist2 = ClosestOfSegments(a, b, p, q, c1, c2);
        if (dist2 >= best2) return;
        best2 = dist2;
        onCore = c1;
        onHull = c2;
        found = true;
    });
    if (!found) return std::nullopt;
    float dist = std::sqrt(best2);
    // Too short a difference gives no dependable direction, so the normal of the farthest-out face
    // stands in.
    Vector3 normal = dist > 1e-6f ? (onCore - onHull) / dist : Vector3(hull.planes[bestFace]);
    return CoreContact{normal, onHull, dist - radius};
}

// Makes Bullet's shape and our contact core from the same shrunken corners, so that both describe
// one surface. The hull must have at least one point, since the first is read directly.
HullShape MakeHullShape(const HullData& hull) {
    btConvexHullComputer shrunk;
    // Returns the margin actually used. A cube with half size 0.2 gets 0.1 * 0.2 = 0.02, while one
    // with half size 1 gets the full 0.04.
    float margin = shrunk.compute(&hull.points[0].x, static_cast<int>(sizeof(Vector3)),
                                  static_cast<int>(hull.points.size()), kDefaultMargin, kMarginShare);
    HullShape made{std::make_unique<btConvexHullShape>(), nullptr};
    if (margin > 0 && shrunk.vertices.size() >= 4) {
        std::vector<Vector3> corners;
        for (int i = 0; i < shrunk.vertices.size(); ++i) {
            made.shape->addPoint(shrunk.vertices[i], false);
            corners.push_back(ToQb(shrunk.vertices[i]));
        }
        made.shape->setMargin(margin);
        if (auto core = BuildHull(corners))
            made.core = std::make_shared<ContactHull>(ContactHullOf(std::move(core), hull, margin));
    }
    // Shrinking failed or left no solid, so the unshrunken hull is used with no margin. The shape
    // is made anew because it may already hold shrunken points.
    if (!made.core) {
        made.shape = std::make_unique<btConvexHullShape>();
        for (const Vector3& p : hull.points) made.shape->addPoint(ToBt(p), false);
        made.shape->setMargin(0);
        made.core = std::make_shared<ContactHull>(ContactHullOf(std::make_shared<HullData>(hull), hull, 0));
    }
    // The points were added without updating the box, and the box includes the margin, so this
    // comes after both.
    made.shape->recalcLocalAabb();
    return made;
}

// ---------------------------------------------------------------------------------------------------------
// The Bullet algorithm

namespace {

// Null for objects that are not ours, are not hulls or have no core; CreateFunction then falls
// back to Bullet's own algorithm.
const ContactHull* HullOf(const btCollisionObject* object) {
    const WorldObject* o = Owner(object);
    return o && o->geometry.kind == ColliderShape::ConvexHull ? o->hullCore.get() : nullptr;
}

// Handles one pair of a capsule or sphere and a hull, and owns the pair's manifold from
// construction to destruction. swapped_ tells that the hull is body0; the manifold is made with
// the convex body first in either order.
class HullContactAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    HullContactAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                         const btCollisionObjectWrapper* body1, bool swapped)
        : btActivatingCollisionAlgorithm(info, body0, body1), swapped_(swapped) {
        const btCollisionObject* convex = (swapped ? body1 : body0)->getCollisionObject();
        const btCollisionObject* hull = (swapped ? body0 : body1)->getCollisionObject();
        // A pair that must not collide gets no manifold, and the other methods check for that.
        if (m_dispatcher->needsCollision(convex, hull)) manifold_ = m_dispatcher->getNewManifold(convex, hull);
    }
    ~HullContactAlgorithm() override {
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo&, btManifoldResult* result) override {
        if (!manifold_) return;
        const btCollisionObjectWrapper* convex = swapped_ ? body1 : body0;
        const btCollisionObjectWrapper* hullSide = swapped_ ? body0 : body1;
        const ContactHull* hull = HullOf(hullSide->getCollisionObject());
        result->setPersistentManifold(manifold_);
        if (hull) Collide(*hull, *convex, *hullSide, *result);
        // Runs even when no new contact was found, so that old points which have drifted apart are
        // dropped.
        if (manifold_->getNumContacts()) result->refreshContactPoints();
    }
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_) manifolds.push_back(manifold_);
    }

private:
    void Collide(const ContactHull& hull, const btCollisionObjectWrapper& convex,
                 const btCollisionObjectWrapper& hullSide, btManifoldResult& result) {
        const btCollisionShape* shape = convex.getCollisionShape();
        // For a sphere the axis stays zero, so both ends of the core fall on its centre.
        btVector3 axis(0, 0, 0);
        float radius = 0;
        if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
            const auto* capsule = static_cast<const btCapsuleShape*>(shape);
            axis[capsule->getUpAxis()] = capsule->getHalfHeight();
            radius = capsule->getRadius();
        } else {
            radius = static_cast<const btSphereShape*>(shape)->getRadius();
        }
        // Bullet's hull surface is the core rounded by the margin: the margin joins the other's radius.
        const float margin = hullSide.getCollisionShape()->getMargin();
        const btTransform& hullPose = hullSide.getWorldTransform();
        // The hull's planes and points are local, so the core is brought to them instead of moving
        // the whole hull. Both poses are rigid, which keeps distances unchanged.
        btTransform local = hullPose.inverseTimes(convex.getWorldTransform());
        Vector3 a = ToQb(local(axis)), b = ToQb(local(-axis));
        std::optional<CoreContact> contact =
            CoreAgainstHull(hull, a, b, radius + margin, manifold_->getContactBreakingThreshold());
        if (!contact) return;
        btVector3 normal = hullPose.getBasis() * ToBt(contact->normal);
        // The contact point lies on the shrunken core, so it is moved out by the margin to the
        // real surface. The distance already has the margin taken off through the enlarged radius.
        result.addContactPoint(normal, hullPose(ToBt(contact->point)) + normal * margin, contact->distance);
    }

    btPersistentManifold* manifold_ = nullptr;
    bool swapped_;
};

// The dispatcher's blocks are sized for the largest of Bullet's own algorithms.
static_assert(sizeof(HullContactAlgorithm) <= sizeof(btConvexConvexAlgorithm));

// Chooses the algorithm for each new pair: ours when the hull side has a contact core, otherwise
// the function that the configuration supplied for these shape types.
class CreateFunction final : public btCollisionAlgorithmCreateFunc {
public:
    CreateFunction(btCollisionAlgorithmCreateFunc* fallback, bool swapped) : fallback_(fallback) {
        m_swapped = swapped;
    }
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override {
        if (!HullOf((m_swapped ? body0 : body1)->getCollisionObject()))
            return fallback_->CreateCollisionAlgorithm(info, body0, body1);
        // The memory comes from the dispatcher's pool, which takes it back later, hence placement
        // new. The size check above keeps the object within a pool block.
        void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(HullContactAlgorithm));
        return new (memory) HullContactAlgorithm(info, body0, body1, m_swapped);
    }

private:
    // Not owned: it belongs to the collision configuration, which must live as long as this is in
    // use.
    btCollisionAlgorithmCreateFunc* fallback_;
};

constexpr int kConvexTypes[] = {CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE};

}  // namespace

struct HullContacts::Functions {
    std::vector<std::unique_ptr<CreateFunction>> made;
};

// Registers both orders of each shape pair, since the dispatcher looks functions up by ordered
// types. It keeps only raw pointers, so this object must outlive the dispatcher's use of them.
HullContacts::HullContacts(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration)
    : functions_(std::make_unique<Functions>()) {
    for (int convex : kConvexTypes) {
        auto straight = std::make_unique<CreateFunction>(
            configuration.getCollisionAlgorithmCreateFunc(convex, CONVEX_HULL_SHAPE_PROXYTYPE), false);
        auto swapped = std::make_unique<CreateFunction>(
            configuration.getCollisionAlgorithmCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, convex), true);
        dispatcher.registerCollisionCreateFunc(convex, CONVEX_HULL_SHAPE_PROXYTYPE, straight.get());
        dispatcher.registerCollisionCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, convex, swapped.get());
        functions_->made.push_back(std::move(straight));
        functions_->made.push_back(std::move(swapped));
    }
}

// Defined here, where Functions is a complete type, as its unique_ptr needs for deletion.
HullContacts::~HullContacts() = default;

}  // namespace qb::physics_detail

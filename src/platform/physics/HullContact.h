// Contacts of capsules and spheres with convex hulls (characters and balls on the arena's parts), computed
// from the hull's faces instead of Bullet's generic convex test. Internal to the physics module.
//
// Bullet's generic test (GJK with a support search over the hull's corners, EPA when the cores overlap) was
// a third of a match frame. A capsule or sphere is a segment or point rounded by its radius; its contact with
// a convex polyhedron is the closest pair of the core and the polyhedron's faces and edges, found directly.
// Bullet's hull shape is a polyhedron rounded by the collision margin; the contact is taken with that same
// polyhedron and the margin added to the core's radius, so it is the contact Bullet's test gives for the
// same pose (to its convergence tolerance); like Bullet's, it is one point a step that the pair's persistent
// manifold keeps and refreshes.
//
// What it relies on of Bullet's (public) interface, Bullet 3.24:
//   - btCollisionDispatcher::registerCollisionCreateFunc picks the algorithm of a new pair by the two shapes'
//     proxy types, the create function's m_swapped telling which of the two wrappers is the hull;
//     allocateCollisionAlgorithm hands out blocks of the size of the configuration's largest algorithm
//     (btConvexConvexAlgorithm among them), so the algorithm is no larger than that (checked at compile time).
//   - btManifoldResult::addContactPoint takes the normal on the manifold's second body pointing toward the
//     first, a point on the second and the signed distance, drops points beyond the manifold's breaking
//     threshold, and sorts out which wrapper is which body; refreshContactPoints drops stale points.
//   - btCapsuleShape::getRadius / getHalfHeight / getUpAxis and btSphereShape::getRadius give the core and
//     the rounding (the layer sets no local scaling).
//   - btConvexHullShape::getMargin is the rounding Bullet adds round the hull's points (MakeHullShape's
//     core); the core is the world object's (WorldObject::hullCore), reached through the object's user
//     pointer; objects that are not ours keep Bullet's own algorithm.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/base/Math.h"
#include "platform/physics/ShapeGeometry.h"

namespace qb::physics_detail {

// The contact of a core (the segment a..b, a point when a == b) rounded by `radius` with a hull, in the
// hull's frame.
struct CoreContact {
    Vector3 normal{0, 1, 0};  // unit, out of the hull toward the core
    Vector3 point{0};         // on the hull's surface
    float distance = 0;       // between the two surfaces; negative when they overlap
};

// A hull as the contacts take it. An arena part is a prism along its local y axis (a flat top and bottom,
// upright sides), met by upright characters and by balls: the distance of an upright core from a prism is
// that of a point from the outline in x, z and of two height ranges, taken together (Pythagoras), with no
// search over faces and edges.
struct ContactHull {
    std::shared_ptr<const HullData> hull;
    bool prism = false;
    float bottom = 0, top = 0;     // the prism's height range
    std::vector<Vector2> outline;  // its corners in x, z, in order round it
    std::vector<Vector3> sides;    // the side from corner i to i + 1: outward normal (x, z) and offset
};
// `core` is `outer` with its faces moved in by `margin`.
ContactHull ContactHullOf(std::shared_ptr<const HullData> core, const HullData& outer, float margin);

// The contact, or none when the surfaces are farther apart than `reach`.
std::optional<CoreContact> CoreAgainstHull(const ContactHull& hull, const Vector3& a, const Vector3& b, float radius,
                                           float reach);

// Bullet's shape for a hull: its faces moved in by the collision margin, which Bullet adds round them, so
// the rounded surface lies on the hull's faces; and that inner polyhedron, which the contacts round alike.
struct HullShape {
    std::unique_ptr<btConvexHullShape> shape;
    std::shared_ptr<const ContactHull> core;  // rounded by shape->getMargin() it is Bullet's surface
};
HullShape MakeHullShape(const HullData& hull);

// The create functions of the capsule and sphere against hull pairs, registered with a dispatcher for as
// long as they live (they must outlive it, or at least every pair it makes).
class HullContacts {
public:
    HullContacts(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration);
    ~HullContacts();
    HullContacts(const HullContacts&) = delete;
    HullContacts& operator=(const HullContacts&) = delete;

private:
    struct Functions;
    std::unique_ptr<Functions> functions_;
};

}  // namespace qb::physics_detail

// Exact shape geometry: hulls, bounds, rays and sphere overlaps on boxes, spheres, capsules and convex hulls.
#include "platform/physics/ShapeGeometry.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/GameObject.h"

namespace qb::physics_detail {
namespace {

// Turns colliders into shapes in world units and answers bounds, ray and sphere-overlap questions
// about them. GeometryOf gives the size and FrameOf the pose; BoundsOf needs both, while RayShape
// and SphereOverlapsShape expect their input already in the shape's frame. BuildHull makes the
// planes and corner loops that the hull queries read, and these rely on outward unit normals and
// matching corner order. No state is kept between calls. Ray tests compare with kParallel before
// dividing, to keep near-zero divisors out.
constexpr float kParallel = 1e-8f;

Vector3 AxisVector(int axis) {
    Vector3 v(0);
    v[axis] = 1;
    return v;
}

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// Squared distance from p to the segment a..b.
float SegmentDistance2(const Vector3& p, const Vector3& a, const Vector3& b) {
    Vector3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // The clamp keeps the nearest point on the segment: for a=(0,0,0), b=(4,0,0), p=(6,3,0), t
    // goes from 1.5 to 1 and the result is 4+9=13. A segment of no length, as in a capsule without
    // a straight part, uses a itself.
    float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    Vector3 q = a + ab * t;
    return glm::length2(p - q);
}

// First entry of a ray into a sphere when the origin lies outside it.
std::optional<float> RaySphere(const Vector3& o, const Vector3& d, const Vector3& c, float r) {
    Vector3 oc = o - c;
    float b = glm::dot(oc, d);
    float cc = glm::dot(oc, oc) - r * r;
    // Solves t² + 2bt + cc = 0, which holds only for a unit direction. From (0,0,-5) along +z to a
    // unit sphere at the origin, b=-5, cc=24, disc=1 and t=4.
    float disc = b * b - cc;
    if (disc < 0) return std::nullopt;
    float t = -b - std::sqrt(disc);
    // Only the nearer root is tried, so a sphere behind the origin or around it gives no hit.
    if (t < 0) return std::nullopt;
    return t;
}

std::optional<LocalHit> RayBox(const ShapeGeometry& s, const Vector3& o, const Vector3& d, float maxT) {
    const Vector3& h = s.halfExtents;
    // The comparisons are strict: an origin exactly on a face is not inside and can hit at
    // distance 0.
    if (std::fabs(o.x) < h.x && std::fabs(o.y) < h.y && std::fabs(o.z) < h.z) return std::nullopt;
    // tNear starts below any real entry so that the first axis crossed sets the normal; tFar
    // starts at maxT so that entries out of reach fail the final test.
    float tNear = -std::numeric_limits<float>::infinity(), tFar = maxT;
    Vector3 normal(0, 1, 0);
    // Narrows the ray to the part between each pair of faces. With half extents 1, from (-3,0,0)
    // along +x, the x pair gives 2 and 4, y and z are parallel and within, so the hit is at 2 with
    // normal (-1,0,0).
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < kParallel) {
            // A ray parallel to these faces and outside them can never get between them.
            if (std::fabs(o[i]) > h[i]) return std::nullopt;
            continue;
        }
        float t1 = (-h[i] - o[i]) / d[i];
        float t2 = (h[i] - o[i]) / d[i];
        float sign = -1;  // entering through the face on the negative side
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1;
        }
        // On an exact tie, at an edge or corner, the earlier axis keeps the normal.
        if (t1 > tNear) {
            tNear = t1;
            normal = Vector3(0);
            normal[i] = sign;
        }
        tFar = std::min(tFar, t2);
    }
    // A negative tNear means that the box was entered behind the origin.
    if (tNear > tFar || tNear < 0) return std::nullopt;
    return LocalHit{tNear, normal};
}

std::optional<LocalHit> RayCapsule(const ShapeGeometry& s, const Vector3& o, const Vector3& d, float maxT) {
    Vector3 axis = AxisVector(s.axis);
    Vector3 a = axis * s.halfHeight, b = -axis * s.halfHeight;
    // Being nearer to the core segment than the radius is what inside means for a capsule.
    if (SegmentDistance2(o, a, b) < s.radius * s.radius) return std::nullopt;
    float best = std::numeric_limits<float>::infinity();
    Vector3 normal(0, 1, 0);
    // The straight part: the infinite cylinder, kept where the hit lies between the caps.
    Vector3 op = o - axis * glm::dot(o, axis);
    // Without their parts along the axis, the ray and the cylinder become a line and a circle. dp
    // is no longer of unit length, so qa stays in the quadratic.
    Vector3 dp = d - axis * glm::dot(d, axis);
    float qa = glm::dot(dp, dp);
    // A ray running along the axis never crosses the side; only the caps can be hit.
    if (qa > kParallel) {
        float qb = glm::dot(op, dp);
        float qc = glm::dot(op, op) - s.radius * s.radius;
        float disc = qb * qb - qa * qc;
        // A negative qc puts the origin within the endless cylinder but beyond a cap, so the way
        // in is through a cap, not the side.
        if (disc >= 0 && qc >= 0) {
            float t = (-qb - std::sqrt(disc)) / qa;
            if (t >= 0) {
                Vector3 p = o + d * t;
                float along = glm::dot(p, axis);
                if (std::fabs(along) <= s.halfHeight) {
                    best = t;
                    normal = math::Normalized(p - axis * along);
                }
            }
        }
    }
    // Whole spheres may stand in for the caps: their inner halves lie within the capsule, so the
    // outer surface is met first. With radius 1 and half height 2 on y, a ray down from (0,5,0)
    // meets the spheres at 2 and 6, and 2 wins.
    for (const Vector3& c : {a, b}) {
        if (auto t = RaySphere(o, d, c, s.radius); t && *t < best) {
            best = *t;
            normal = math::Normalized(o + d * *t - c);
        }
    }
    if (best > maxT) return std::nullopt;
    return LocalHit{best, normal};
}

std::optional<LocalHit> RayHull(const HullData& hull, const Vector3& o, const Vector3& d, float maxT) {
    bool inside = true;
    // Inside means strictly behind every plane; one plane touched or passed is enough to end the
    // search.
    for (const Vector4& p : hull.planes)
        if (glm::dot(Vector3(p), o) - p.w >= 0) {
            inside = false;
            break;
        }
    if (inside) return std::nullopt;
    // The stretch 0..maxT of the ray is cut by each plane in turn, and what is left lies in the
    // hull.
    float tEnter = 0, tExit = maxT;
    int enterPlane = -1;
    for (std::size_t i = 0; i < hull.planes.size(); ++i) {
        const Vector4& p = hull.planes[i];
        Vector3 n(p);
        float denom = glm::dot(n, d);
        float dist = glm::dot(n, o) - p.w;
        if (std::fabs(denom) < kParallel) {
            // Parallel to this face and in front of it, the ray stays outside the hull.
            if (dist > 0) return std::nullopt;
            continue;
        }
        float t = -dist / denom;
        // A negative denom means heading in through the face. For a face with normal (-1,0,0) and
        // offset 1, from (-3,0,0) along +x, dist=2, denom=-1 and t=2.
        if (denom < 0) {
            // Equality counts, so a face touched at distance 0 is recorded as the entry.
            if (t >= tEnter) {
                tEnter = t;
                enterPlane = static_cast<int>(i);
            }
        } else {
            tExit = std::min(tExit, t);
        }
        // The last way in lies beyond the first way out, so the ray passes the hull by.
        if (tEnter > tExit) return std::nullopt;
    }
    if (enterPlane < 0) return std::nullopt;
    return LocalHit{tEnter, Vector3(hull.planes[enterPlane])};
}

// Squared distance from a point outside the hull to it: the nearest point lies on a face the point sees.
float HullDistance2(const HullData& hull, const Vector3& c) {
    float best = std::numeric_limits<float>::infinity();
    bool outside = false;
    for (std::size_t f = 0; f < hull.planes.size(); ++f) {
        const Vector4& plane = hull.planes[f];
        Vector3 n(plane);
        float dist = glm::dot(n, c) - plane.w;
        // Faces that the point is behind or level with cannot hold the nearest point of a hull it
        // is outside of.
        if (dist <= 0) continue;
        outside = true;
        Vector3 q = c - n * dist;  // projection onto the face's plane
        if (WithinFace(hull, f, q, n)) {
            best = std::min(best, dist * dist);
            continue;
        }
        // The projection misses the face, so its border is nearest. For a cube of half size 1 and
        // c=(3,2,0), the +x face projects to (1,2,0), outside it, and its edge at x=1, y=1 gives
        // 4+1=5.
        int begin = hull.faceStart[f], end = hull.faceStart[f + 1];
        for (int k = begin; k < end; ++k) {
            const Vector3& a = hull.points[hull.faceIndices[k]];
            const Vector3& b = hull.points[hull.faceIndices[k + 1 < end ? k + 1 : begin]];
            best = std::min(best, SegmentDistance2(c, a, b));
        }
    }
    // With no face seen, the point is inside or on the surface and the distance is zero.
    return outside ? best : 0.0f;
}

}  // namespace

// Walks the corners counter-clockwise and asks that q never lie to the right of an edge. Points on
// an edge count as within. A normal or corner order turned around alone would reverse the answer.
bool WithinFace(const HullData& hull, std::size_t f, const Vector3& q, const Vector3& n) {
    int begin = hull.faceStart[f], end = hull.faceStart[f + 1];
    for (int k = begin; k < end; ++k) {
        const Vector3& a = hull.points[hull.faceIndices[k]];
        const Vector3& b = hull.points[hull.faceIndices[k + 1 < end ? k + 1 : begin]];
        if (glm::dot(glm::cross(b - a, q - a), n) < 0) return false;
    }
    return true;
}

std::shared_ptr<const HullData> BuildHull(const std::vector<Vector3>& points) {
    if (points.size() < 4) return nullptr;
    btConvexHullComputer computer;
    // Bullet reads the points as floats spaced sizeof(Vector3) apart; the two zeros ask for no
    // shrinking.
    float done =
        computer.compute(&points[0].x, static_cast<int>(sizeof(Vector3)), static_cast<int>(points.size()), 0, 0);
    if (done < 0 || computer.vertices.size() < 4 || computer.faces.size() < 4) return nullptr;

    auto hull = std::make_shared<HullData>();
    Vector3 centroid(0);
    for (int i = 0; i < computer.vertices.size(); ++i) {
        const btVector3& v = computer.vertices[i];
        hull->points.emplace_back(v.x(), v.y(), v.z());
        centroid += hull->points.back();
    }
    // The mean of the corners lies inside any solid hull, which makes it the reference for telling
    // outward from inward below.
    centroid /= static_cast<float>(hull->points.size());

    for (int f = 0; f < computer.faces.size(); ++f) {
        std::vector<int> corners;
        const btConvexHullComputer::Edge* first = &computer.edges[computer.faces[f]];
        const btConvexHullComputer::Edge* e = first;
        // Follows the edges around the face until the first returns; the size limit ends the walk
        // if it never does.
        do {
            corners.push_back(e->getSourceVertex());
            e = e->getNextEdgeOfFace();
        } while (e != first && corners.size() <= hull->points.size());
        // Newell's normal copes with faces of many corners.
        Vector3 n(0);
        // Summing over all edges gives a vector twice the face's area long: the unit square (0,0),
        // (1,0), (1,1), (0,1) in the xy plane gives (0,0,2).
        for (std::size_t k = 0; k < corners.size(); ++k) {
            const Vector3& a = hull->points[corners[k]];
            const Vector3& b = hull->points[corners[(k + 1) % corners.size()]];
            n += Vector3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
        }
        float len = glm::length(n);
        // A face with almost no area has no usable direction. It adds neither plane nor start, so
        // both lists keep the same face numbers.
        if (len < 1e-12f) continue;
        n /= len;
        float w = glm::dot(n, hull->points[corners[0]]);
        if (glm::dot(n, centroid) - w > 0) {  // made inward: turn the face around
            n = -n;
            w = -w;
            // The corners must turn with the normal, or WithinFace would reject points that lie in
            // the face.
            std::reverse(corners.begin(), corners.end());
        }
        hull->planes.emplace_back(n, w);
        hull->faceStart.push_back(static_cast<int>(hull->faceIndices.size()));
        hull->faceIndices.insert(hull->faceIndices.end(), corners.begin(), corners.end());
    }
    // A closing entry gives the last face an end too: six faces of four corners store 0, 4, 8, 12,
    // 16, 20 and then 24.
    hull->faceStart.push_back(static_cast<int>(hull->faceIndices.size()));
    if (hull->planes.size() < 4) return nullptr;
    // A flat set of points gives two opposite faces and no inside.
    float thickness = std::numeric_limits<float>::infinity();
    // Takes the smallest distance from the centroid to a face. The negated test below refuses NaN
    // as well as thin hulls.
    for (const Vector4& p : hull->planes) thickness = std::min(thickness, p.w - glm::dot(Vector3(p), centroid));
    if (!(thickness > 1e-6f)) return nullptr;
    return hull;
}

float ShapeGeometry::InnerRadius() const {
    switch (kind) {
        case ColliderShape::Box: return std::min({halfExtents.x, halfExtents.y, halfExtents.z});
        case ColliderShape::Sphere:
        case ColliderShape::Capsule: return radius;
        case ColliderShape::ConvexHull: {
            if (!hull) return 0;
            float r = std::numeric_limits<float>::infinity();
            // Normals have unit length, so w is the signed distance from the frame's origin to the
            // face. Offsets 0.5, 2 and -0.3 put the origin outside, and the clamp below makes that
            // 0.
            for (const Vector4& p : hull->planes) r = std::min(r, p.w);
            return std::max(0.0f, r);
        }
    }
    return 0;
}

ShapeGeometry GeometryOf(const Collider& collider, const Vector3& s) {
    ShapeGeometry g;
    g.kind = collider.Shape();
    // The casts below are unchecked, so Shape() must agree with the collider's real class.
    switch (g.kind) {
        case ColliderShape::Box: {
            const auto& box = static_cast<const BoxCollider&>(collider);
            // The absolute value allows mirrored scales: size (2,1,1) at scale (-3,1,1) gives half
            // extents (3,0.5,0.5).
            g.halfExtents = glm::abs(box.Size() * s) * 0.5f;
            break;
        }
        case ColliderShape::Sphere: {
            const auto& sphere = static_cast<const SphereCollider&>(collider);
            g.radius = sphere.Radius() * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
            break;
        }
        case ColliderShape::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(collider);
            g.axis = static_cast<int>(capsule.Direction());
            // The modulo picks the two axes across the capsule; the larger scale wins so that its
            // section stays round.
            float across = MaxAbs(s[(g.axis + 1) % 3], s[(g.axis + 2) % 3]);
            g.radius = capsule.Radius() * across;
            // Height includes both caps. Height 2 and radius 0.5 leave 0.5 at scale 1; at scale
            // (3,1,1) the radius is 1.5, and 1-1.5 is clamped to 0, leaving a sphere.
            g.halfHeight = std::max(0.0f, capsule.Height() * std::fabs(s[g.axis]) * 0.5f - g.radius);
            break;
        }
        case ColliderShape::ConvexHull: {
            // The scale goes into the hull itself, so later queries use its points and planes as
            // they are. It may be null, which the queries test for.
            g.hull = static_cast<const MeshCollider&>(collider).HullAt(s);
            break;
        }
    }
    return g;
}

Frame FrameOf(const Collider& collider) {
    const Transform& t = collider.transform();
    // The centre goes through the whole transform, but the frame carries only position and
    // rotation, as the scale is already in the sizes.
    return Frame{t.TransformPoint(collider.Center()), t.Rotation()};
}

Bounds BoundsOf(const ShapeGeometry& shape, const Frame& frame) {
    glm::mat3 r = glm::mat3_cast(frame.rotation);
    // Absolute entries add up each axis's reach whatever its sign: half extents (2,1,1) turned a
    // quarter about z become (1,2,1).
    glm::mat3 absR(glm::abs(r[0]), glm::abs(r[1]), glm::abs(r[2]));
    switch (shape.kind) {
        case ColliderShape::Box: return Bounds{frame.origin, absR * shape.halfExtents};
        case ColliderShape::Sphere: return Bounds{frame.origin, Vector3(shape.radius)};
        case ColliderShape::Capsule: {
            Vector3 axis = r[shape.axis];
            // Only the core segment depends on rotation; the caps add the radius equally on every
            // axis.
            return Bounds{frame.origin, glm::abs(axis) * shape.halfHeight + Vector3(shape.radius)};
        }
        case ColliderShape::ConvexHull: {
            if (!shape.hull || shape.hull->points.empty()) return Bounds{frame.origin, Vector3(0)};
            // The inverted infinite limits let the first corner set both.
            Vector3 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
            for (const Vector3& p : shape.hull->points) {
                Vector3 w = frame.origin + r * p;
                lo = glm::min(lo, w);
                hi = glm::max(hi, w);
            }
            // A hull need not be centred on its frame, so the middle of the box can differ from
            // frame.origin.
            return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
        }
    }
    return Bounds{frame.origin, Vector3(0)};
}

std::optional<LocalHit> RayShape(const ShapeGeometry& shape, const Vector3& o, const Vector3& d, float maxT) {
    switch (shape.kind) {
        case ColliderShape::Box: return RayBox(shape, o, d, maxT);
        case ColliderShape::Sphere: {
            // RaySphere expects an outside origin, so an inside one is turned away first.
            if (glm::length2(o) < shape.radius * shape.radius) return std::nullopt;
            auto t = RaySphere(o, d, Vector3(0), shape.radius);
            if (!t || *t > maxT) return std::nullopt;
            return LocalHit{*t, math::Normalized(o + d * *t)};
        }
        case ColliderShape::Capsule: return RayCapsule(shape, o, d, maxT);
        case ColliderShape::ConvexHull:
            if (!shape.hull) return std::nullopt;
            return RayHull(*shape.hull, o, d, maxT);
    }
    return std::nullopt;
}

bool SphereOverlapsShape(const ShapeGeometry& shape, const Vector3& c, float radius) {
    float r2 = radius * radius;
    switch (shape.kind) {
        case ColliderShape::Box: {
            // The clamp gives the nearest point of the box, or c itself when inside. With half
            // extents 1, c=(2,2,0) and radius 1, that is (1,1,0) at squared distance 2, so there
            // is no overlap.
            Vector3 q = glm::clamp(c, -shape.halfExtents, shape.halfExtents);
            return glm::length2(c - q) <= r2;
        }
        case ColliderShape::Sphere: {
            float reach = shape.radius + radius;
            return glm::length2(c) <= reach * reach;
        }
        case ColliderShape::Capsule: {
            Vector3 axis = AxisVector(shape.axis) * shape.halfHeight;
            // Growing the capsule by the sphere's radius reduces the test to a point against the
            // core segment; touching counts as overlap.
            float reach = shape.radius + radius;
            return SegmentDistance2(c, axis, -axis) <= reach * reach;
        }
        // A centre inside the hull has distance 0 and so overlaps at any radius; without a hull
        // nothing does.
        case ColliderShape::ConvexHull: return shape.hull && HullDistance2(*shape.hull, c) <= r2;
    }
    return false;
}

}  // namespace qb::physics_detail

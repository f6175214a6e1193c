// The exact geometry of collider shapes in world units, for bounds and queries. Internal to the physics
// module.
//
// A shape is expressed in its collider's frame: origin at the transform's image of the collider's centre,
// axes along the transform's rotation, sizes already multiplied by the transform's scale.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/Math.h"
#include "platform/physics/Collider.h"

namespace qb::physics_detail {

// A convex hull in its collider's frame (scaled units).
struct HullData {
    std::vector<Vector3> points;   // the hull's corners
    std::vector<Vector4> planes;   // one per face: outward unit normal (xyz) and offset (w), n·p = w on it
    std::vector<int> faceStart;    // face f's corners are faceIndices[faceStart[f] .. faceStart[f + 1])
    std::vector<int> faceIndices;  // corner indices, counter-clockwise seen from outside
};

// Builds the hull of `points` (already scaled); null when they make no solid.
std::shared_ptr<const HullData> BuildHull(const std::vector<Vector3>& points);
// Whether q, on the plane of face f (outward normal n), lies within the face.
bool WithinFace(const HullData& hull, std::size_t f, const Vector3& q, const Vector3& n);

struct ShapeGeometry {
    ColliderShape kind = ColliderShape::Box;
    Vector3 halfExtents{0};  // box
    float radius = 0;        // sphere, capsule
    float halfHeight = 0;    // capsule: half the straight part between the caps
    int axis = 1;            // capsule: 0 x, 1 y, 2 z
    std::shared_ptr<const HullData> hull;

    // Radius of a sphere about the frame's origin that lies inside the shape (0 when there is none).
    float InnerRadius() const;
};

struct Frame {
    Vector3 origin{0};
    Quaternion rotation{1, 0, 0, 0};
};

// The geometry of a collider at a world scale; the hull is null when a convex collider has no usable points.
ShapeGeometry GeometryOf(const Collider& collider, const Vector3& lossyScale);
// The collider's frame where its transform puts it now.
Frame FrameOf(const Collider& collider);

Bounds BoundsOf(const ShapeGeometry& shape, const Frame& frame);

struct LocalHit {
    float distance = 0;
    Vector3 normal{0, 1, 0};  // in the shape's frame
};
// A ray in the shape's frame (unit direction). No hit when the origin is inside the shape.
std::optional<LocalHit> RayShape(const ShapeGeometry& shape, const Vector3& origin, const Vector3& direction,
                                 float maxDistance);
// Whether a sphere (centre in the shape's frame) overlaps the shape.
bool SphereOverlapsShape(const ShapeGeometry& shape, const Vector3& center, float radius);

}  // namespace qb::physics_detail

// A convex collider: the convex hull of a set of local points (an arena part, a rock).
//
// Points inside the hull are dropped. Fewer than four usable points, or points that all lie in one plane,
// make no solid: the collider stays out of the world (logged) until it is given usable points.
#pragma once

#include <memory>
#include <vector>

#include "platform/physics/Collider.h"

namespace qb {

namespace physics_detail {
struct HullData;
}

struct MeshColliderDef {
    std::vector<Vector3> points;  // local; non-finite points are dropped (logged)
    Vector3 center{0};            // offset added to every point
    bool isTrigger = false;
    PhysicMaterial material{};
};

class MeshCollider final : public Collider {
    QB_COMPONENT(MeshCollider)
public:
    explicit MeshCollider(const MeshColliderDef& def = {});
    ~MeshCollider() override;

    const std::vector<Vector3>& Points() const { return points_; }
    void SetPoints(std::vector<Vector3> points);

    // The hull at a scale (its corners, faces and planes in scaled local units), or null when the points make
    // no solid. Cached for the last scale asked.
    std::shared_ptr<const physics_detail::HullData> HullAt(const Vector3& scale) const;

private:
    std::vector<Vector3> points_;
    mutable std::shared_ptr<const physics_detail::HullData> hull_;
    mutable Vector3 hullScale_{0};
    mutable bool hullBuilt_ = false;
};

}  // namespace qb

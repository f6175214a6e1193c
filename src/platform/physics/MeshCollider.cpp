// MeshCollider: a convex hull of points, cached at the scale last asked.
#include "platform/physics/MeshCollider.h"

#include <cmath>

#include "platform/log/Log.h"
#include "platform/physics/ShapeGeometry.h"
#include "platform/scene/GameObject.h"

namespace qb {
namespace {

// Keeps a copy of the points with only finite ones in it and turns it into a convex hull on
// demand. The constructor and SetPoints both filter through FinitePoints, so HullAt can scale and
// build without checking again.
std::vector<Vector3> FinitePoints(std::vector<Vector3> points, bool& dropped) {
    std::size_t before = points.size();
    std::erase_if(points,
                  [](const Vector3& p) { return !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z); });
    dropped = points.size() != before;
    return points;
}

}  // namespace

MeshCollider::MeshCollider(const MeshColliderDef& def)
    : Collider(ColliderShape::ConvexHull, def.center, def.isTrigger, def.material) {
    bool dropped = false;
    points_ = FinitePoints(def.points, dropped);
    if (dropped) Log::Warning("MeshCollider: points that are not finite were dropped");
}

MeshCollider::~MeshCollider() = default;

void MeshCollider::SetPoints(std::vector<Vector3> points) {
    bool dropped = false;
    points_ = FinitePoints(std::move(points), dropped);
    if (dropped) Log::Warning("MeshCollider on '{0}': points that are not finite were dropped", gameObject().Name());
    // Without this, HullAt at an unchanged scale would return the hull of the old points. It comes
    // before SizeChanged so that a hull asked for from there is already the new one.
    hullBuilt_ = false;
    hull_.reset();
    SizeChanged();
}

std::shared_ptr<const physics_detail::HullData> MeshCollider::HullAt(const Vector3& scale) const {
    // The flag marks the cache as filled, not hull_, so a null result is remembered too.
    if (hullBuilt_ && scale == hullScale_) return hull_;
    std::vector<Vector3> scaled;
    scaled.reserve(points_.size());
    for (const Vector3& p : points_) scaled.push_back(p * scale);
    hull_ = physics_detail::BuildHull(scaled);
    hullScale_ = scale;
    hullBuilt_ = true;
    return hull_;
}

}  // namespace qb

// A sphere collider; its radius follows the largest axis of the transform's scale.
#pragma once

#include "platform/physics/Collider.h"

namespace qb {

struct SphereColliderDef {
    float radius = 0.5f;  // local
    Vector3 center{0};
    bool isTrigger = false;
    PhysicMaterial material{};
};

class SphereCollider final : public Collider {
    QB_COMPONENT(SphereCollider)
public:
    explicit SphereCollider(const SphereColliderDef& def = {});

    float Radius() const { return radius_; }
    // Negative or non-finite radii are refused (logged).
    void SetRadius(float radius);

private:
    float radius_;
};

}  // namespace qb

// A box collider: a cuboid of the given size around the collider's centre.
#pragma once

#include "platform/physics/Collider.h"

namespace qb {

struct BoxColliderDef {
    Vector3 size{1};    // local edge lengths; negative values count as their size
    Vector3 center{0};  // local
    bool isTrigger = false;
    PhysicMaterial material{};
};

class BoxCollider final : public Collider {
    QB_COMPONENT(BoxCollider)
public:
    explicit BoxCollider(const BoxColliderDef& def = {});

    const Vector3& Size() const { return size_; }
    // Non-finite sizes are refused (logged).
    void SetSize(const Vector3& size);

private:
    Vector3 size_;
};

}  // namespace qb

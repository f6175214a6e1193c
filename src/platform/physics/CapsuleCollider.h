// A capsule collider: a cylinder with half-sphere caps along one local axis.
//
// The height is the full length, caps included; a height below twice the radius makes a sphere. The radius
// scales with the larger of the two other axes of the transform's scale, the height with its own axis.
#pragma once

#include "platform/physics/Collider.h"

namespace qb {

enum class CapsuleDirection : std::uint8_t { X = 0, Y = 1, Z = 2 };

struct CapsuleColliderDef {
    float radius = 0.5f;  // local
    float height = 2.0f;  // local, caps included
    CapsuleDirection direction = CapsuleDirection::Y;
    Vector3 center{0};
    bool isTrigger = false;
    PhysicMaterial material{};
};

class CapsuleCollider final : public Collider {
    QB_COMPONENT(CapsuleCollider)
public:
    explicit CapsuleCollider(const CapsuleColliderDef& def = {});

    float Radius() const { return radius_; }
    float Height() const { return height_; }
    CapsuleDirection Direction() const { return direction_; }
    // Negative or non-finite values are refused (logged).
    void SetRadius(float radius);
    void SetHeight(float height);
    void SetDirection(CapsuleDirection direction);

private:
    float radius_;
    float height_;
    CapsuleDirection direction_;
};

}  // namespace qb

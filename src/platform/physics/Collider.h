// The base of every collider: centre, trigger switch, surface, bounds, and its place in the physics world.
//
// A collider on an object that carries a Rigidbody (or on a child of such an object) belongs to that body;
// the first collider on the body's own object is the body's shape, the others follow their transforms as
// parts of it. A collider with no body above it is static: it stays where its transform puts it, and moves
// (without pushing anything) when the transform is moved. Sizes are local and follow the transform's scale,
// also when the scale changes during play. Main thread only.
#pragma once

#include <cstdint>

#include "platform/base/Math.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/PhysicsListener.h"
#include "platform/scene/Component.h"

namespace qb {

class Rigidbody;

namespace physics_detail {
class PhysicsWorld;
struct WorldObject;
}  // namespace physics_detail

// An axis-aligned box in world space.
struct Bounds {
    Vector3 center{0};
    Vector3 extents{0};  // half the size on each axis

    Vector3 Size() const { return extents * 2.0f; }
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
};

enum class ColliderShape : std::uint8_t { Box, Sphere, Capsule, ConvexHull };

class Collider : public Component {
public:
    ~Collider() override;

    ColliderShape Shape() const { return shape_; }

    // Centre of the shape in the object's local space (scaled with it). Default (0, 0, 0).
    const Vector3& Center() const { return center_; }
    void SetCenter(const Vector3& center);

    // A trigger reports overlaps (OnTriggerEnter / Exit) and pushes nothing. Default false.
    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool isTrigger);

    const PhysicMaterial& Material() const { return material_; }
    void SetMaterial(const PhysicMaterial& material);

    // World box around the exact shape where the transform puts it now; the collision margin is not included.
    Bounds GetBounds() const;

    // The body this collider belongs to, or null when it is static or not in the world.
    Rigidbody* AttachedRigidbody() const;
    // Whether it takes part in the simulation now (enabled on an active object, with a usable shape).
    bool InWorld() const { return object_ != nullptr; }

protected:
    Collider(ColliderShape shape, const Vector3& center, bool isTrigger, const PhysicMaterial& material);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Subclasses call this after changing their size.
    void SizeChanged();

private:
    friend class physics_detail::PhysicsWorld;
    ColliderShape shape_;
    Vector3 center_;
    bool isTrigger_;
    PhysicMaterial material_;
    physics_detail::WorldObject* object_ = nullptr;  // set while in the world
    physics_detail::ListenerCache listeners_;
};

}  // namespace qb

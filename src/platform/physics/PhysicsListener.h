// The contact and trigger callbacks: a component receives them by deriving from PhysicsListener as well.
//
//   class Mine : public Component, public PhysicsListener {
//       QB_COMPONENT(Mine)
//   protected:
//       void OnCollisionEnter(const Collision& c) override { if (c.CompareTag("DeadArea")) ... }
//   };
//
// Who is told: for every event, each side in turn (the collider that joined the world first, then the other).
// A side's callbacks go to the listener components on the collider's object and, when the collider belongs
// to a body on another object (a child collider), on the body's object too. A listener is called while its
// object is active and neither it nor its object is being destroyed; its enabled switch is not looked at,
// so a disabled behaviour can still react to a hit. When a callback deactivates, pools or destroys its own
// object, the rest of that object's listeners are skipped and the other side is still told.
// When: after each physics step, from a snapshot of the pairs taken right after that step (see Physics.h).
// A callback that throws is logged and the others still run. A callback left at its default costs nothing
// after its first call (so an override must not call the default version).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics/Collision.h"
#include "platform/scene/Object.h"

namespace qb {

class Collider;
class Component;
class PhysicsListener;

namespace physics_detail {
class PhysicsWorld;

// The physics listeners among one object's components; rebuilt whenever that component list changes.
struct ListenerCache {
    std::vector<ObjectId> ids;  // every component of the object, in order, when the list was built
    std::vector<std::pair<Component*, PhysicsListener*>> listeners;
};
}  // namespace physics_detail

class PhysicsListener {
public:
    virtual ~PhysicsListener() = default;

protected:
    // Contacts of two solid colliders. Enter once per touch, Stay every later step of the touch, Exit once
    // when it ends (also when the other side left the world).
    virtual void OnCollisionEnter(const Collision& collision);
    virtual void OnCollisionStay(const Collision& collision);
    virtual void OnCollisionExit(const Collision& collision);
    // Overlaps with a trigger (this collider or the other one is a trigger): the other collider.
    virtual void OnTriggerEnter(Collider& other);
    virtual void OnTriggerExit(Collider& other);

private:
    friend class physics_detail::PhysicsWorld;
    enum : std::uint8_t { kEnter = 1, kStay = 2, kExit = 4, kTriggerEnter = 8, kTriggerExit = 16 };
    std::uint8_t unusedCallbacks_ = 0;  // bit per callback whose default ran: not called again
};

}  // namespace qb

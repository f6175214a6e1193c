// The events: contact and trigger Enter, Stay and Exit from a snapshot of the touching pairs after each step,
// sent to both sides.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <exception>

#include "platform/log/Log.h"
#include "platform/physics/BulletBridge.h"
#include "platform/scene/GameObject.h"

namespace qb::physics_detail {
namespace {

// Turns the contact manifolds left by a step into callbacks on both sides of each touching pair.
// SendEvents builds a sorted list of pairs, merges it with the list kept from the previous step,
// and so finds which pairs began, lasted or ended. Dispatch then rewrites a pair from the
// viewpoint of each side, and Deliver calls the listeners on the collider's object and on its
// body's object. The list must be finished before the first callback runs, because callbacks may
// add or remove bodies while the events still point into the two lists.
const char* CallbackName(int callback) {
    switch (callback) {
        case 0: return "OnCollisionEnter";
        case 1: return "OnCollisionStay";
        case 2: return "OnCollisionExit";
        case 3: return "OnTriggerEnter";
        default: return "OnTriggerExit";
    }
}

}  // namespace

// Both pair lists are sorted by key, so one pass over them side by side finds every change. It
// relies on previousPairs_ being what the last call left there.
void PhysicsWorld::SendEvents() {
    // A child collider's record has no rigid body of its own, so the velocity is looked up through
    // the body's record. A dynamic body reports its speed from before the step, since the solver
    // has already changed the current one by now. A collider without a body counts as standing
    // still.
    auto velocityOf = [](const WorldObject& o) -> Vector3 {
        if (!o.body || !o.body->object_) return Vector3(0);
        const WorldObject& body = *o.body->object_;
        return o.body->IsKinematic() ? ToQb(body.rigid->getLinearVelocity()) : body.preStepVelocity;
    };

    currentPairs_.clear();
    int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        int count = m->getNumContacts();
        // A manifold can outlive its contact points while the bounds still overlap, so its
        // existence alone is no touch.
        if (count == 0) continue;
        WorldObject* oa = Owner(m->getBody0());
        WorldObject* ob = Owner(m->getBody1());
        if (!oa || !ob || !oa->collider || !ob->collider || (!oa->Dynamic() && !ob->Dynamic())) continue;
        // Points farther apart than kTouchDistance are not counted. The first close one supplies
        // the normal, point and separation for the whole pair.
        int first = -1, touching = 0;
        for (int k = 0; k < count; ++k)
            if (m->getContactPoint(k).getDistance() <= Physics::kTouchDistance) {
                if (first < 0) first = k;
                ++touching;
            }
        if (touching == 0) continue;
        const btManifoldPoint& p = m->getContactPoint(first);
        // The lower serial becomes side A whichever order Bullet used, so a pair has the same key
        // at every step. Serials 9 and 4 give 4 in the high half and 9 in the low half.
        bool swap = oa->serial > ob->serial;
        const WorldObject& lo = swap ? *ob : *oa;
        const WorldObject& hi = swap ? *oa : *ob;
        PairRecord& r = currentPairs_.emplace_back();
        r.key = static_cast<std::uint64_t>(lo.serial) << 32 | hi.serial;
        r.a = lo.collider;
        r.b = hi.collider;
        r.bodyA = lo.body;
        r.bodyB = hi.body;
        r.trigger = lo.collider->IsTrigger() || hi.collider->IsTrigger();
        // Bullet's normal points from body 1 toward body 0.
        Vector3 normal = ToQb(p.m_normalWorldOnB);
        // After the swap the normal points from B toward A in both cases.
        r.contact.normal = swap ? -normal : normal;
        r.contact.point = (ToQb(p.getPositionWorldOnA()) + ToQb(p.getPositionWorldOnB())) * 0.5f;
        r.contact.separation = p.getDistance();
        r.contactCount = touching;
        r.velocityA = velocityOf(lo);
        r.velocityB = velocityOf(hi);
    }
    std::sort(currentPairs_.begin(), currentPairs_.end(),
              [](const PairRecord& x, const PairRecord& y) { return x.key < y.key; });
    // Two objects may share several manifolds. One record per key must remain, or the merge below
    // would report the same touch twice.
    currentPairs_.erase(std::unique(currentPairs_.begin(), currentPairs_.end(),
                                    [](const PairRecord& x, const PairRecord& y) { return x.key == y.key; }),
                        currentPairs_.end());

    events_.clear();
    std::size_t i = 0, j = 0;
    // With keys 3 and 5 before and 5 and 8 now, this yields Exit for 3, Stay for 5 and Enter for
    // 8.
    while (i < previousPairs_.size() || j < currentPairs_.size()) {
        if (j == currentPairs_.size() || (i < previousPairs_.size() && previousPairs_[i].key < currentPairs_[j].key)) {
            events_.emplace_back(EventKind::Exit, &previousPairs_[i++]);
        } else if (i == previousPairs_.size() || currentPairs_[j].key < previousPairs_[i].key) {
            events_.emplace_back(EventKind::Enter, &currentPairs_[j++]);
        } else {
            // A pair that switched between solid and trigger ends as the old kind and begins as
            // the new one. A lasting trigger pair sends nothing, as there is no Stay for triggers.
            if (previousPairs_[i].trigger != currentPairs_[j].trigger) {
                events_.emplace_back(EventKind::Exit, &previousPairs_[i]);
                events_.emplace_back(EventKind::Enter, &currentPairs_[j]);
            } else if (!currentPairs_[j].trigger) {
                events_.emplace_back(EventKind::Stay, &currentPairs_[j]);
            }
            ++i;
            ++j;
        }
    }
    // The snapshot is complete: callbacks may now change the world freely.
    for (const auto& [kind, record] : events_) Dispatch(kind, *record);
    // The events point into both lists, so they are dropped before the lists trade places.
    events_.clear();
    std::swap(previousPairs_, currentPairs_);
}

void PhysicsWorld::Dispatch(EventKind kind, const PairRecord& r) {
    for (int side = 0; side < 2; ++side) {
        // The references are resolved again for each side, because a callback on the first side
        // may have destroyed a collider. The pair is then skipped for the second.
        Collider* self = (side == 0 ? r.a : r.b).Get();
        Collider* other = (side == 0 ? r.b : r.a).Get();
        if (!self || !other) continue;
        Rigidbody* selfBody = (side == 0 ? r.bodyA : r.bodyB).Get();
        if (r.trigger) {
            Deliver(*self, selfBody, kind == EventKind::Exit ? 4 : 3, nullptr, other);
            continue;
        }
        Collision collision;
        collision.collider = other;
        collision.rigidbody = (side == 0 ? r.bodyB : r.bodyA).Get();
        collision.contact = r.contact;
        // Each side receives the normal pointing toward itself.
        if (side == 1) collision.contact.normal = -collision.contact.normal;
        collision.contactCount = kind == EventKind::Exit ? 0 : r.contactCount;
        // This is the other side's velocity minus the receiver's own: if A moves at 5 along x and
        // B rests, A is told -5 and B is told 5.
        collision.relativeVelocity = side == 0 ? r.velocityB - r.velocityA : r.velocityA - r.velocityB;
        // The cast needs Enter, Stay and Exit to be numbered 0, 1 and 2, matching the switch in
        // Deliver.
        Deliver(*self, selfBody, static_cast<int>(kind), &collision, nullptr);
    }
}

void PhysicsWorld::Deliver(Collider& self, Rigidbody* selfBody, int callback, const Collision* collision,
                           Collider* other) {
    static constexpr std::uint8_t kBits[] = {PhysicsListener::kEnter, PhysicsListener::kStay, PhysicsListener::kExit,
                                             PhysicsListener::kTriggerEnter, PhysicsListener::kTriggerExit};
    auto notify = [&](GameObject& object, ListenerCache& cache) {
        if (!object.ActiveInHierarchy() || object.IsDestroyRequested()) return;
        const auto& components = object.Components();
        // Comparing ids as well as the count catches a component that was replaced by another,
        // which leaves the length unchanged.
        bool fresh = cache.ids.size() == components.size();
        for (std::size_t k = 0; fresh && k < components.size(); ++k) fresh = components[k]->Id() == cache.ids[k];
        if (!fresh) {
            cache.ids.clear();
            cache.listeners.clear();
            for (const auto& c : components) {
                cache.ids.push_back(c->Id());
                if (auto* listener = dynamic_cast<PhysicsListener*>(c.get()))
                    cache.listeners.emplace_back(c.get(), listener);
            }
        }
        for (const auto& [component, listener] : cache.listeners) {
            // A callback that deactivates or destroys its object ends the delivery to that object.
            if (!object.ActiveInHierarchy() || object.IsDestroyRequested()) return;
            if (component->IsDestroyRequested() || (listener->unusedCallbacks_ & kBits[callback])) continue;
            try {
                switch (callback) {
                    case 0: listener->OnCollisionEnter(*collision); break;
                    case 1: listener->OnCollisionStay(*collision); break;
                    case 2: listener->OnCollisionExit(*collision); break;
                    case 3: listener->OnTriggerEnter(*other); break;
                    default: listener->OnTriggerExit(*other); break;
                }
            } catch (const std::exception& e) {
                Log::Error("{0}.{1} on '{2}' failed: {3}", component->TypeName(), CallbackName(callback), object.Name(),
                           e.what());
            } catch (...) {
                Log::Error("{0}.{1} on '{2}' failed with an unknown error", component->TypeName(),
                           CallbackName(callback), object.Name());
            }
        }
    };
    GameObject& own = self.gameObject();
    notify(own, self.listeners_);
    // A body on the collider's own object was already served by the first call, so this avoids
    // telling it twice.
    if (selfBody && &selfBody->gameObject() != &own) notify(selfBody->gameObject(), selfBody->listeners_);
}

}  // namespace qb::physics_detail

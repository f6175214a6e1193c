// The Bullet world and its step: bodies and colliders in and out of it, their settings, and the fixed-step
// order. The broadphase shortcuts, the queries and the events have files of their own (see PhysicsWorld.h).
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <LinearMath/btAabbUtil2.h>

#include "platform/base/Assert.h"
#include "platform/log/Log.h"
#include "platform/physics/BulletBridge.h"
#include "platform/physics/HullContact.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace qb::physics_detail {
namespace {

// Mirrors the scene's bodies and colliders into a Bullet world and advances it by fixed steps.
// Each body has one record, which also holds the first collider on its own object; other colliders
// get records of their own, tied to the nearest body above them or static. Step reads changed
// transforms into Bullet, applies the gathered forces, simulates, writes poses back and then sends
// events. Records are shared through the components' object_ pointers, while treeRevision_ and
// queryBoundsStale_ tell the queries when the bounds they hold are out of date.
PhysicsWorld* gWorld = nullptr;

// Every object joins one broadphase group with a full mask: the pair filter below does the real work.
constexpr int kGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kMask = btBroadphaseProxy::AllFilter;

// A capsule whose size can change in place (a growing character), along any axis.
class CapsuleShape final : public btCapsuleShape {
public:
    explicit CapsuleShape(int axis) { m_upAxis = axis; }
    // Growing in place keeps the same shape object, so nothing that points to it has to be
    // replaced. The half height goes on the up axis and the radius on the other two.
    void Resize(float radius, float halfHeight) {
        btVector3 d(radius, radius, radius);
        d[m_upAxis] = halfHeight;
        m_implicitShapeDimensions = d;
        m_collisionMargin = radius;  // a capsule's whole radius is its margin
    }
};

// Bullet's damping is a per-second retention; ours takes drag·dt of the velocity away at each step.
float DampingFor(float drag, float dt) {
    if (!(drag > 0) || !(dt > 0)) return 0;
    // Bullet multiplies velocity by (1 - damping)^dt, so the root taken here cancels that power.
    // With drag 2 and dt 0.02, keep is 0.96 and the damping is 1 - 0.96^50, about 0.87; Bullet's
    // 0.13^0.02 then gives 0.96 back.
    float keep = 1 - drag * dt;
    // At dt 0.02 a drag of 50 or more would remove all the velocity or reverse it, so it becomes a
    // full stop. It also keeps pow from a negative base.
    if (keep <= 0) return 1;
    return 1 - std::pow(keep, 1 / dt);
}

btVector3 CapSpeed(const btVector3& v) {
    btScalar speed2 = v.length2();
    // Written as a negated comparison so that NaN enters the branch too. A speed whose square is
    // NaN or overflows to infinity has no usable direction left and becomes zero; other fast
    // speeds keep their direction and are scaled to the limit.
    if (!(speed2 <= Rigidbody::kMaxSpeed * Rigidbody::kMaxSpeed)) {
        if (!std::isfinite(speed2)) return btVector3(0, 0, 0);
        return v * (Rigidbody::kMaxSpeed / std::sqrt(speed2));
    }
    return v;
}
// The order of the arguments does not matter: indices 7 and 3 give 3 in the high half and 7 in the
// low half either way. ColliderLeft and CountIgnored split the key again by these halves.
std::uint64_t IdPairKey(ObjectId a, ObjectId b) {
    std::uint64_t lo = std::min(a.index, b.index), hi = std::max(a.index, b.index);
    return lo << 32 | hi;
}
class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PhysicsWorld& world) : world_(world) {}
    // Bullet asks this when it is about to create an overlapping pair, not at each step. A change
    // to anything ShouldInteract reads must therefore be followed by Refilter or an edit of the
    // pair cache.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        WorldObject* a = Owner(static_cast<btCollisionObject*>(p0->m_clientObject));
        WorldObject* b = Owner(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b)
            return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
                   (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
        return world_.ShouldInteract(*a, *b);
    }

private:
    const PhysicsWorld& world_;
};

// Surfaces combine as the colliders' materials ask; objects that are not ours keep Bullet's rule.
CalculateCombinedCallback gPreviousFriction = nullptr;
CalculateCombinedCallback gPreviousRestitution = nullptr;

// Bullet calls this through a global function pointer while it builds contact points. The friction
// values come from the Bullet objects, where ApplySurface put them, but the combine modes are read
// from the materials at the time of the contact.
btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
    WorldObject* oa = Owner(a);
    WorldObject* ob = Owner(b);
    if (!oa || !ob || !oa->collider || !ob->collider)
        return std::clamp<btScalar>(a->getFriction() * b->getFriction(), -10, 10);
    return PhysicMaterial::Combine(a->getFriction(), oa->collider->Material().frictionCombine, b->getFriction(),
                                   ob->collider->Material().frictionCombine);
}

btScalar CombinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    WorldObject* oa = Owner(a);
    WorldObject* ob = Owner(b);
    if (!oa || !ob || !oa->collider || !ob->collider) return a->getRestitution() * b->getRestitution();
    return PhysicMaterial::Combine(a->getRestitution(), oa->collider->Material().bounceCombine, b->getRestitution(),
                                   ob->collider->Material().bounceCombine);
}

}  // namespace

// A child collider's record has a body but no rigid of its own, and counts as dynamic when that
// body is.
bool WorldObject::Dynamic() const { return body && !body->IsKinematic(); }

// ---------------------------------------------------------------------------------------------------------
// The world and its engine

PhysicsWorld& PhysicsWorld::Get() {
    // The world is created on first use. Its constructor sets gWorld, so later calls return the
    // same world, and the stage's lambda holds the shared pointer that keeps it alive.
    Engine* engine = Engine::CurrentOrNull();
    QB_ASSERT(engine != nullptr, "physics needs a running Engine");
    if (gWorld) {
        QB_ASSERT(gWorld->engine_ == engine, "the physics world belongs to another engine");
        return *gWorld;
    }
    // The engine's stage list owns the world, so it goes with the engine, after the scene's objects.
    auto world = std::make_shared<PhysicsWorld>(*engine);
    engine->AddStage(Engine::Stage::Physics, "physics", [world] { world->Step(); });
    return *world;
}

PhysicsWorld* PhysicsWorld::Current() { return gWorld; }

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(&engine) {
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    hullContacts_ = std::make_unique<HullContacts>(*dispatcher_, *configuration_);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<StepWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), configuration_.get());
    world_->setGravity(ToBt(gravity_));
    // Static colliders get their bounds updated when they move, not at every step.
    world_->setForceUpdateAllAabbs(false);
    // The filter is installed while the world is still empty, so no pair can have been made
    // without it.
    filter_ = std::make_unique<PairFilter>(*this);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    pointShape_ = std::make_unique<btSphereShape>(0);
    std::fill(std::begin(layerMatrix_), std::end(layerMatrix_), LayerMask::kEverything);
    // The combine callbacks are globals of Bullet, so the previous ones are kept for the
    // destructor to put back.
    gPreviousFriction = gCalculateCombinedFrictionCallback;
    gPreviousRestitution = gCalculateCombinedRestitutionCallback;
    gCalculateCombinedFrictionCallback = CombinedFriction;
    gCalculateCombinedRestitutionCallback = CombinedRestitution;
    gWorld = this;
}

PhysicsWorld::~PhysicsWorld() {
    // Normally empty: the scene's components left before the engine dropped its stages.
    for (auto& o : objects_) {
        // Components can outlive the world, so their pointers to the records are cleared before
        // the records are freed. The comparison leaves a component alone if it points to a
        // different record.
        if (o->collider && o->collider->object_ == o.get()) o->collider->object_ = nullptr;
        if (o->rigid && o->body->object_ == o.get()) o->body->object_ = nullptr;
        RemoveFromBullet(*o);
    }
    objects_.clear();
    bodies_.clear();
    gCalculateCombinedFrictionCallback = gPreviousFriction;
    gCalculateCombinedRestitutionCallback = gPreviousRestitution;
    if (gWorld == this) gWorld = nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Objects in and out of Bullet

WorldObject& PhysicsWorld::AddObject(std::unique_ptr<WorldObject> object) {
    // The slots remember where a record sits in each list, which lets RemoveObject take it out
    // without a search. The serial grows with each record and is not reused when one leaves, so
    // SendEvents can order and identify pairs by it.
    object->slot = objects_.size();
    object->serial = nextSerial_++;
    if (object->rigid) {
        object->bodySlot = bodies_.size();
        bodies_.push_back(object.get());
    }
    objects_.push_back(std::move(object));
    return *objects_.back();
}

// Frees the record, so the caller's reference is dead afterwards. The last entry moves into the
// gap in both lists: removing slot 1 of 5 puts the record from slot 4 there. That changes the
// order, so callers gather what they want to remove before they start.
void PhysicsWorld::RemoveObject(WorldObject& o) {
    RemoveFromBullet(o);
    if (o.collider && o.collider->object_ == &o) o.collider->object_ = nullptr;
    if (o.rigid) {
        if (o.body->object_ == &o) o.body->object_ = nullptr;
        // When the record is itself the last body, these assignments write its own values back and
        // the pop removes it.
        WorldObject* last = bodies_.back();
        bodies_[o.bodySlot] = last;
        last->bodySlot = o.bodySlot;
        bodies_.pop_back();
    }
    std::size_t slot = o.slot;
    if (slot + 1 != objects_.size()) {
        std::swap(objects_[slot], objects_.back());
        objects_[slot]->slot = slot;
    }
    objects_.pop_back();  // frees o
    queryBoundsStale_ = true;
}

// Adding an object inserts a leaf into the broadphase tree, so the revision moves on and the next
// query reads the leaves again. The layer, collider and body must be set by now, as the pair
// filter reads them.
void PhysicsWorld::AddToBullet(WorldObject& o) {
    if (InBullet(o)) return;
    ++treeRevision_;
    if (o.rigid) {
        world_->addRigidBody(o.rigid, kGroup, kMask);
        // Bodies are kept from falling asleep, so they keep simulating even when at rest.
        o.rigid->forceActivationState(DISABLE_DEACTIVATION);
        if (!o.body->UseGravity()) o.rigid->setGravity(btVector3(0, 0, 0));
    } else {
        world_->addCollisionObject(o.object.get(), kGroup, kMask);
        // A static collider sleeps: Bullet leaves its bounds alone until we move it.
        o.object->forceActivationState(o.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    }
}

void PhysicsWorld::RemoveFromBullet(WorldObject& o) {
    if (!InBullet(o)) return;
    ++treeRevision_;
    if (o.rigid)
        world_->removeRigidBody(o.rigid);
    else
        world_->removeCollisionObject(o.object.get());
}

void PhysicsWorld::Refilter(WorldObject& o) {
    // Re-adding makes the broadphase ask the pair filter again for everything the object overlaps.
    if (!InBullet(o)) return;
    RemoveFromBullet(o);
    AddToBullet(o);
}

// Begins at the collider's own object and climbs, so the nearest body wins. A body that has no
// record, such as one that is disabled or leaving, is passed over and the search goes on above it.
Rigidbody* PhysicsWorld::BodyFor(const Collider& collider) const {
    for (Transform* t = &collider.transform(); t; t = t->Parent())
        if (Rigidbody* body = t->gameObject().GetComponent<Rigidbody>(); body && body->object_) return body;
    return nullptr;
}

// Bullet's origin lies at the collider's centre instead of the object's position. Scale is not
// part of the frame, since BuildShape puts it into the geometry.
btTransform PhysicsWorld::FrameTransform(const WorldObject& o) const {
    const Transform& t = o.gameObject->transform();
    Vector3 origin = o.collider ? t.TransformPoint(o.collider->Center()) : t.Position();
    return btTransform(ToBt(t.Rotation()), ToBt(origin));
}

// A false result is returned before the record's shape, geometry or bounds are touched, so the
// caller can carry on with the old shape. The casts below need an existing shape to be of the kind
// the collider still asks for; DetachCollider drops the shape before another collider can use the
// record.
bool PhysicsWorld::BuildShape(WorldObject& o) {
    Collider& c = *o.collider;
    ShapeGeometry g = GeometryOf(c, o.scale);
    if (g.kind == ColliderShape::ConvexHull && !g.hull) {
        Log::Warning("MeshCollider on '{0}': its points make no solid, so it takes no part in physics",
                     c.gameObject().Name());
        return false;
    }
    btCollisionShape* current = o.shape.get();
    std::unique_ptr<btCollisionShape> fresh;
    switch (g.kind) {
        case ColliderShape::Box: {
            // The margin is limited by the thinnest side, so that a flat box keeps a positive core
            // once the margin is subtracted.
            float smallest = std::min({g.halfExtents.x, g.halfExtents.y, g.halfExtents.z});
            float margin = std::min(kDefaultMargin, kMarginShare * smallest);
            if (current) {
                auto* box = static_cast<btBoxShape*>(current);
                // The margin is set first because Bullet's setMargin adjusts the stored dimensions
                // itself. The next line then writes the final core size, which is the half extents
                // less the margin.
                box->setMargin(margin);
                box->setImplicitShapeDimensions(ToBt(g.halfExtents) - btVector3(margin, margin, margin));
            } else {
                fresh = std::make_unique<btBoxShape>(ToBt(g.halfExtents));
            }
            break;
        }
        case ColliderShape::Sphere:
            if (current)
                static_cast<btSphereShape*>(current)->setUnscaledRadius(g.radius);
            else
                fresh = std::make_unique<btSphereShape>(g.radius);
            break;
        case ColliderShape::Capsule: {
            auto* capsule = static_cast<CapsuleShape*>(current);
            // A capsule's axis is fixed when it is constructed, so a new axis needs a new shape,
            // while a new size does not.
            if (!capsule || capsule->getUpAxis() != g.axis) {
                auto made = std::make_unique<CapsuleShape>(g.axis);
                capsule = made.get();
                fresh = std::move(made);
            }
            capsule->Resize(g.radius, g.halfHeight);
            break;
        }
        case ColliderShape::ConvexHull: {
            HullShape made = MakeHullShape(*g.hull);
            fresh = std::move(made.shape);
            o.hullCore = std::move(made.core);
            break;
        }
    }
    o.geometry = std::move(g);
    o.centerOffset = c.Center() * o.scale;
    if (fresh) {
        // Bullet is pointed at the new shape while the old one still exists. Cleaning the pairs
        // drops the cached contact algorithms that were set up for the old shape, and only then
        // does the assignment below free it.
        if (o.object) {
            o.object->setCollisionShape(fresh.get());
            if (InBullet(o))
                world_->getPairCache()->cleanProxyFromPairs(o.object->getBroadphaseHandle(), dispatcher_.get());
        }
        o.shape = std::move(fresh);
    }
    o.boundsKnown = false;
    if (InBullet(o)) UpdateBounds(o);
    queryBoundsStale_ = true;
    return true;
}

void PhysicsWorld::ApplySurface(WorldObject& o) {
    // The flag is cleared first so that a trigger turned solid pushes again. With the flag set,
    // Bullet still finds the contacts, which SendEvents needs, but does not resolve them.
    int flags = o.object->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (o.collider) {
        const PhysicMaterial& m = o.collider->Material();
        o.object->setFriction(m.friction);
        o.object->setRestitution(m.bounciness);
        if (o.collider->IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    o.object->setCollisionFlags(flags);
}

void PhysicsWorld::ApplyBodySettings(WorldObject& o) {
    Rigidbody& r = *o.body;
    btRigidBody& b = *o.rigid;
    // Read before setMassProps, which edits the same flags; the saved value is written back
    // afterwards with the right kind of body.
    int flags = b.getCollisionFlags();
    if (r.IsKinematic()) {
        b.setMassProps(0, btVector3(0, 0, 0));
    } else {
        // Without a collider the inertia stays zero, which Bullet takes as no response to torque.
        btVector3 inertia(0, 0, 0);
        if (o.collider) b.getCollisionShape()->calculateLocalInertia(r.Mass(), inertia);
        b.setMassProps(r.Mass(), inertia);
    }
    // setMassProps marks a massless body static; ours are kinematic or dynamic, never static.
    flags &= ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (r.IsKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.setCollisionFlags(flags);
    b.updateInertiaTensor();

    RigidbodyConstraints k = r.Constraints();
    // A frozen axis gets factor 0 and a free one 1. The velocity is multiplied as well, because
    // the factors affect later changes and not motion already present: (3, 4, 0) with Y frozen
    // becomes (3, 0, 0).
    auto free = [k](RigidbodyConstraints axis) { return HasAny(k, axis) ? btScalar(0) : btScalar(1); };
    btVector3 linear(free(RigidbodyConstraints::FreezePositionX), free(RigidbodyConstraints::FreezePositionY),
                     free(RigidbodyConstraints::FreezePositionZ));
    btVector3 angular(free(RigidbodyConstraints::FreezeRotationX), free(RigidbodyConstraints::FreezeRotationY),
                      free(RigidbodyConstraints::FreezeRotationZ));
    b.setLinearFactor(linear);
    b.setAngularFactor(angular);
    b.setLinearVelocity(b.getLinearVelocity() * linear);
    b.setAngularVelocity(b.getAngularVelocity() * angular);

    // Before the first step there is no recorded step length, so the current setting is used. Step
    // recomputes the damping whenever the length changes.
    float dt = dampingStep_ > 0 ? dampingStep_ : Time::FixedDeltaTime();
    b.setDamping(DampingFor(r.Drag(), dt), DampingFor(r.AngularDrag(), dt));

    int bodyFlags = b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    if (!r.UseGravity()) bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
    b.setFlags(bodyFlags);
    b.setGravity(r.UseGravity() ? ToBt(gravity_) : btVector3(0, 0, 0));

    // Sweep fast bodies with a sphere a little smaller than the shape, once they move half of it in a step.
    float inner = o.collider ? o.geometry.InnerRadius() : 0;
    if (o.collider && !r.IsKinematic()) {
        // An inner radius of 0.5 gives a threshold of 0.25 and a sphere of radius 0.4. The floor
        // of 0.01 matters for tiny shapes, since a threshold of zero turns the sweep off, as the
        // other branch does on purpose.
        b.setCcdMotionThreshold(std::max(0.5f * inner, 0.01f));
        b.setCcdSweptSphereRadius(0.8f * inner);
    } else {
        b.setCcdMotionThreshold(0);
        b.setCcdSweptSphereRadius(0);
    }
}

void PhysicsWorld::PlaceFromTransform(WorldObject& o, bool kinematicTravel) {
    btTransform frame = FrameTransform(o);
    o.object->setWorldTransform(frame);
    // A kinematic body travels from where it was, so Bullet gives it the velocity that carries others.
    if (!kinematicTravel) o.object->setInterpolationWorldTransform(frame);
    if (o.rigid && !kinematicTravel) o.rigid->updateInertiaTensor();
    // Covers records without a rigid body, which Bullet would leave with their old bounds. A
    // caller that moves a body between steps updates its bounds itself, as BodyTeleported does.
    if (!o.rigid && InBullet(o)) UpdateBounds(o);
}

void PhysicsWorld::UpdateBounds(WorldObject& o) {
    auto& world = static_cast<StepWorld&>(*world_);
    // The flag is cleared before the call and read after it, so it tells about this one object.
    world.treesChanged_ = false;
    world.UpdateBounds(*o.object);
    // Bounds the leaf already held change nothing the leaf list holds.
    if (world.treesChanged_) ++treeRevision_;
}

void PhysicsWorld::CreateColliderObject(Collider& c, Rigidbody* body) {
    // The record lives on the heap and keeps its address when objects_ grows or is reordered,
    // which the user pointer and the component's object_ depend on. If the shape can't be built,
    // the collider simply stays out of the world with a null object_.
    auto o = std::make_unique<WorldObject>();
    o->collider = &c;
    o->body = body;
    o->gameObject = &c.gameObject();
    o->scale = c.transform().LossyScale();
    if (!BuildShape(*o)) return;
    o->object = std::make_unique<btCollisionObject>();
    o->object->setCollisionShape(o->shape.get());
    o->object->setUserPointer(o.get());
    o->object->setCollisionFlags(body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT);
    ApplySurface(*o);
    PlaceFromTransform(*o, false);
    o->revision = c.transform().Revision();
    o->layer = c.gameObject().Layer();
    WorldObject& added = AddObject(std::move(o));
    c.object_ = &added;
    AddToBullet(added);
}

void PhysicsWorld::DetachCollider(Collider& c) {
    WorldObject* o = c.object_;
    if (!o) return;
    // A record without a rigid body exists for its collider alone, so it goes as a whole.
    if (!o->rigid) {
        RemoveObject(*o);
        return;
    }
    // The body's shape: the body stays, without shape, until another collider takes the place.
    bool inBullet = InBullet(*o);
    RemoveFromBullet(*o);
    // The body takes the shared point shape before its own is freed; otherwise Bullet would hold a
    // dangling pointer.
    o->rigid->setCollisionShape(pointShape_.get());
    o->shape.reset();
    o->collider = nullptr;
    o->geometry = ShapeGeometry{};
    o->hullCore.reset();
    o->centerOffset = Vector3(0);
    c.object_ = nullptr;
    ApplySurface(*o);
    ApplyBodySettings(*o);
    if (inBullet) AddToBullet(*o);
}

// ---------------------------------------------------------------------------------------------------------
// Component lifecycle

void PhysicsWorld::ColliderJoined(Collider& c) {
    if (c.object_ || !c.IsActiveAndEnabled()) return;
    Rigidbody* body = BodyFor(c);
    // BodyFor returns bodies with a record, so object_ can be used without a check. The first
    // collider on the body's own object becomes its shape, and further ones get separate records
    // that belong to the same body.
    if (body && &body->gameObject() == &c.gameObject() && body->object_->collider == nullptr) {
        WorldObject& o = *body->object_;
        o.collider = &c;
        o.scale = c.transform().LossyScale();
        if (!BuildShape(o)) {
            o.collider = nullptr;
            return;
        }
        // Taking the body out and adding it again makes Bullet ask the filter anew, since it
        // refused every pair while the body had no collider.
        bool inBullet = InBullet(o);
        RemoveFromBullet(o);
        c.object_ = &o;
        ApplySurface(o);
        ApplyBodySettings(o);
        PlaceFromTransform(o, false);
        o.revision = o.gameObject->transform().Revision();
        if (inBullet) AddToBullet(o);
        return;
    }
    CreateColliderObject(c, body);
}

void PhysicsWorld::ColliderLeft(Collider& c) {
    // Runs even for a collider that is not in the world. Each erased pair is also taken off the
    // counters, which must match the set for ShouldInteract's shortcut to hold.
    for (auto it = ignoredPairs_.begin(); it != ignoredPairs_.end();) {
        std::uint64_t index = c.Id().index;
        if ((*it >> 32) == index || (*it & 0xFFFFFFFFu) == index) {
            CountIgnored(*it, -1);
            it = ignoredPairs_.erase(it);
        } else {
            ++it;
        }
    }
    WorldObject* o = c.object_;
    if (!o) return;
    // Read now, because DetachCollider may free the record.
    Rigidbody* body = o->rigid ? o->body : nullptr;
    DetachCollider(c);
    if (!body) return;
    // The next collider on the body's object becomes its shape.
    for (Collider* other : body->gameObject().GetComponents<Collider>()) {
        // Looks for a live collider with a separate record under this same body. That record has
        // to go first, as ColliderJoined returns at once for a collider that still has one.
        if (other == &c || !other->object_ || other->object_->rigid || other->object_->body != body) continue;
        RemoveObject(*other->object_);
        ColliderJoined(*other);
        break;
    }
}

void PhysicsWorld::ColliderChanged(Collider& c) {
    WorldObject* o = c.object_;
    // A collider that could not be built earlier gets another try here, for example after its mesh
    // was given usable points.
    if (!o) {
        ColliderJoined(c);
        return;
    }
    if (!BuildShape(*o)) {
        ColliderLeft(c);
        return;
    }
    ApplySurface(*o);
    if (o->rigid) ApplyBodySettings(*o);
    PlaceFromTransform(*o, false);
    o->revision = o->gameObject->transform().Revision();
}

// The record must be linked to the body before the child colliders are moved over, because BodyFor
// accepts a body only when its object_ is set.
void PhysicsWorld::BodyJoined(Rigidbody& r) {
    if (r.object_ || !r.IsActiveAndEnabled()) return;
    auto o = std::make_unique<WorldObject>();
    o->body = &r;
    o->gameObject = &r.gameObject();
    o->scale = r.transform().LossyScale();
    btRigidBody::btRigidBodyConstructionInfo info(r.Mass(), nullptr, pointShape_.get(), btVector3(0, 0, 0));
    auto* rigid = new btRigidBody(info);
    o->object.reset(rigid);
    o->rigid = rigid;
    rigid->setUserPointer(o.get());
    PlaceFromTransform(*o, false);
    o->revision = r.transform().Revision();
    o->layer = r.gameObject().Layer();
    WorldObject& added = AddObject(std::move(o));
    r.object_ = &added;
    ApplySurface(added);
    ApplyBodySettings(added);
    // The velocities are set after ApplyBodySettings, which supplies the axis factors used here.
    // They may be those BodyLeft saved, so a body that is disabled and enabled again goes on
    // moving.
    if (!r.IsKinematic()) {
        rigid->setLinearVelocity(CapSpeed(ToBt(r.velocity_) * rigid->getLinearFactor()));
        rigid->setAngularVelocity(ToBt(r.angularVelocity_) * rigid->getAngularFactor());
    }
    AddToBullet(added);
    // Colliders on this object and below now belong to this body.
    for (Collider* c : r.gameObject().GetComponentsInChildren<Collider>()) {
        // Skips colliders outside the world, those that are already a body's shape, and those with
        // a nearer body of their own.
        if (!c->object_ || c->object_->rigid || BodyFor(*c) != &r) continue;
        RemoveObject(*c->object_);
        ColliderJoined(*c);
    }
}

void PhysicsWorld::BodyLeft(Rigidbody& r) {
    WorldObject* o = r.object_;
    if (!o) return;
    r.velocity_ = ToQb(o->rigid->getLinearVelocity());
    r.angularVelocity_ = ToQb(o->rigid->getAngularVelocity());
    // The colliders are listed before anything is removed, because RemoveObject reorders objects_
    // and frees the records being read. Removing the body's record clears r.object_, so the
    // colliders that rejoin no longer find this body.
    std::vector<Collider*> attached;
    if (o->collider) attached.push_back(o->collider);
    for (auto& other : objects_)
        if (!other->rigid && other->body == &r) attached.push_back(other->collider);
    for (Collider* c : attached)
        if (c->object_ != o) RemoveObject(*c->object_);
    RemoveObject(*o);
    // Colliders still live fall back to a body higher up, or become static.
    for (Collider* c : attached)
        if (c->IsActiveAndEnabled()) ColliderJoined(*c);
}

void PhysicsWorld::BodyChanged(Rigidbody& r) {
    if (WorldObject* o = r.object_) ApplyBodySettings(*o);
}

void PhysicsWorld::BodyTypeChanged(Rigidbody& r) {
    WorldObject* o = r.object_;
    if (!o) return;
    RemoveFromBullet(*o);
    ApplyBodySettings(*o);
    // Velocities, forces and the stored previous pose are all reset, so the body starts at rest in
    // its new kind and no speed is derived from an old pose.
    o->rigid->setLinearVelocity(btVector3(0, 0, 0));
    o->rigid->setAngularVelocity(btVector3(0, 0, 0));
    o->rigid->setInterpolationWorldTransform(o->rigid->getWorldTransform());
    o->rigid->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    o->rigid->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    o->rigid->clearForces();
    AddToBullet(*o);
    // Its colliders' pairs depend on whether the body is dynamic.
    for (auto& other : objects_)
        if (!other->rigid && other->body == &r) Refilter(*other);
}

void PhysicsWorld::BodyTeleported(Rigidbody& r) {
    WorldObject* o = r.object_;
    if (!o) return;
    PlaceFromTransform(*o, false);
    // Noting the revision keeps PushTransforms from placing the body a second time.
    o->revision = r.transform().Revision();
    if (InBullet(*o)) UpdateBounds(*o);
}

// Has no effect on a kinematic body or on one outside the world. The speed limit applies to linear
// velocity; angular velocity is limited by its axis factors alone.
void PhysicsWorld::SetBodyVelocity(Rigidbody& r, const Vector3& velocity, bool angular) {
    WorldObject* o = r.object_;
    if (!o || r.IsKinematic()) return;
    if (angular)
        o->rigid->setAngularVelocity(ToBt(velocity) * o->rigid->getAngularFactor());
    else
        o->rigid->setLinearVelocity(CapSpeed(ToBt(velocity) * o->rigid->getLinearFactor()));
}

// ---------------------------------------------------------------------------------------------------------
// Settings

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    gravity_ = gravity;
    world_->setGravity(ToBt(gravity));
    for (WorldObject* o : bodies_) o->rigid->setGravity(o->body->UseGravity() ? ToBt(gravity) : btVector3(0, 0, 0));
}

void PhysicsWorld::SetLayerCollision(int layer1, int layer2, bool collide) {
    bool now = LayersCollide(layer1, layer2);
    if (now == collide) return;
    // The matrix is kept symmetric: for layers 3 and 5, row 3 changes bit 5 and row 5 changes bit
    // 3. Layers must lie between 0 and 31 for the shift.
    if (collide) {
        layerMatrix_[layer1] |= 1u << layer2;
        layerMatrix_[layer2] |= 1u << layer1;
    } else {
        layerMatrix_[layer1] &= ~(1u << layer2);
        layerMatrix_[layer2] &= ~(1u << layer1);
    }
    for (auto& o : objects_)
        if (o->layer == layer1 || o->layer == layer2) Refilter(*o);
}

void PhysicsWorld::SetIgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    if (!a.object_ || !b.object_) {
        Log::Warning("Physics.IgnoreCollision: '{0}' and '{1}' must both be in the world", a.gameObject().Name(),
                     b.gameObject().Name());
        return;
    }
    std::uint64_t key = IdPairKey(a.Id(), b.Id());
    btBroadphaseProxy* pa = a.object_->object->getBroadphaseHandle();
    btBroadphaseProxy* pb = b.object_->object->getBroadphaseHandle();
    btOverlappingPairCache* pairs = world_->getPairCache();
    if (ignore) {
        // A repeated request stops here, so the counters rise once per pair.
        if (!ignoredPairs_.insert(key).second) return;
        CountIgnored(key, 1);
        if (pa && pb) pairs->removeOverlappingPair(pa, pb, dispatcher_.get());
    } else {
        if (ignoredPairs_.erase(key) == 0) return;
        CountIgnored(key, -1);
        // Bullet would not look at two objects that already overlap and stay put, so the pair is
        // added by hand. The key must be erased before this, because adding asks the pair filter
        // again.
        if (pa && pb && TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax))
            pairs->addOverlappingPair(pa, pb);
    }
}

bool PhysicsWorld::IgnoresCollision(const Collider& a, const Collider& b) const {
    return ignoredPairs_.count(IdPairKey(a.Id(), b.Id())) != 0;
}

// The cheap tests come first. Two colliders of one body don't meet, nor do two sides that are both
// static or kinematic.
bool PhysicsWorld::ShouldInteract(const WorldObject& a, const WorldObject& b) const {
    if (!a.collider || !b.collider) return false;
    if (a.body && a.body == b.body) return false;
    if (!a.Dynamic() && !b.Dynamic()) return false;
    if (!LayersCollide(a.layer, b.layer)) return false;
    if (ignoredPairs_.empty()) return true;
    // Most colliders ignore no one: only a pair where both sides ignore someone needs the set.
    std::uint32_t ia = a.collider->Id().index, ib = b.collider->Id().index;
    if (ia >= ignoredCount_.size() || ib >= ignoredCount_.size() || !ignoredCount_[ia] || !ignoredCount_[ib])
        return true;
    return ignoredPairs_.count(IdPairKey(a.collider->Id(), b.collider->Id())) == 0;
}

void PhysicsWorld::CountIgnored(std::uint64_t key, int change) {
    // Handles both halves of the key, growing the table up to the index when needed. A change of 1
    // for key (3, 7) raises entries 3 and 7.
    for (std::uint64_t index : {key >> 32, key & 0xFFFFFFFFu}) {
        if (index >= ignoredCount_.size()) ignoredCount_.resize(index + 1, 0);
        ignoredCount_[index] += change;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The fixed step

void PhysicsWorld::Step() {
    float dt = Time::FixedDeltaTime();
    // Also stops a NaN step length, which the negated comparison lets in.
    if (!(dt > 0)) return;
    if (dt != dampingStep_) {
        dampingStep_ = dt;
        for (WorldObject* o : bodies_)
            o->rigid->setDamping(DampingFor(o->body->Drag(), dt), DampingFor(o->body->AngularDrag(), dt));
    }
    // The order matters: pushing first lets forces act on current poses and settings, and pulling
    // before the events lets callbacks see where the step ended.
    PushTransforms();
    ApplyForces(dt);
    // With zero substeps Bullet takes a single step of exactly dt and keeps no leftover time for
    // later calls.
    world_->stepSimulation(dt, 0, dt);
    ++treeRevision_;
    PullTransforms();
    // Set before the events, so that a raycast made inside a callback refreshes the bounds first.
    queryBoundsStale_ = true;
    SendEvents();
}

void PhysicsWorld::PushTransforms() {
    // What was destroyed since the last step leaves before this one sees it.
    std::vector<Ref<Rigidbody>> doomedBodies;
    // Gathered first because leaving changes objects_ during the loop. The references are checked
    // again at use. Bodies go first, and a doomed collider that BodyLeft may have joined again is
    // then removed by the second loop.
    std::vector<Ref<Collider>> doomedColliders;
    for (auto& o : objects_) {
        bool objectGoes = o->gameObject->IsDestroyRequested();
        if (o->rigid && (objectGoes || o->body->IsDestroyRequested())) doomedBodies.emplace_back(o->body);
        if (o->collider && (objectGoes || o->collider->IsDestroyRequested())) doomedColliders.emplace_back(o->collider);
    }
    for (const auto& body : doomedBodies)
        if (Rigidbody* r = body.Get()) BodyLeft(*r);
    for (const auto& collider : doomedColliders)
        if (Collider* c = collider.Get()) ColliderLeft(*c);

    for (auto& up : objects_) {
        WorldObject& o = *up;
        int layer = o.gameObject->Layer();
        if (layer != o.layer) {
            o.layer = layer;
            Refilter(o);
        }
        Transform& t = o.gameObject->transform();
        std::uint64_t revision = t.Revision();
        // PullTransforms stores the revision it produces, so a pose written by the physics itself
        // is not read back here as a change.
        if (revision == o.revision) continue;
        o.revision = revision;
        if (o.collider) {
            Vector3 scale = t.LossyScale();
            if (scale != o.scale) {
                Vector3 previous = o.scale;
                o.scale = scale;
                if (BuildShape(o)) {
                    // The inertia and the sweep sizes come from the shape, so they follow its new
                    // size.
                    if (o.rigid) ApplyBodySettings(o);
                } else {
                    o.scale = previous;  // keep the last usable shape
                }
            }
        }
        PlaceFromTransform(o, o.rigid && o.body->IsKinematic());
    }

    for (WorldObject* o : bodies_) {
        Rigidbody& r = *o->body;
        if (!r.hasMovePosition_ && !r.hasMoveRotation_) continue;
        const btTransform& now = o->rigid->getWorldTransform();
        Quaternion current = ToQb(now.getRotation());
        Quaternion rotation = r.hasMoveRotation_ ? glm::normalize(r.moveRotation_) : current;
        // The requested position is that of the object, while Bullet wants the shape's centre.
        // With an offset of (0, 1, 0), no rotation and a target of (5, 0, 0), the frame goes to
        // (5, 1, 0). Without a target, the object's present position is worked back from the
        // frame, so a pure rotation turns about the object's origin.
        Vector3 position = r.hasMovePosition_ ? r.movePosition_ : ToQb(now.getOrigin()) - current * o->centerOffset;
        btTransform next(ToBt(rotation), ToBt(position + rotation * o->centerOffset));
        o->rigid->setWorldTransform(next);
        // A dynamic body jumps without gaining speed, while a kinematic one keeps its old pose
        // here so that Bullet derives a velocity from the move.
        if (!r.IsKinematic()) o->rigid->setInterpolationWorldTransform(next);
        r.hasMovePosition_ = r.hasMoveRotation_ = false;
        o->moved = true;
    }
}

void PhysicsWorld::ApplyForces(float dt) {
    for (WorldObject* o : bodies_) {
        Rigidbody& r = *o->body;
        if (r.hasPending_) {
            if (!r.IsKinematic()) {
                // Forces and accelerations act over the step, impulses and velocity changes at
                // once. For mass 2 and dt 0.02, a force of 10 adds 0.1 and an impulse of 10 adds
                // 5.
                Vector3 dv = r.pendingForce_ * (dt / r.mass_) + r.pendingAcceleration_ * dt +
                             r.pendingImpulse_ / r.mass_ + r.pendingVelocityChange_;
                btVector3 v = o->rigid->getLinearVelocity() + ToBt(dv) * o->rigid->getLinearFactor();
                o->rigid->setLinearVelocity(CapSpeed(v));
            }
            // Cleared for kinematic bodies too, so that forces gathered meanwhile don't fire when
            // the body turns dynamic.
            r.pendingForce_ = r.pendingAcceleration_ = r.pendingImpulse_ = r.pendingVelocityChange_ = Vector3(0);
            r.hasPending_ = false;
        }
        // Recorded for each body, pushed or not, as the speed before impact that collision events
        // report.
        o->preStepVelocity = ToQb(o->rigid->getLinearVelocity());
    }
}

void PhysicsWorld::PullTransforms() {
    for (WorldObject* o : bodies_) {
        // A kinematic body is driven by its transform, so its pose is written back only after a
        // move request.
        if (o->body->IsKinematic() && !o->moved) continue;
        o->moved = false;
        const btTransform& frame = o->rigid->getWorldTransform();
        Quaternion rotation = ToQb(frame.getRotation());
        Transform& t = o->gameObject->transform();
        // Undoes the shift of the frame: a centre at (5, 1, 0) with offset (0, 1, 0) and no
        // rotation puts the object at (5, 0, 0).
        t.SetPositionAndRotation(ToQb(frame.getOrigin()) - rotation * o->centerOffset, rotation);
        o->revision = t.Revision();
    }
}

}  // namespace qb::physics_detail

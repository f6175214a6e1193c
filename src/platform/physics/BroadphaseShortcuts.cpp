// The broadphase shortcuts: bounds kept for unchanged static and kinematic poses, kinematic bodies at rest
// left alone, and the leaf list taken from the trees. The only file that touches the Bullet internals the
// header lists.
#include "platform/physics/BroadphaseShortcuts.h"

#include <cstring>

#include "platform/physics/BulletBridge.h"
#include "platform/physics/PhysicsWorld.h"

namespace qb::physics_detail {
namespace {

bool SameBytes(const btTransform& a, const btTransform& b) { return std::memcmp(&a, &b, sizeof(btTransform)) == 0; }
bool SameBytes(const btVector3& a, const btVector3& b) { return std::memcmp(&a, &b, sizeof(btVector3)) == 0; }

void Unlink(btDbvtProxy& item, btDbvtProxy*& list) {
    if (item.links[0])
        item.links[0]->links[1] = item.links[1];
    else
        list = item.links[1];
    if (item.links[1]) item.links[1]->links[0] = item.links[0];
}

void LinkFirst(btDbvtProxy& item, btDbvtProxy*& list) {
    item.links[0] = nullptr;
    item.links[1] = list;
    if (list) list->links[0] = &item;
    list = &item;
}

// Every leaf of one broadphase tree in the order Bullet's own queries meet them: depth first, the second
// child before the first.
template <typename Visit>
void WalkTree(const btDbvtNode* root, std::vector<const btDbvtNode*>& stack, const Visit& visit) {
    if (!root) return;
    stack.clear();
    stack.push_back(root);
    do {
        const btDbvtNode* node = stack.back();
        stack.pop_back();
        if (node->isinternal()) {
            stack.push_back(node->childs[0]);
            stack.push_back(node->childs[1]);
        } else {
            visit(*node);
        }
    } while (!stack.empty());
}

const btBroadphaseProxy* ProxyOf(const btDbvtNode& leaf) { return static_cast<const btBroadphaseProxy*>(leaf.data); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The step's shortcuts

StepWorld::StepWorld(btDispatcher* dispatcher, btDbvtBroadphase* broadphase, btConstraintSolver* solver,
                     btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), broadphase_(*broadphase) {}

void StepWorld::UpdateBounds(btCollisionObject& c) {
    auto* proxy = static_cast<btDbvtProxy*>(c.getBroadphaseHandle());
    WorldObject* o = Owner(&c);
    if (!proxy || !o) {
        if (proxy) updateSingleAabb(&c);
        treesChanged_ = true;
        return;
    }
    unsigned calls = broadphase_.m_updates_call;
    int stage = proxy->stage;
    unsigned done = broadphase_.m_updates_done;
    updateSingleAabb(&c);
    // Bounds too large for the broadphase are not passed on; setAabb counts a call or leaves the fixed
    // set.
    bool fromFixed = stage == btDbvtBroadphase::STAGECOUNT && proxy->stage != btDbvtBroadphase::STAGECOUNT;
    bool taken = broadphase_.m_updates_call != calls || fromFixed;
    // A leaf moved in (or into) the moving tree: setAabb counts it as done.
    treesChanged_ = treesChanged_ || fromFixed || broadphase_.m_updates_done != done;
    o->boundsKnown = taken && c.isStaticOrKinematicObject();
    if (!o->boundsKnown) return;
    o->boundsPose = c.getWorldTransform();
    o->boundsShape = c.getCollisionShape();
    o->boundsThreshold = gContactBreakingThreshold;
    o->boundsMin = proxy->m_aabbMin;
    o->boundsMax = proxy->m_aabbMax;
}

void StepWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject& c = *m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !c.isActive()) continue;
        if (!KeepBounds(c)) UpdateBounds(c);
    }
}

void StepWorld::saveKinematicState(btScalar timeStep) {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
        if (!body || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
        WorldObject* o = Owner(body);
        const btTransform& pose = body->getWorldTransform();
        if (o && o->restKnown && o->restStep == timeStep && SameBytes(pose, o->restPose) &&
            SameBytes(body->getInterpolationWorldTransform(), pose) &&
            SameBytes(body->getLinearVelocity(), o->restLinear) &&
            SameBytes(body->getAngularVelocity(), o->restAngular) &&
            SameBytes(body->getInterpolationLinearVelocity(), o->restLinear) &&
            SameBytes(body->getInterpolationAngularVelocity(), o->restAngular))
            continue;
        // The velocities come from the travel since the last step; with none, the next steps repeat them.
        bool still = SameBytes(body->getInterpolationWorldTransform(), pose);
        body->saveKinematicState(timeStep);
        if (!o) continue;
        o->restKnown = still;
        if (!still) continue;
        o->restPose = pose;
        o->restLinear = body->getLinearVelocity();
        o->restAngular = body->getAngularVelocity();
        o->restStep = timeStep;
    }
}

bool StepWorld::KeepBounds(btCollisionObject& c) {
    WorldObject* o = Owner(&c);
    if (!o || !o->boundsKnown || !c.isStaticOrKinematicObject() || c.getCollisionShape() != o->boundsShape ||
        o->boundsThreshold != gContactBreakingThreshold || !SameBytes(c.getWorldTransform(), o->boundsPose))
        return false;
    auto* proxy = static_cast<btDbvtProxy*>(c.getBroadphaseHandle());
    if (!proxy || proxy->stage == btDbvtBroadphase::STAGECOUNT) return false;
    if (!Finite(o->boundsMin) || !Finite(o->boundsMax)) return false;
    btDbvtVolume bounds = btDbvtVolume::FromMM(o->boundsMin, o->boundsMax);
    if (!Intersect(proxy->leaf->volume, bounds) || !proxy->leaf->volume.Contain(bounds)) return false;
    ++broadphase_.m_updates_call;
    Unlink(*proxy, broadphase_.m_stageRoots[proxy->stage]);
    proxy->m_aabbMin = o->boundsMin;
    proxy->m_aabbMax = o->boundsMax;
    proxy->stage = broadphase_.m_stageCurrent;
    LinkFirst(*proxy, broadphase_.m_stageRoots[broadphase_.m_stageCurrent]);
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// The leaf list

void TakeLeaves(const btDbvtBroadphase& broadphase, LeafList& leaves, std::vector<const btDbvtNode*>& stack) {
    std::size_t count = static_cast<std::size_t>(broadphase.m_sets[0].m_leaves + broadphase.m_sets[1].m_leaves);
    for (int axis = 0; axis < 3; ++axis) {
        leaves.low[axis].resize(count);
        leaves.high[axis].resize(count);
    }
    leaves.proxies.resize(count);
    std::size_t n = 0;
    bool finite = true;
    auto keep = [&](const btDbvtNode& leaf) {
        if (n == count) {
            finite = false;  // more leaves than the trees count: use the walk
            return;
        }
        const btVector3& lo = leaf.volume.Mins();
        const btVector3& hi = leaf.volume.Maxs();
        for (int axis = 0; axis < 3; ++axis) {
            leaves.low[axis][n] = lo[axis];
            leaves.high[axis][n] = hi[axis];
        }
        leaves.proxies[n++] = ProxyOf(leaf);
        finite = finite && Finite(lo) && Finite(hi);
    };
    WalkTree(broadphase.m_sets[0].m_root, stack, keep);
    WalkTree(broadphase.m_sets[1].m_root, stack, keep);
    leaves.finite = finite && n == count;
    // Whole words of verdicts, the padding always zero.
    leaves.pass.assign((count + 7) / 8 * 8, 0);
}

}  // namespace qb::physics_detail

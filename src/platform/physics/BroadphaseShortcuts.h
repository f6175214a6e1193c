// The physics world's shortcuts past work whose result is provably Bullet's own, and the leaf list the
// queries take their candidates from. Internal to the physics module.
//
//   - Bounds kept: a static or kinematic object whose pose and shape did not change keeps the broadphase
//     bounds it was last given, booked as btDbvtBroadphase::setAabb books bounds its leaf already holds.
//   - Kinematic bodies at rest: one that did not travel keeps the velocities its last update gave it for that
//     pose (the same update on the same pose gives the same velocities), so the update is not run again.
//   - The leaf list: the broadphase's leaves with their boxes, in the order Bullet's own tree walk meets
//     them, so a query tests every box in one flat pass and still hands out Bullet's candidates in its order.
//
// They reach past Bullet's public interface. What they rely on is named here, and BroadphaseShortcuts.cpp is
// the only file that touches it. Written against Bullet 3.24: re-check this list when the Bullet package
// changes (Debug builds also check every query's candidates against Bullet's own query).
//   - btDiscreteDynamicsWorld::updateAabbs and saveKinematicState are virtual; StepWorld replaces them with
//     copies of their loops over m_collisionObjects (updateAabbs honours m_forceUpdateAllAabbs).
//   - updateSingleAabb hands the bounds to btDbvtBroadphase::setAabb unless they are too large. setAabb
//     counts every call in m_updates_call and every leaf it moved in m_updates_done, and moves the proxy
//     (btDbvtProxy::stage) to the list m_stageRoots[m_stageCurrent], linked through btDbvtProxy::links;
//     stage STAGECOUNT is the fixed set of static objects. A proxy's leaf (btDbvtProxy::leaf) holds a volume
//     that contains the proxy's own bounds (m_aabbMin, m_aabbMax). The bounds depend on the pose, the shape
//     and gContactBreakingThreshold alone.
//   - btRigidBody::saveKinematicState derives a kinematic body's velocities from its world and interpolation
//     transforms alone, then makes them equal.
//   - The broadphase's trees are m_sets[0] and m_sets[1], each with m_root and m_leaves; an internal node has
//     childs[0] and childs[1], a leaf's data is its proxy, a node's volume holds its children's.
//   - rayTest and aabbTest walk the first tree, then the second, each depth first with the second child
//     first, and hand out exactly the leaves whose boxes pass btRayAabb2 / Intersect.
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

namespace qb::physics_detail {

// The broadphase's leaves in the order Bullet's own queries meet them (the first tree, then the second, each
// depth first with the second child first), with their boxes, as the trees were when it was taken.
struct LeafList {
    std::vector<float> low[3], high[3];  // the boxes, by axis
    std::vector<const btBroadphaseProxy*> proxies;
    std::vector<std::uint8_t> pass;  // a query's verdict per leaf
    std::uint64_t revision = 0;      // the trees' revision it was taken at
    bool finite = true;              // every box is finite
};

// Fills `leaves` from the broadphase's trees; `stack` is the walk's, kept for its capacity.
void TakeLeaves(const btDbvtBroadphase& broadphase, LeafList& leaves, std::vector<const btDbvtNode*>& stack);

// Bullet's world with the first two shortcuts above, each doing exactly what Bullet's own code would have
// left behind.
class StepWorld final : public btDiscreteDynamicsWorld {
public:
    StepWorld(btDispatcher* dispatcher, btDbvtBroadphase* broadphase, btConstraintSolver* solver,
              btCollisionConfiguration* configuration);

    // updateSingleAabb, noting what the bounds were computed from when the broadphase took them.
    void UpdateBounds(btCollisionObject& c);

    bool treesChanged_ = false;  // set by UpdateBounds when a tree changed; the caller clears it

protected:
    // Bullet's loop over the active objects.
    void updateAabbs() override;
    // Bullet's loop over the kinematic bodies.
    void saveKinematicState(btScalar timeStep) override;

private:
    // What setAabb does with the bounds a proxy's leaf already holds: it counts the call and moves the proxy
    // to the current stage's list (so that it stays in the moving set).
    bool KeepBounds(btCollisionObject& c);

    btDbvtBroadphase& broadphase_;
};

}  // namespace qb::physics_detail

// World and local poses through a hierarchy.
#include <gtest/gtest.h>

#include "platform/scene/GameObject.h"
#include "support/TestWorld.h"

namespace qb {
namespace {

// Builds small hierarchies of game objects in the test's world, changes them through the Transform
// setters and compares what the getters then give. ExpectNear compares vectors by component within
// eps, because rotated poses come out of floating-point arithmetic and seldom match exactly. The
// other tests compare links, sibling indexes and revision numbers exactly.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

using TransformTest = test::EngineTest;

TEST_F(TransformTest, ChildFollowsParentPose) {
    Transform& parent = GameObject::Create("P").transform();
    Transform& child = GameObject::Create("C").transform();
    child.SetParent(&parent, false);
    child.SetLocalPosition({0, 0, 2});
    parent.SetPosition({1, 0, 0});
    parent.SetLocalEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    // The parent's scale applies first, then its rotation, then its position: local (0, 0, 2)
    // doubles to (0, 0, 4), the quarter turn about y makes it (4, 0, 0), and adding (1, 0, 0)
    // gives (5, 0, 0).
    ExpectNear(child.Position(), {5, 0, 0});  // forward of a parent turned right is +x
    ExpectNear(child.Forward(), {1, 0, 0});
    ExpectNear(child.LossyScale(), {2, 2, 2});
    ExpectNear(parent.InverseTransformPoint(child.Position()), {0, 0, 2});
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseByDefault) {
    Transform& parent = GameObject::Create("P").transform();
    parent.SetPosition({3, 1, 0});
    parent.SetLocalEulerAngles({0, 45, 0});
    Transform& child = GameObject::Create("C").transform();
    child.SetPosition({1, 2, 3});
    child.SetParent(&parent);
    ExpectNear(child.Position(), {1, 2, 3});
    child.SetParent(nullptr);
    ExpectNear(child.Position(), {1, 2, 3});
    // Detaching keeps the world pose as well, so without a parent the local position has to equal
    // the world position.
    ExpectNear(child.LocalPosition(), {1, 2, 3});
}

TEST_F(TransformTest, ParentingIntoOwnSubtreeIsRefused) {
    world.ExpectError("Transform.SetParent: 'A' cannot become a child of itself or of its descendant 'B'");
    world.ExpectError("Transform.SetParent: 'A' cannot become a child of itself or of its descendant 'A'");
    Transform& a = GameObject::Create("A").transform();
    Transform& b = GameObject::Create("B").transform();
    b.SetParent(&a);
    // b already hangs under a, so this call would close a loop; the next one is the same loop in a
    // single step. Both log an error and leave the links as they were.
    a.SetParent(&b);
    a.SetParent(&a);
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_EQ(b.Parent(), &a);
    EXPECT_EQ(world.log.Count(LogLevel::Error, "cannot become a child"), 2);
}

TEST_F(TransformTest, LookAtTurnsForwardToTheTarget) {
    Transform& t = GameObject::Create("A").transform();
    t.SetPosition({1, 0, 1});
    t.LookAt({1, 0, -4});
    ExpectNear(t.Forward(), {0, 0, -1});
    t.LookAt({1, 0, 1});  // its own position: nothing to face, nothing changes
    ExpectNear(t.Forward(), {0, 0, -1});
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
    for (Vector3 e : {Vector3{0, 90, 0}, Vector3{30, 45, 10}, Vector3{0, 270, 0}, Vector3{350, 10, 20}}) {
        Vector3 back = math::EulerAngles(math::Euler(e));
        Quaternion a = math::Euler(e), b = math::Euler(back);
        // A quaternion and its negative are the same rotation, so the absolute dot product is
        // compared with 1. The angles themselves may come back as another triple for the same
        // rotation, such as -10 for 350.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST_F(TransformTest, SiblingOrderCanBeChanged) {
    Transform& parent = GameObject::Create("P").transform();
    std::vector<Transform*> kids;
    for (const char* n : {"a", "b", "c"}) {
        kids.push_back(&GameObject::Create(n).transform());
        kids.back()->SetParent(&parent);
    }
    kids[2]->SetAsFirstSibling();
    EXPECT_EQ(parent.GetChild(0).gameObject().Name(), "c");
    EXPECT_EQ(kids[0]->GetSiblingIndex(), 1);
    kids[2]->SetAsLastSibling();
    EXPECT_EQ(kids[2]->GetSiblingIndex(), 2);
    // An index past the end is clamped: the order is a, b, c again, and b goes from 1 to the last
    // place, 2.
    kids[1]->SetSiblingIndex(99);
    EXPECT_EQ(kids[1]->GetSiblingIndex(), 2);
}

TEST_F(TransformTest, RevisionChangesWhenAnAncestorMoves) {
    Transform& parent = GameObject::Create("P").transform();
    Transform& child = GameObject::Create("C").transform();
    child.SetParent(&parent);
    auto before = child.Revision();
    parent.SetPosition({0, 1, 0});
    // Only the parent was moved, so the child's revision has to take its ancestors into account.
    // The test asks for a different value, not for a larger one.
    EXPECT_NE(child.Revision(), before);
}

}  // namespace
}  // namespace qb

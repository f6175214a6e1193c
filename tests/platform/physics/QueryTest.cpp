// Ray, all-hits ray and sphere-overlap queries: reach, layer masks, the caller's own collider and ordering.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/physics/PhysicsScene.h"

namespace qb {
namespace {

// Casts rays and overlaps spheres in the fixture's scene, where the expected distances follow from
// a floor top at y = 0 and character capsules that reach up to y = 2. The tests narrow a query
// through its options: a layer mask, a collider to ignore or a trigger mode. A single ray gives an
// optional hit, which is checked before it is read, while the all-hits and overlap queries give
// containers.
class PhysicsQueryTest : public test::PhysicsSceneTest {
protected:
    std::uint32_t Ground() const { return LayerMask::GetMask({"Battlefield"}); }
};

TEST_F(PhysicsQueryTest, GroundRayReachesHalfItsLengthBelowThePoint) {
    // The ground check casts 0.1 down from 0.05 above the point.
    struct Case {
        float height;  // of the point above the floor's top
        bool hits;
    };
    // The ray starts at height + 0.05, so it reaches the floor while height is at most 0.05. A
    // height of 0.04 gives a distance of 0.09, 0.06 would need 0.11 and misses, and -0.04 still
    // starts 0.01 above the floor.
    for (const Case& c : {Case{0.04f, true}, Case{0.06f, false}, Case{-0.04f, true}}) {
        SCOPED_TRACE(c.height);
        Vector3 point(4, c.height, 0);
        auto hit = Physics::Raycast(point + Vector3(0, 0.05f, 0), {0, -1, 0}, 0.1f, {.layerMask = Ground()});
        ASSERT_EQ(hit.has_value(), c.hits);
        if (!hit) continue;
        EXPECT_EQ(hit->collider, &ColliderOf(*floor));
        EXPECT_NEAR(hit->distance, 0.05f + c.height, 1e-4f);
        EXPECT_NEAR(hit->point.y, 0.0f, 1e-4f);
        EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
    }
}

TEST_F(PhysicsQueryTest, ARayFromInsideTheCallersCapsuleSkipsIt) {
    Collider& capsule = ColliderOf(*characterA);
    // No filter is passed here, so the capsule is skipped only because the ray starts inside it.
    // The rays from y = 4 start outside and need ignore to get past it.
    auto hit = Physics::Raycast(characterA->transform().Position(), {0, -1, 0}, 5);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &ColliderOf(*floor)) << "a ray that starts inside a collider does not hit it";
    EXPECT_NEAR(hit->distance, 1.0f, 1e-3f);

    auto fromAbove = Physics::Raycast({-2, 4, 0}, {0, -1, 0}, 10, {.ignore = &capsule});
    ASSERT_TRUE(fromAbove);
    EXPECT_EQ(fromAbove->collider, &ColliderOf(*floor)) << "the caller's own collider is left out";
    auto unfiltered = Physics::Raycast({-2, 4, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(unfiltered);
    EXPECT_EQ(unfiltered->collider, &capsule);
    EXPECT_NEAR(unfiltered->distance, 2.0f, 1e-3f);
}

TEST_F(PhysicsQueryTest, SphereOverlapOnThePlayerLayerReturnsEachCharacterOnce) {
    // A second collider on a character (a trigger zone on a child) must not make it count twice.
    GameObject& zone = GameObject::Create("Zone");
    zone.SetLayer(kPlayerLayer);
    zone.transform().SetParent(&characterA->transform(), false);
    zone.AddComponent<SphereCollider>(SphereColliderDef{.radius = 1.5f, .isTrigger = true});
    RunSteps(1);

    auto found = Physics::OverlapSphere({0, 1, 0}, 5, {.layerMask = LayerMask::GetMask({"Player"})});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(std::count(found.begin(), found.end(), &ColliderOf(*characterA)), 1);
    EXPECT_EQ(std::count(found.begin(), found.end(), &ColliderOf(*characterB)), 1);
    EXPECT_TRUE(Physics::OverlapSphere({0, 1, 0}, 1.4f, {.layerMask = LayerMask::GetMask({"Player"})}).empty())
        << "both capsules lie farther than 1.4 from the centre";
    // The zone counts only when triggers are asked for, which adds it to the two capsules.
    auto withTriggers = Physics::OverlapSphere(
        {0, 1, 0}, 5, {.layerMask = LayerMask::GetMask({"Player"}), .triggers = QueryTriggerInteraction::Collide});
    EXPECT_EQ(withTriggers.size(), 3u);
}

TEST_F(PhysicsQueryTest, AllHitsComeNearestFirst) {
    Body(*ball).SetPosition({-2, 4, 0});  // above character A
    RunSteps(1);
    // Each distance is 10 minus the height of the surface met: 4.5 for the ball's top, 2 for the
    // character's, 0 for the floor and -5 for the water.
    auto hits = Physics::RaycastAll({-2, 10, 0}, {0, -1, 0});
    std::vector<std::string> names;
    for (const auto& h : hits) names.push_back(h.collider->gameObject().Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Ball", "CharacterA", "Floor", "Water"}));
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_NEAR(hits[0].distance, 5.5f, 1e-3f);
    EXPECT_NEAR(hits[1].distance, 8.0f, 0.02f);
    EXPECT_NEAR(hits[2].distance, 10.0f, 1e-3f);
    EXPECT_NEAR(hits[3].distance, 15.0f, 1e-3f);
    EXPECT_EQ(hits[1].AttachedRigidbody(), &Body(*characterA));
    EXPECT_EQ(hits[3].AttachedRigidbody(), nullptr);

    auto closest = Physics::Raycast({-2, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(closest);
    EXPECT_EQ(closest->collider, hits[0].collider);
    // This segment crosses the ball and character A before it stops at y = 1.5, so without the
    // mask it would report a hit.
    auto line = Physics::Linecast({-2, 10, 0}, {-2, 1.5f, 0}, {.layerMask = Ground()});
    EXPECT_FALSE(line) << "the segment ends above the floor";
}

}  // namespace
}  // namespace qb

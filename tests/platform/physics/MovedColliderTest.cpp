// Colliders that rest and then move: a static or kinematic part moved by its transform is found and touched
// where it went, and ignored pairs stay ignored while everyone else still collides.
#include <gtest/gtest.h>

#include "support/physics/PhysicsScene.h"

namespace qb {
namespace {

using test::PhysicsEventKind;

class PhysicsMovedColliderTest : public test::PhysicsSceneTest {
protected:
    std::uint32_t Ground() const { return LayerMask::GetMask({"Battlefield"}); }

    // The part under a point, looked for from 5 above it.
    Collider* GroundUnder(const Vector3& point) {
        auto hit = Physics::Raycast(point + Vector3(0, 5, 0), {0, -1, 0}, 10, {.layerMask = Ground()});
        return hit ? hit->collider : nullptr;
    }
};

TEST_F(PhysicsMovedColliderTest, APartMovedByItsTransformAfterRestingIsFoundAndTouchedWhereItWent) {
    struct Case {
        const char* name;
        bool kinematic;  // a kinematic body (as the arena's parts), else a collider without a body
    };
    for (const Case& c : {Case{"static", false}, Case{"kinematic", true}}) {
        SCOPED_TRACE(c.name);
        GameObject& part = GameObject::Create("Step");
        part.SetLayer(kBattlefieldLayer);
        part.transform().SetPosition({12, 0, 12});
        if (c.kinematic) part.AddComponent<Rigidbody>(RigidbodyDef{.isKinematic = true});
        Collider& box = part.AddComponent<BoxCollider>(BoxColliderDef{.size = {2, 0.5f, 2}});
        RunSteps(10);  // long enough at rest for the step to stop recomputing its bounds
        ASSERT_EQ(GroundUnder({12, 0, 12}), &box);

        part.transform().SetPosition({20, 1, -20});
        RunSteps(1);
        EXPECT_EQ(GroundUnder({12, 0, 12}), nullptr) << "gone from where it rested";
        auto hit = Physics::Raycast({20, 6, -20}, {0, -1, 0}, 10, {.layerMask = Ground()});
        ASSERT_TRUE(hit) << "found where it went";
        EXPECT_EQ(hit->collider, &box);
        EXPECT_NEAR(hit->distance, 4.75f, 1e-3f);

        // A ball dropped on it lands on its new top.
        GameObject& ball = GameObject::Create("Drop");
        ball.transform().SetPosition({20, 3, -20});
        ball.AddComponent<Rigidbody>();
        ball.AddComponent<SphereCollider>(SphereColliderDef{.radius = 0.5f});
        auto& probe = ball.AddComponent<test::PhysicsProbe>(counter);
        RunSteps(60);
        EXPECT_EQ(probe.Count(PhysicsEventKind::Enter, "Step"), 1);
        EXPECT_NEAR(ball.transform().Position().y, 1.75f, 0.03f) << "resting on the moved part";

        Destroy(ball);
        Destroy(part);
        RunSteps(1);
    }
}

TEST_F(PhysicsMovedColliderTest, AnIgnoredPairPassesThroughWhileOthersStillCollide) {
    RunSteps(5);
    Physics::IgnoreCollision(ColliderOf(*characterA), ColliderOf(*floor));
    RunSteps(30);
    EXPECT_LT(characterA->transform().Position().y, 0.0f) << "fell through the part it ignores";
    EXPECT_NEAR(characterB->transform().Position().y, 1.0f, 0.02f) << "still standing on the part";
    EXPECT_TRUE(Physics::GetIgnoreCollision(ColliderOf(*floor), ColliderOf(*characterA)));
    EXPECT_FALSE(Physics::GetIgnoreCollision(ColliderOf(*floor), ColliderOf(*characterB)));

    // Given up again: the same pair collides once more.
    Physics::IgnoreCollision(ColliderOf(*characterA), ColliderOf(*floor), false);
    characterA->transform().SetPosition({-2, 1.2f, 0});
    Body(*characterA).SetVelocity(Vector3(0));
    RunSteps(30);
    EXPECT_NEAR(characterA->transform().Position().y, 1.0f, 0.03f) << "landed on the part again";
}

}  // namespace
}  // namespace qb

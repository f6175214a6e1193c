// Bodies: a kinematic part carrying what rests on it, a frozen body brought back by a teleport, and shapes
// following the transform's scale.
#include <gtest/gtest.h>

#include "support/physics/PhysicsScene.h"

namespace qb {
namespace {

using test::PhysicsEventKind;

class PhysicsBodyTest : public test::PhysicsSceneTest {};

// Sinks its object at a steady speed every frame, as the arena's tween does.
class Sinker : public Component {
    QB_COMPONENT(Sinker)
public:
    float speed = 8.0f / 18.0f;  // m/s

protected:
    void Update() override { transform().Translate({0, -speed * Time::DeltaTime(), 0}, true); }
};

TEST_F(PhysicsBodyTest, ASinkingKinematicPartCarriesTheBodyRestingOnIt) {
    RunSteps(10);
    float offset = characterA->transform().Position().y - floor->transform().Position().y;
    ASSERT_NEAR(offset, 1.0f, 0.02f);
    floor->AddComponent<Sinker>();
    for (int i = 0; i < 150; ++i) {  // three seconds
        RunSteps(1);
        float now = characterA->transform().Position().y - floor->transform().Position().y;
        // When the part starts to sink the body lags a centimetre behind before gravity catches it up.
        ASSERT_NEAR(now, offset, 0.03f) << "after step " << i;
    }
    EXPECT_LT(floor->transform().Position().y, -1.2f);
    const auto& probe = Probe(*characterA);
    EXPECT_EQ(probe.Count(PhysicsEventKind::Enter, "Floor") - probe.Count(PhysicsEventKind::Exit, "Floor"), 1);
    ASSERT_NE(probe.Last(PhysicsEventKind::Stay, "Floor"), nullptr);
    EXPECT_EQ(probe.Last(PhysicsEventKind::Stay, "Floor")->step, Steps()) << "still resting on the part";
}

TEST_F(PhysicsBodyTest, ABodyFrozenAtDeathAndRevivedByTeleportStartsAtRest) {
    Rigidbody& body = Body(*characterA);
    Probe(*characterA).onEnter = [&body](test::PhysicsProbe&, Collider& other) {
        if (other.gameObject().CompareTag("DeadArea")) body.SetKinematic(true);
    };
    // Knocked down at 500 m/s from beside the floor: ten metres a step, more than the water is thick.
    body.SetPosition({9, 1, 0});
    body.AddForce({0, -500, 0}, ForceMode::Impulse);
    RunSteps(5);
    ASSERT_EQ(Probe(*characterA).Count(PhysicsEventKind::Enter, "Water"), 1) << "the fast body did not pass through";
    ASSERT_TRUE(body.IsKinematic());
    Vector3 frozen = characterA->transform().Position();
    EXPECT_GT(frozen.y, kWaterBottom - 1) << "stopped in the water, not below it";
    EXPECT_LT(frozen.y, kWaterTop + 1);
    RunSteps(10);
    EXPECT_EQ(characterA->transform().Position(), frozen) << "frozen where it died";

    characterA->transform().SetPosition({0, 1, 0});  // the spawn point, then the revive
    body.SetKinematic(false);
    EXPECT_EQ(body.Velocity(), Vector3(0));
    RunSteps(1);
    EXPECT_LT(glm::length(body.Velocity()), 9.81f * 0.02f + 1e-3f) << "no speed left from before the death";
    EXPECT_NEAR(characterA->transform().Position().x, 0.0f, 1e-4f);
    RunSteps(30);
    EXPECT_NEAR(characterA->transform().Position().y, 1.0f, 0.02f) << "resting on the floor at the spawn point";
    EXPECT_LT(glm::length(body.Velocity()), 0.05f);
}

TEST_F(PhysicsBodyTest, ColliderBoundsAndShapeFollowTheScale) {
    Collider& capsule = ColliderOf(*characterA);
    Bounds before = capsule.GetBounds();
    EXPECT_EQ(before.Size(), Vector3(1, 2, 1)) << "exact: no collision margin";
    EXPECT_EQ(before.center, Vector3(-2, 1, 0));
    Vector3 floorSize = ColliderOf(*floor).GetBounds().Size();
    EXPECT_NEAR(floorSize.x, 12.0f, 1e-5f);
    EXPECT_NEAR(floorSize.y, 1.0f, 1e-5f);
    EXPECT_NEAR(floorSize.z, 12 * std::sqrt(3.0f) / 2, 1e-5f);

    RunSteps(5);
    characterA->transform().SetLocalScale(Vector3(2));  // grows during play
    Bounds after = capsule.GetBounds();
    EXPECT_NEAR(after.Size().x, 2.0f, 1e-5f);
    EXPECT_NEAR(after.Size().y, 4.0f, 1e-5f) << "a character's height is its bounds' height";
    EXPECT_NEAR(after.Size().z, 2.0f, 1e-5f);

    RunSteps(30);
    EXPECT_NEAR(characterA->transform().Position().y, 2.0f, 0.03f) << "the grown capsule stands on the floor";
    auto side = Physics::Raycast({-5, 2.5f, 0}, {1, 0, 0}, 10);
    ASSERT_TRUE(side);
    EXPECT_EQ(side->collider, &capsule);
    EXPECT_NEAR(side->distance, 2.0f, 0.03f) << "the world's shape grew with the transform";
}

}  // namespace
}  // namespace qb

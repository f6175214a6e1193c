// Tests of the mover (turning, ground and airborne movement, the movement force) and the avatar's trails.
#include <gtest/gtest.h>

#include "CharacterTestWorld.h"

namespace quorble::test {
namespace {

using qb::Vector3;

// Spawns characters in a stepped physics world and judges the mover mainly by what happens to the
// rigid body. Input on the mover shifts the body only as physics steps run, so most tests set a
// state, run a known number of steps and then measure. Body() reaches the same rigid body that the
// mover drives, which lets a test set or read its velocity directly. The last test turns to the
// avatar, whose trails follow ground contact.
class SimpleMovementTest : public CharacterTest {
protected:
    static qb::Rigidbody& Body(BaseCharacter& c) { return *c.MoveController()->Rigidbody(); }
};

TEST_F(SimpleMovementTest, InputMovesTheCharacterWhereItFacesAndZeroInputKeepsTheLastVelocity) {
    TestCharacter& c = Spawn("C", {0, 0, -3});
    world.StepFrames(3);
    SimpleMovement& mover = *c.MoveController();
    c.EnableMovement(true);
    mover.SetMovementInput({1, 0});  // the character faces -z: it turns toward +x while running
    RunSteps(2);
    EXPECT_LT(c.transform().Position().z, -3.01f) << "it runs where it faces first, not where the input points";
    RunSteps(60);
    EXPECT_NEAR(c.transform().Forward().x, 1, 0.01f);
    EXPECT_NEAR(Body(c).Velocity().x, 5, 0.15f);  // the step's friction aside

    // Saved before the input is cleared: the exact comparison below holds only if zero input
    // leaves the target rotation untouched.
    qb::Quaternion target = mover.TargetRotation();
    mover.SetMovementInput({0, 0});
    RunSteps(3);
    EXPECT_EQ(mover.TargetRotation(), target);
    EXPECT_NEAR(Body(c).Velocity().x, 5, 0.6f) << "the body keeps its last velocity (friction aside)";
}

TEST_F(SimpleMovementTest, WithSpeedZeroItNeitherTurnsNorMoves) {
    TestCharacter& c = Spawn("C", {0, 0, 0});
    world.StepFrames(3);
    c.EnableMovement(true);
    // The input below is not zero, so the speed alone has to hold the character still.
    c.MoveController()->SetSpeed(0);
    qb::Quaternion facing = c.transform().Rotation();
    c.MoveController()->SetMovementInput({1, 0});
    RunSteps(20);
    EXPECT_LT(glm::distance(c.transform().Position(), Vector3(0)), 0.02f);
    // The dot product of two unit quaternions is 1 when they hold the same rotation.
    EXPECT_NEAR(glm::dot(c.transform().Rotation(), facing), 1, 1e-4f);
}

TEST_F(SimpleMovementTest, AFlyingCharacterGainsSpeedByAccelerationAndFallsFreely) {
    TestCharacter& c = Spawn("C", {0, 20, 0}, Stats(), false);  // not ready: no extra gravity
    SimpleMovement& mover = *c.MoveController();
    Drive(c, {1, 0});
    mover.EnableFly(true);
    // These two steps get the flight under way, so the differences below cover exactly ten steps.
    RunSteps(2);
    float vx = Body(c).Velocity().x;
    float vy = Body(c).Velocity().y;
    RunSteps(10);
    // 10 steps × 0.02 s × 3 × speed 5 = 3 units per second gained.
    EXPECT_NEAR(Body(c).Velocity().x - vx, 10 * 0.02f * 3 * 5, 1e-3f) << "3 × the speed vector per second squared";
    EXPECT_NEAR(Body(c).Velocity().y - vy, 10 * 0.02f * qb::Physics::Gravity().y, 1e-3f);
    EXPECT_EQ(mover.SpeedVector().y, 0);
}

TEST_F(SimpleMovementTest, TheMovementForceIsSmallWhenStillAndZeroRightAfterMovementComesBack) {
    TestCharacter& c = Spawn("C", {0, 0, 0});
    world.StepFrames(3);
    SimpleMovement& mover = *c.MoveController();
    EXPECT_FLOAT_EQ(mover.MovementForce(), 0.1f) << "movement off";
    Drive(c, {1, 0});
    EXPECT_FLOAT_EQ(mover.MovementForce(), 0.0f) << "on, before a step with input";
    RunSteps(3);
    // Half the mass times the squared speed: at speed 5 that is 12.5 × the mass.
    EXPECT_NEAR(mover.MovementForce(), 0.5f * 25 * Body(c).Mass(), 0.05f);
    mover.EnableFly(true);
    EXPECT_FLOAT_EQ(mover.MovementForce(), 0.1f) << "flying";
    // Flying ends first, so the zero vectors below come from switching movement off.
    mover.EnableFly(false);
    c.EnableMovement(false);
    EXPECT_EQ(mover.SpeedVector(), Vector3(0));
    EXPECT_EQ(mover.MoveVector(), Vector3(0));
}

TEST_F(SimpleMovementTest, ThrowUpReplacesTheVelocityAndAddsTheForceAtTheNextStep) {
    TestCharacter& c = Spawn("C", {0, 0, 0}, Stats(), false);
    world.StepFrames(3);
    // A sideways velocity to lose: were the throw merely added, x would still be near 3 after the
    // step.
    Body(c).SetVelocity({3, 0, 3});
    // An impulse of twice the mass changes the velocity by 2, whatever the body weighs.
    c.MoveController()->ThrowUp({0, 2 * Body(c).Mass(), 0}, qb::ForceMode::Impulse);
    EXPECT_EQ(Body(c).Velocity(), Vector3(0));
    RunSteps(1);
    // One step of gravity takes 9.81 × 0.02 = 0.196 off, leaving about 1.8.
    EXPECT_NEAR(Body(c).Velocity().y, 2 - 9.81f * 0.02f, 0.05f);
    EXPECT_NEAR(Body(c).Velocity().x, 0, 1e-3f);
    c.MoveController()->EnableRigidbody(false);
    EXPECT_TRUE(Body(c).IsKinematic());
}

TEST_F(SimpleMovementTest, TheInputDirectorTakesTheTargetRotationAndHeightFollowsTheScale) {
    TestCharacter& c = Spawn("C", {0, 0, 0}, Stats(5, 1, 1.5f));
    qb::GameObject& director = qb::GameObject::Create("Director");
    c.MoveController()->inputDirector = director;
    c.MoveController()->SetMovementInput({0, -1});
    // Input (0, -1) points along -z, a yaw of 180 degrees.
    EXPECT_NEAR(director.transform().LocalEulerAngles().y, 180, 0.01f);
    EXPECT_NEAR(c.MoveController()->Height(), 3, 0.01f);
    EXPECT_NEAR(c.EmotionOffset().y, 4, 0.01f);
}

TEST_F(SimpleMovementTest, TrailsAreTouchedOnlyWhenTheirSwitchChangesAndFollowTheGround) {
    TestCharacter& c = Spawn("C", {0, 0, 0});
    BaseAvatar& avatar = *c.Avatar();
    ASSERT_EQ(avatar.trails.size(), 2u);
    EXPECT_TRUE(avatar.TrailEnabled());
    // Switched off behind the avatar's back as a probe: an EnableTrail(true) that touched the
    // trails would turn it on again.
    avatar.trails[0]->SetEmitting(false);
    avatar.EnableTrail(true);  // unchanged: the trails are not touched
    EXPECT_FALSE(avatar.trails[0]->Emitting());
    avatar.EnableTrail(false);
    avatar.EnableTrail(true);
    EXPECT_TRUE(avatar.trails[0]->Emitting());

    c.ThrowUp({0, 8 * c.MoveController()->Rigidbody()->Mass(), 0}, qb::ForceMode::Impulse, nullptr,
              BaseCharacter::ThrowCase::BallHit);
    RunSteps(3);
    EXPECT_FALSE(avatar.TrailEnabled()) << "off the ground";
    // The limit of 200 makes a character that never lands fail the test instead of looping for
    // ever.
    ASSERT_TRUE(StepUntil([&] { return c.IsStatus(CharacterStatus::Grounding); }, 200));
    EXPECT_TRUE(avatar.TrailEnabled());
}

}  // namespace
}  // namespace quorble::test

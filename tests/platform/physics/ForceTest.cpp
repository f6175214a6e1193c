// Forces in the four modes, collected and applied at the next step, and the order that makes a bump on a
// steering character last one step.
#include <gtest/gtest.h>

#include "support/physics/PhysicsScene.h"

namespace qb {
namespace {

using test::PhysicsEventKind;

class PhysicsForceTest : public test::PhysicsSceneTest {};

TEST_F(PhysicsForceTest, EachModeChangesTheVelocityByItsRuleAtTheNextStep) {
    struct Case {
        ForceMode mode;
        float mass;
        Vector3 expected;  // Δv for the push (10, -4, 2) with dt = 0.02
    };
    const Vector3 push(10, -4, 2);
    const float dt = 0.02f;
    const Case cases[] = {
        {ForceMode::Force, 1, push * dt / 1.0f}, {ForceMode::Force, 10, push * dt / 10.0f},
        {ForceMode::Impulse, 1, push / 1.0f},    {ForceMode::Impulse, 10, push / 10.0f},
        {ForceMode::Acceleration, 1, push * dt}, {ForceMode::Acceleration, 10, push * dt},
        {ForceMode::VelocityChange, 1, push},    {ForceMode::VelocityChange, 10, push},
    };
    Rigidbody& body = Body(*ball);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << ", mass " << c.mass);
        body.SetMass(c.mass);
        body.SetVelocity(Vector3(0));
        body.SetPosition({0, 3, 4});
        body.AddForce(push, c.mode);
        EXPECT_EQ(body.Velocity(), Vector3(0)) << "collected, not applied at once";
        RunSteps(1);
        Vector3 v = body.Velocity();
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(v.z, c.expected.z, 1e-4f);
        RunSteps(1);
        EXPECT_NEAR(body.Velocity().x, c.expected.x, 1e-4f) << "applied once only";
    }
}

TEST_F(PhysicsForceTest, TwoKnockUpsInOneDispatchBothCount) {
    // Each knock-up zeroes the velocity and adds its impulse, as a character's ThrowUp does; the ball's own
    // callback and the floor's both knock the ball in the same dispatch.
    Rigidbody& body = Body(*ball);
    auto knockUp = [&body] {
        body.SetVelocity(Vector3(0));
        body.AddForce({0, 4, 0}, ForceMode::Impulse);
    };
    int knocks = 0;
    Probe(*ball).onEnter = [&](test::PhysicsProbe&, Collider& other) {
        if (&other.gameObject() != floor) return;
        ++knocks;
        knockUp();
    };
    Probe(*floor).onEnter = [&](test::PhysicsProbe&, Collider& other) {
        if (&other.gameObject() != ball) return;
        ++knocks;
        knockUp();
    };
    body.SetPosition({3, 0.7f, 0});
    body.SetVelocity({0, -5, 0});
    while (knocks < 2 && Steps() < 50) RunSteps(1);
    ASSERT_EQ(knocks, 2);
    EXPECT_EQ(body.Velocity(), Vector3(0));
    RunSteps(1);
    EXPECT_NEAR(body.Velocity().y, 8.0f, 1e-3f) << "the second knock-up must not replace the first";
}

TEST_F(PhysicsForceTest, BumpOnASteeringCharacterLastsOneStepHorizontallyButKeepsItsLift) {
    auto& steer = characterA->AddComponent<test::Steerer>();
    steer.input = {2, 0, 0};
    Rigidbody& body = Body(*characterA);
    RunSteps(20);  // walking on the floor, which takes a little of the speed within each step
    ASSERT_NEAR(body.Velocity().x, 2.0f, 0.6f * 9.81f * 0.02f + 1e-3f);
    ASSERT_NEAR(body.Velocity().y, 0.0f, 0.05f);

    const float dt = 0.02f, g = 9.81f;
    body.AddForce({500, 1000, 0}, ForceMode::Force);  // Δv = (10, 20, 0) for mass 1
    RunSteps(1);
    EXPECT_NEAR(body.Velocity().x, 12.0f, 1e-3f) << "the mover set its velocity first, then the push added";
    float lift = body.Velocity().y;
    EXPECT_NEAR(lift, 20.0f - g * dt, 0.05f);
    RunSteps(1);
    EXPECT_NEAR(body.Velocity().x, 2.0f, 1e-4f) << "the mover's next step replaces the horizontal push";
    EXPECT_NEAR(body.Velocity().y, lift - g * dt, 1e-3f) << "the vertical gain stays";
}

}  // namespace
}  // namespace qb

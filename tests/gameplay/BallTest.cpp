// Scenario and table tests of the ball: the delayed start, growth and rolling in 32-bit float, the throw, hits,
// meetings of two balls and the water.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "CharacterTestWorld.h"
#include "gameplay/MapManager.h"
#include "platform/render/Material.h"
#include "platform/time/Time.h"

namespace quorble::test {
namespace {

using qb::Vector3;

// Comparing bit patterns makes the equality exact down to the last bit, so a formula that rounds
// differently fails even where a tolerance would let it pass.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// The tests get a ball in two ways. Roller goes through CreateBall and so includes the delayed
// start; PooledBall with an Anchor and DoInitialize skips the delay and lets a test choose place,
// direction and size. A ball from the second way stays pinned to its anchor until Throw is called.
class BallTest : public CharacterTest {
protected:
    // A character running along +z with a carried ball that has rolled for `seconds` after its start.
    TestCharacter& Roller(const Vector3& feet, float seconds = 0.2f) {
        TestCharacter& c = Spawn("Roller", feet);
        world.StepFrames(3);
        Drive(c, {0, 1});
        c.CreateBall();
        // EXPECT and not ASSERT, because a fatal assertion needs a function returning void. The
        // start waits half a second, so 60 frames leave room; `seconds` is counted from the frame
        // the ball appears.
        EXPECT_TRUE(StepUntil([&] { return c.RollingBall() != nullptr; }, 60));
        world.StepSeconds(seconds);
        return c;
    }

    // An anchor object at `position` facing `direction`: where a test ball is pinned before it is thrown.
    qb::Transform& Anchor(const Vector3& position, const Vector3& direction) {
        qb::GameObject& anchor = qb::GameObject::Create("Anchor");
        anchor.transform().SetPosition(position);
        // The rotation turns the anchor's +z towards `direction`, which is the way the ball runs
        // once thrown, so `direction` must not be zero.
        anchor.transform().SetRotation(qb::math::LookRotation(direction));
        return anchor.transform();
    }
};

// Worked for size 0.5: (1.5)^2 = 2.25, ln 2.25 is about 0.811, and 2^0.811 is about 1.754. A
// carried ball grows at 1 / 1.754 = 0.570 and a thrown one at 2.5 times that, 1.425. At size 0 the
// logarithm is 0 and the divisor exactly 1, so there is no division by zero.
TEST_F(BallTest, GrowthFormulaInSinglePrecision) {
    // k = 2^ln((size + 1)^2); a carried ball grows about 0.57 per second at 0.5, 0.22 at 2 and 0.056 at 7.
    struct Row {
        float size;
        std::uint32_t divisor, carried, thrown;
    } rows[] = {
        {0.5f, Bits(1.7543421983718872f), Bits(0.570014238357544f), Bits(1.4250355958938599f)},
        {2.0f, Bits(4.585962772369385f), Bits(0.21805672347545624f), Bits(0.5451418161392212f)},
        {7.0f, Bits(17.862760543823242f), Bits(0.05598238855600357f), Bits(0.13995596766471863f)},
        {0.0f, Bits(1.0f), Bits(1.0f), Bits(2.5f)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.size);
        EXPECT_EQ(Bits(Ball::GrowthDivisor(r.size)), r.divisor);
        EXPECT_EQ(Bits(Ball::GrowthRate(1, 1, r.size, false)), r.carried);
        EXPECT_EQ(Bits(Ball::GrowthRate(1, 1, r.size, true)), r.thrown);
    }
    // Step by step in float, as the physics step adds it: the result differs from double arithmetic.
    struct Run {
        float start, speedModifying;
        bool thrown;
        int steps;
        std::uint32_t end;
    } runs[] = {
        {0.5f, 1.0f, false, 50, 0x3f77a4d1u},
        {0.5f, 1.2f, false, 50, 0x3f85a4e4u},
        {1.0f, 1.0f, true, 100, 0x4012d6cdu},
    };
    for (const Run& r : runs) {
        float size = r.start;
        // The size is fed back into the rate, so rounding adds up from step to step. Every operand
        // has to stay a float: a plain 0.02 would carry the product out in double and change the
        // final bits. Fifty steps of 0.02 make one second.
        for (int i = 0; i < r.steps; ++i) size += 0.02f * Ball::GrowthRate(1, r.speedModifying, size, r.thrown);
        EXPECT_EQ(Bits(size), r.end) << "from " << r.start << " × " << r.speedModifying;
    }
}

TEST_F(BallTest, RollingCountsDistanceAndSpinsTheModelByTheGrowthDivisor) {
    // The owner stands at x = 4, z = 4, away from the ball's line along x = 0, so it cannot
    // disturb the measured distances.
    TestCharacter& owner = Spawn("Owner", {4, 0, 4});
    Ball* ball = PooledBall();
    const float speed = ball->speed;
    EXPECT_FLOAT_EQ(speed, CharacterTemplates::BallSpeed) << "the template's speed";
    ball->DoInitialize(owner, Anchor({0, 0, -3}, {0, 0, 1}), 0.5f);
    RunSteps(3);
    // Carried: it counts as on the ground (the ground is only tested once thrown), so the distance, and the
    // push with it, grows at its speed and not at the length of a fall it never makes.
    float before = ball->Distance();
    RunSteps(10);
    EXPECT_NEAR(ball->Distance() - before, 10 * 0.02f * speed, 1e-3f);
    EXPECT_EQ(ball->CurrentVelocity().y, 0.0f);

    ball->Throw();
    RunSteps(3);
    ASSERT_TRUE(ball->IsGrounded());
    before = ball->Distance();
    // Taken right before the single step, so that the difference below is the turn of that one
    // step.
    qb::Quaternion spin = ball->modelTransform->transform().LocalRotation();
    RunSteps(1);
    EXPECT_NEAR(ball->Distance() - before, 0.02f * speed, 1e-5f) << "on the ground: the speed alone";
    EXPECT_EQ(ball->CurrentVelocity().y, 0.0f);
    // The inverse of the old rotation times the new one leaves just the rotation added in between;
    // its angle comes in radians.
    float turned = glm::degrees(glm::angle(glm::inverse(spin) * ball->modelTransform->transform().LocalRotation()));
    // 0.02 times 50 is 1, so the model turns by speed / divisor degrees in a step: the larger the
    // ball, the slower it spins.
    EXPECT_NEAR(turned, 0.02f * speed * 50 / Ball::GrowthDivisor(ball->CurrentSize()), 1e-2f);
    ball->Destroy();
}

TEST_F(BallTest, TheHitPushGrowsWithDistanceUpToSixTimesTheSpeed) {
    struct Row {
        float distance, strength;
    } rows[] = {{0, 0}, {10, 20}, {30, 60}, {45, 60}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.distance);
        // The direction (3, 1, 4) is 5 long horizontally and sqrt(26) in full. The x and z parts
        // are scaled by the full length, hence the sqrt(26 / 25) below, and y is then set to the
        // horizontal length. Strength is 2 per unit of distance, with the distance capped at 6 * 5
        // = 30, so 45 gives 60 just as 30 does. For distance 10 the force is about (11.8, 19.6,
        // 15.7).
        Vector3 f = Ball::HitForce({0, 0, 0}, {3, 1, 4}, 2, r.distance, 5);
        EXPECT_FLOAT_EQ(f.x, 0.6f * r.strength / std::sqrt(26.0f / 25.0f));
        EXPECT_FLOAT_EQ(f.z, 0.8f * r.strength / std::sqrt(26.0f / 25.0f));
        EXPECT_FLOAT_EQ(f.y, std::sqrt(f.x * f.x + f.z * f.z)) << "as much upward as horizontally";
    }
    // With both points the same there is nothing to normalise; the result has to be a plain zero
    // and not NaN, which would spoil the body it is applied to.
    EXPECT_EQ(Ball::HitForce({1, 1, 1}, {1, 1, 1}, 2, 10, 5), Vector3(0)) << "no direction, no push";
}

TEST_F(BallTest, TheDelayedStartIsCancelledWhenTheCharacterStopsIsKnockedUpThrowsOrLeaves) {
    enum class Cause { Stop, KnockUp, Throw, Unload };
    for (Cause cause : {Cause::Stop, Cause::KnockUp, Cause::Throw, Cause::Unload}) {
        SCOPED_TRACE(static_cast<int>(cause));
        TestCharacter& c = Spawn("C", {0, 0, -4});
        world.StepFrames(3);
        Drive(c, {1, 0});
        c.CreateBall(0.5f, 0.5f);
        // The status is set as soon as the start is requested, before a ball exists. Whatever
        // cancels the wait must therefore clear it too, as checked below.
        EXPECT_TRUE(c.IsStatus(CharacterStatus::RollingBall));
        c.CreateBall(0.5f, 0.5f);  // a second request while one is pending does nothing
        // Half of the half-second wait, so the cause strikes while the start is still pending.
        world.StepSeconds(0.25f);
        switch (cause) {
            case Cause::Stop: c.EnableMovement(false); break;
            case Cause::KnockUp:
                // An impulse is divided by the mass, so multiplying by it here gives an upward
                // speed change of 4 whatever the character weighs.
                c.ThrowUp(Vector3(0, 4, 0) * c.MoveController()->Rigidbody()->Mass(), qb::ForceMode::Impulse, nullptr,
                          BaseCharacter::ThrowCase::BallHit);
                break;
            case Cause::Throw: c.ThrowBall(); break;
            case Cause::Unload: c.Unload(true); break;
        }
        // This makes 0.75 s since the request, past the moment the ball would have started; a wait
        // that had survived would show by now.
        world.StepSeconds(0.5f);
        EXPECT_EQ(c.RollingBall(), nullptr);
        EXPECT_FALSE(c.IsStatus(CharacterStatus::RollingBall));
        EXPECT_FALSE(ObjectPool::GetPool(Ball::TemplateName)->IsPoolUsed()) << "no ball was lent";
        // The next cause spawns a new character on the same spot, so this one has to go first.
        qb::Destroy(c.gameObject());
        world.Step();
    }
}

TEST_F(BallTest, ACarriedBallRollsAndGrowsAtItsAnchorThenRunsStraightOnOnceThrown) {
    // Near enough to the edge that the thrown ball is still small when it runs over it (a big one would
    // graze the floor's side on the way down).
    TestCharacter& c = Spawn("C", {0, 0, -1.5f});
    world.StepFrames(3);
    Drive(c, {0, 1});
    c.CreateBall();
    world.StepSeconds(0.45f);
    EXPECT_EQ(c.RollingBall(), nullptr) << "the start waits half a second";
    ASSERT_TRUE(StepUntil([&] { return c.RollingBall() != nullptr; }, 10));
    Ball& ball = *c.RollingBall();
    EXPECT_EQ(ball.Owner(), &c);
    EXPECT_TRUE(ball.IsRolling());
    EXPECT_FALSE(ball.IsThrowing());
    EXPECT_FLOAT_EQ(ball.CurrentSize(), 0.5f);
    EXPECT_EQ(ball.gameObject().Tag(), GameLayers::BallTag);

    qb::Quaternion spinBefore = ball.modelTransform->transform().LocalRotation();
    RunSteps(25);
    EXPECT_LT(glm::distance(ball.transform().Position(), c.ballHolder->transform().Position()), 0.05f)
        << "pinned to the anchor";
    // The rate starts at about 0.570 and falls as the ball grows. The upper bound takes 25 steps
    // at just above the starting rate (0.7855); the lower one allows for one step fewer at 0.5 per
    // second (0.74).
    EXPECT_GT(ball.CurrentSize(), 0.5f + 24 * 0.02f * 0.5f);
    EXPECT_LT(ball.CurrentSize(), 0.5f + 25 * 0.02f * 0.571f);
    EXPECT_NE(ball.modelTransform->transform().LocalRotation(), spinBefore) << "the model spins";
    EXPECT_GT(ball.Distance(), 0.0f);

    c.ThrowBall();
    // The owner is halted so that it does not run on behind its ball and over the edge.
    c.EnableMovement(false);
    c.MoveController()->Rigidbody()->SetVelocity(Vector3(0));
    EXPECT_TRUE(ball.IsThrowing());
    EXPECT_EQ(c.RollingBall(), nullptr);
    EXPECT_FALSE(c.IsStatus(CharacterStatus::RollingBall));
    // Off the character's hierarchy, the thrown ball no longer follows its owner's movement.
    EXPECT_EQ(ball.transform().Parent(), &MapManager::I()->GetContainer());

    world.Step();
    float startZ = ball.transform().Position().z;
    // Read before the step, because the growth of a step is computed from the size at its
    // beginning.
    float size = ball.CurrentSize();
    RunSteps(1);
    EXPECT_EQ(Bits(ball.CurrentSize()), Bits(size + 0.02f * Ball::GrowthRate(1, 1, size, true)))
        << "a thrown ball grows 2.5 times faster";
    RunSteps(19);
    // The single step above and these 19 make the 20 steps since startZ was read.
    EXPECT_NEAR(ball.transform().Position().z - startZ, 20 * 0.02f * ball.speed, 0.15f) << "straight on at its speed";
    EXPECT_NEAR(ball.transform().Position().x, 0, 0.05f);
    EXPECT_NEAR(ball.transform().Position().y, 0, 0.05f) << "rolling on the floor";
    EXPECT_TRUE(ball.IsGrounded());

    // Over the edge: it sinks at gravity's speed and ends in the water with a splash of its size.
    ASSERT_TRUE(StepUntil([&] { return !ball.IsGrounded(); }, 240));
    // One more step, since the falling speed is read after a step that began off the ground.
    RunSteps(1);
    EXPECT_FLOAT_EQ(ball.CurrentVelocity().y, qb::Physics::Gravity().y);
    ASSERT_TRUE(StepUntil([&] { return !ball.IsRolling(); }, 240));
    EXPECT_FALSE(ball.gameObject().ActiveSelf()) << "back in the pool";
    ASSERT_EQ(calls.splashes.size(), 1u);
    // The pooled object is inactive but still exists, so its last scale can be compared with the
    // splash.
    EXPECT_FLOAT_EQ(calls.splashes[0].second, ball.transform().LocalScale().x);
    EXPECT_TRUE(calls.ballHits.empty());
}

TEST_F(BallTest, ACarriedBallKnocksAnotherCharacterUpAndAwayAndEnds) {
    TestCharacter& target = Spawn("Target", {0, 0, 2.5f});
    TestCharacter& roller = Roller({0, 0, -4});
    // Its push is the distance the ball has rolled, which grows while its owner stands: two seconds of it.
    roller.EnableMovement(false);
    // Disabling movement is paired with clearing the velocity, so no leftover speed carries the
    // roller into the target during the wait.
    roller.MoveController()->Rigidbody()->SetVelocity(Vector3(0));
    world.StepSeconds(2.0f);
    // The hit must come from the run that follows; one during the wait would have a shorter
    // distance behind it.
    ASSERT_TRUE(target.hits.empty());
    Drive(roller, {0, 1});
    ASSERT_TRUE(StepUntil([&] { return !target.hits.empty(); }, 120));
    roller.EnableMovement(false);

    const TestCharacter::Hit& hit = target.hits.front();
    EXPECT_EQ(hit.killer.Get(), &roller);
    EXPECT_EQ(hit.throwCase, BaseCharacter::ThrowCase::BallHit);
    EXPECT_EQ(hit.mode, qb::ForceMode::Impulse);
    EXPECT_TRUE(hit.taken);
    EXPECT_GT(hit.force.z, 0);
    EXPECT_FLOAT_EQ(hit.force.y, std::sqrt(hit.force.x * hit.force.x + hit.force.z * hit.force.z));
    EXPECT_EQ(roller.RollingBall(), nullptr) << "the ball ended";
    EXPECT_FALSE(roller.IsStatus(CharacterStatus::RollingBall));
    EXPECT_EQ(calls.ballHits.size(), 1u);
    EXPECT_EQ(calls.EmotionsOf(roller, EmotionCase::Positive), 1);
    EXPECT_TRUE(calls.blowStates.empty()) << "only the player's hits reach the HUD";
    EXPECT_TRUE(target.IsStatus(CharacterStatus::ThrowingUp));
    EXPECT_FALSE(target.IsStatus(CharacterStatus::Moving));

    float startZ = target.transform().Position().z;
    RunSteps(8);
    EXPECT_GT(target.transform().Position().y, 0.2f) << "up";
    EXPECT_GT(target.transform().Position().z, startZ + 0.2f) << "and away";
}

// The blow is still recorded on the target, but as not taken. The ball is used up all the same,
// and its owner shows Angry where a hit that lands shows Positive.
TEST_F(BallTest, AShieldedTargetStillEndsTheBallAndAngersItsOwner) {
    TestCharacter& target = Spawn("Target", {0, 0, 2.5f});
    target.SetStatus(CharacterStatus::Shield);
    TestCharacter& roller = Roller({0, 0, -4});
    ASSERT_TRUE(StepUntil([&] { return !target.hits.empty(); }, 120));
    EXPECT_FALSE(target.hits.front().taken);
    EXPECT_EQ(roller.RollingBall(), nullptr);
    EXPECT_EQ(calls.EmotionsOf(roller, EmotionCase::Angry), 1);
    EXPECT_FALSE(target.IsStatus(CharacterStatus::ThrowingUp));
}

TEST_F(BallTest, TwoEqualishBallsBothEndAndOneTwelveTenthsLargerSurvives) {
    // The limit is a ratio of 1.2 and includes 1.2 itself: 1.19 against 1.0 ends both balls, 1.2
    // against 1.0 spares the larger. The 1.3 row puts the larger ball on the left, so the outcome
    // cannot depend on the side.
    struct Row {
        float left, right;
        bool leftSurvives, rightSurvives;
    } rows[] = {
        {1.0f, 1.19f, false, false}, {1.0f, 1.2f, false, true}, {1.3f, 1.0f, true, false}, {1, 1, false, false}};
    TestCharacter& ownerL = Spawn("OwnerL", {-5, 0, 5});
    TestCharacter& ownerR = Spawn("OwnerR", {5, 0, 5});
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.left << " meets " << r.right);
        Ball* left = PooledBall();
        Ball* right = PooledBall();
        ASSERT_TRUE(left && right && left != right);
        // Growth would change the ratio before they meet: the smaller ball grows faster, so a 1.2
        // pair would drop below the limit.
        for (Ball* b : {left, right}) b->baseGrowthRate = 0;  // keep the sizes as given
        left->DoInitialize(ownerL, Anchor({-2, 0, 0}, {1, 0, 0}), r.left);
        right->DoInitialize(ownerR, Anchor({2, 0, 0}, {-1, 0, 0}), r.right);
        world.Step();
        left->Throw();
        right->Throw();
        int hitsBefore = static_cast<int>(calls.ballHits.size());
        StepUntil([&] { return !left->IsRolling() || !right->IsRolling(); }, 120);
        world.StepFrames(3);
        EXPECT_EQ(left->IsRolling(), r.leftSurvives);
        EXPECT_EQ(right->IsRolling(), r.rightSurvives);
        // One hit is reported per ball that ends: 2 for an equal pair, 2 - 0 - 1 = 1 when the
        // right one survives.
        EXPECT_EQ(static_cast<int>(calls.ballHits.size()) - hitsBefore, 2 - r.leftSurvives - r.rightSurvives);
        // A survivor would otherwise roll on into the next row's meeting.
        for (Ball* b : {left, right})
            if (b->IsRolling()) b->Destroy();
        world.Step();
    }
}

TEST_F(BallTest, AWallEndsAThrownBallButTheFloorAndItsOwnerDoNot) {
    qb::GameObject& wall = qb::GameObject::Create("Wall");
    wall.SetLayer(GameLayers::Battlefield);
    wall.transform().SetPosition({0, 1, 4});
    // Half a unit thick around z = 4, so the near face is at 3.75, where the hit is expected
    // below.
    wall.AddComponent<qb::BoxCollider>(qb::BoxColliderDef{.size = {4, 2, 0.5f}});
    // Placed between the ball's start at z = -2 and the wall, so the ball has to pass through it.
    TestCharacter& owner = Spawn("Owner", {0, 0, 1.5f});
    owner.EnableMovement(false);
    Ball* ball = PooledBall();
    ball->DoInitialize(owner, Anchor({0, 0, -2}, {0, 0, 1}), 0.5f);
    world.Step();
    ball->Throw();
    // The ball runs through its owner standing in its way, then meets the wall.
    ASSERT_TRUE(StepUntil([&] { return !ball->IsRolling(); }, 240));
    EXPECT_GT(ball->transform().Position().z, 2) << "past its owner";
    ASSERT_EQ(calls.ballHits.size(), 1u);
    EXPECT_NEAR(calls.ballHits[0].z, 3.75f, 0.3f);
    EXPECT_TRUE(owner.hits.empty());
}

TEST_F(BallTest, AnInvisibleOwnersBallIsTransparentWhileCarriedAndNormalOnceThrown) {
    TestCharacter& owner = Spawn("Ghost", {0, 0, 0});
    owner.SetStatus(CharacterStatus::Invisible);
    qb::MaterialPropertyBlock look;
    look.SetColor("_Color", {1, 1, 1, 0.3f});
    // The ball is expected to take over this very block from its owner's avatar, so the look is
    // set before DoInitialize.
    owner.Avatar()->SetPropertyBlock(look, {});
    Ball* ball = PooledBall();
    ball->DoInitialize(owner, owner.ballHolder->transform(), 0.5f);
    qb::Renderer& r = *ball->Renderer();
    ASSERT_NE(r.sharedMaterial(), nullptr);
    EXPECT_EQ(r.sharedMaterial()->GetRenderMode(), qb::RenderMode::Transparent);
    EXPECT_FALSE(r.CastShadows());
    qb::MaterialPropertyBlock block;
    r.GetPropertyBlock(block);
    EXPECT_EQ(block, look);

    ball->Throw();
    // Throwing undoes all three changes: the material is opaque, the shadow is back and the
    // owner's block is gone, though the owner itself is still invisible.
    EXPECT_EQ(r.sharedMaterial()->GetRenderMode(), qb::RenderMode::Opaque);
    EXPECT_TRUE(r.CastShadows());
    EXPECT_FALSE(r.HasPropertyBlock());
    ball->Destroy();
}

}  // namespace
}  // namespace quorble::test

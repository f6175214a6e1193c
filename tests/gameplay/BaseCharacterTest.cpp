// Scenario tests of the fighter: set-up, bumps, knock-ups, death, kill credit, growth and revive.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "CharacterTestWorld.h"
#include "platform/scene/Templates.h"
#include "platform/time/Time.h"

namespace quorble::test {
namespace {

using qb::Vector3;

// Dereferences both pointers unchecked, so the character must already have its move controller and
// rigid body.
qb::Rigidbody& Body(BaseCharacter& c) { return *c.MoveController()->Rigidbody(); }

class BaseCharacterTest : public CharacterTest {
protected:
    // Knocks `victim` off the floor's +x edge into the water, with `knocker` as the one who did it.
    void KnockIntoWater(TestCharacter& victim, BaseCharacter* knocker) {
        // An impulse divided by the mass is the change in velocity, so multiplying by the victim's
        // mass launches each victim at the same (12, 6, 0): mass 5 gets an impulse of (60, 30, 0).
        // The result of ThrowUp is not returned, so a refused throw shows only when the wait for
        // death runs out.
        victim.ThrowUp(Vector3(12, 6, 0) * Body(victim).Mass(), qb::ForceMode::Impulse, knocker,
                       BaseCharacter::ThrowCase::BallHit);
    }
};

TEST_F(BaseCharacterTest, SetUpScalesFacesAndStartsGroundedWithTheSkinBonusAdded) {
    // Frosty's bonus is speed 5, mass 5: speed is multiplied by 1 + 5/100, mass gains 1 + 5/100 (an addition).
    TestCharacter& c = Spawn("C", {0, 0, 0}, Stats(5, 2, 1.5f), false);
    // The skin id has to be set before DoInitialize, because the set-up is what builds the skin
    // model and adds its bonus.
    c.skinId = 9;
    CharacterConfig config;
    config.characterStats = Stats(5, 2, 1.5f);
    RunToEnd(c.DoInitialize(eTeam::Npc, config));

    EXPECT_TRUE(c.IsInitialized());
    EXPECT_FALSE(c.IsReady());  // until the countdown ends
    EXPECT_EQ(c.transform().LocalScale(), Vector3(1.5f));
    EXPECT_NEAR(c.transform().LocalEulerAngles().y, 180, 0.01f);
    EXPECT_EQ(c.GetStatSystem()->characterStatus, CharacterStatus::Grounding);
    // The same bonus of 5 gives a mass of 2 + 1.05 = 3.05 but a speed of 5 × 1.05 = 5.25. Treating
    // the mass like the speed would give 2.1.
    EXPECT_FLOAT_EQ(Body(c).Mass(), 2 + 1.05f);
    EXPECT_FLOAT_EQ(c.MoveController()->CurrentSpeed(), 5 * 1.05f);
    ASSERT_NE(c.Avatar(), nullptr);
    EXPECT_EQ(c.Avatar()->gameObject().Name(), "Skin_Frosty");
    // The blackboard has to hold the animator of the avatar that this set-up created.
    EXPECT_EQ(c.BlackBoard()->GetObject<qb::Animator>("Animator"), c.Avatar()->Animator());

    c.Ready();
    EXPECT_TRUE(c.IsReady());
}

TEST_F(BaseCharacterTest, ANewSetUpReplacesTheSkinModelAndForgetsTheLastKnocker) {
    TestCharacter& a = Spawn("A", {-3, 0, 0});
    TestCharacter& b = Spawn("B", {3, 0, 0});
    // A throw with no force still records the knocker, which gives b a killer to forget without
    // moving it.
    b.ThrowUp(Vector3(0), qb::ForceMode::Force, &a, BaseCharacter::ThrowCase::Punch);
    ASSERT_EQ(b.Killer(), &a);

    b.skinId = 7;
    CharacterConfig config;
    config.characterStats = Stats();
    RunToEnd(b.DoInitialize(eTeam::Npc, config));
    world.Step();  // the old model goes at the end of the frame

    EXPECT_EQ(b.Killer(), nullptr);
    qb::Transform& holder = b.modelHolder->transform();
    // The count proves that the old model is gone as well as the new one added, and it guards
    // GetChild(0) below.
    ASSERT_EQ(holder.ChildCount(), 1u);
    EXPECT_EQ(holder.GetChild(0).gameObject().Name(), "Skin_Cocoa");
}

// One row of the bump test. Each row after the first changes a single value of the base row, so a
// difference in distance can only come from that value.
struct BumpCase {
    const char* name;
    float pusherMass, pusherSpeed, pusherScale, pushedMass;
};

// Checks a bump in two stages: first the force recorded at the moment of contact against the
// formula, then how far that force carries the pushed character.
TEST_F(BaseCharacterTest, ABumpPushesByTheMoversMassSpeedAndSize) {
    const BumpCase cases[] = {
        {"base", 1, 5, 1, 1},           {"heavier pusher", 3, 5, 1, 1},
        {"faster pusher", 1, 7, 1, 1},  {"bigger pusher", 1, 5, 1.4f, 1},
        {"heavier pushed", 1, 5, 1, 4},
    };
    // Filled in the order of the cases, so index 0 is the base row and 1 to 4 are the rows
    // compared with it at the end. Reordering the cases breaks those comparisons.
    std::vector<float> travelled;
    for (const BumpCase& bc : cases) {
        SCOPED_TRACE(bc.name);
        // Both stand on the line z = 3, so driving a along +x leads it straight into b.
        TestCharacter& a = Spawn("A", {-2, 0, 3}, Stats(bc.pusherSpeed, bc.pusherMass, bc.pusherScale));
        TestCharacter& b = Spawn("B", {1.5f, 0, 3}, Stats(5, bc.pushedMass, 1));
        Drive(a, {1, 0});
        ASSERT_TRUE(StepUntil([&] { return !b.hits.empty(); }, 120));
        // The mover's own speed is what counts: stop it at once so only the push moves the other.
        a.EnableMovement(false);
        Body(a).SetVelocity(Vector3(0));
        // Measured after the contact, so the distance covers only what the push caused.
        float start = b.transform().Position().x;

        const TestCharacter::Hit& hit = b.hits.front();
        EXPECT_EQ(hit.killer.Get(), &a);
        EXPECT_EQ(hit.throwCase, BaseCharacter::ThrowCase::Punch);
        EXPECT_EQ(hit.mode, qb::ForceMode::Force);
        EXPECT_TRUE(hit.taken);
        float moverMass = bc.pusherMass + 1;  // the skin's zero bonus still adds 1
        // Kinetic energy, half the mass times the speed squared. The base row has mass 2 and speed
        // 5, giving 25 and f = 245, so the upward force is about 0.25 × 245 = 61. A pusher of mass
        // 3 counts as 4 and doubles this to 50; a speed of 7 gives 49.
        float movementForce = 0.5f * bc.pusherSpeed * bc.pusherSpeed * moverMass;
        float f = movementForce * 9.8f;
        Vector3 expected = BaseCharacter::BumpForce(bc.pusherScale, hit.offsetFromKiller, movementForce);
        EXPECT_NEAR(hit.force.x, expected.x, 0.03f * std::abs(expected.x));
        EXPECT_NEAR(hit.force.y, expected.y, 0.03f * std::abs(expected.y));
        EXPECT_NEAR(hit.force.y / f, 0.25f, 0.03f);             // level ground: the upward share is h + 0.25 with h ~ 0
        EXPECT_FALSE(b.IsStatus(CharacterStatus::ThrowingUp));  // a punch leaves it able to move

        world.StepFrames(60);
        travelled.push_back(b.transform().Position().x - start);
        EXPECT_GT(travelled.back(), 0.05f) << "the pushed character moved away";
        // Both must be gone before the next case spawns its own pair on the same line, and the
        // step is needed because destruction takes effect at the end of the frame.
        qb::Destroy(a.gameObject());
        qb::Destroy(b.gameObject());
        world.Step();
    }
    EXPECT_GT(travelled[1], travelled[0]) << "a heavier pusher pushes farther";
    EXPECT_GT(travelled[2], travelled[0]) << "a faster pusher pushes farther";
    EXPECT_GT(travelled[3], travelled[0]) << "a bigger pusher pushes farther";
    EXPECT_LT(travelled[4], travelled[0]) << "a heavier character is pushed less far";
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error), 0);
}

// The share depends on h, the scale times the height difference: h + 0.25 up to and including h =
// 2, and a flat 0.5 above it. Scale 2 with dy 1 is exactly 2 and gives 2.25, while dy 1.005 is
// 2.01 and drops to 0.5. A negative h can turn the push downwards: -0.5 gives -0.25.
TEST_F(BaseCharacterTest, TheBumpsUpwardShareChangesAtTheHeightThreshold) {
    struct Row {
        float scale, dy, share;
    } rows[] = {
        {1, 0, 0.25f}, {1, 1, 1.25f},     {1, 2, 2.25f},      {1, 2.01f, 0.5f},
        {2, 1, 2.25f}, {2, 1.005f, 0.5f}, {1, -0.5f, -0.25f}, {1, 10, 0.5f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "scale " << r.scale << " dy " << r.dy);
        EXPECT_FLOAT_EQ(BaseCharacter::BumpUpwardShare(r.scale * r.dy), r.share);
        // With a movement force of 2, f is 19.6. The scale multiplies x and z directly but reaches
        // y only through the share: at scale 2 and dy 1 the force is (19.6, 44.1, -39.2).
        Vector3 force = BaseCharacter::BumpForce(r.scale, {0.5f, r.dy, -1}, 2);
        float f = 2 * 9.8f;
        EXPECT_FLOAT_EQ(force.x, r.scale * 0.5f * f);
        EXPECT_FLOAT_EQ(force.y, r.share * f);
        EXPECT_FLOAT_EQ(force.z, r.scale * -1 * f);
    }
}

// A refused knock-up must leave no trace: it returns false, moves nothing, records no knocker and
// sets no status.
TEST_F(BaseCharacterTest, AShieldOrTheReviveProtectionRefusesAKnockUp) {
    TestCharacter& a = Spawn("A", {-3, 0, 0});
    TestCharacter& b = Spawn("B", {3, 0, 0});
    world.StepFrames(10);
    for (CharacterStatus guard : {CharacterStatus::Shield, CharacterStatus::Revive}) {
        b.SetStatus(guard);
        Vector3 before = b.transform().Position();
        EXPECT_FALSE(b.ThrowUp({0, 50, 0}, qb::ForceMode::Impulse, &a, BaseCharacter::ThrowCase::BallHit));
        RunSteps(5);
        EXPECT_NEAR(glm::distance(b.transform().Position(), before), 0, 0.01f);
        EXPECT_EQ(b.Killer(), nullptr);
        EXPECT_FALSE(b.IsStatus(CharacterStatus::ThrowingUp));
        // The same character serves both rounds, so the first guard is taken off again; otherwise
        // it could be the one refusing the second throw.
        b.RemoveStatus(guard);
    }
}

TEST_F(BaseCharacterTest, AKnockUpLiftsTheCharacterAndEndsOnTheFirstFrameItFalls) {
    TestCharacter& a = Spawn("A", {-3, 0, 0});
    TestCharacter& b = Spawn("B", {0, 0, 0});
    world.StepFrames(10);
    // Moving and rolling a ball are started first so that the checks below show the knock-up
    // ending them.
    Drive(b, {0, 1});
    b.CreateBall();
    // Scaled by the mass, so the take-off speed is 6 whatever b weighs.
    ASSERT_TRUE(
        b.ThrowUp(Vector3(0, 6, 0) * Body(b).Mass(), qb::ForceMode::Impulse, &a, BaseCharacter::ThrowCase::BallHit));
    EXPECT_TRUE(b.IsStatus(CharacterStatus::ThrowingUp));
    EXPECT_FALSE(b.IsStatus(CharacterStatus::Moving));
    EXPECT_FALSE(b.IsStatus(CharacterStatus::RollingBall));
    EXPECT_TRUE(b.IsBlowEffectShown());
    EXPECT_EQ(b.Killer(), &a);

    float lastY = b.transform().Position().y;
    bool sawRise = false;
    // Compares the height with that of the frame before. As long as the status holds, the height
    // may not drop; in the first frame without it, the height must have dropped while b is still
    // well above the floor.
    while (b.IsStatus(CharacterStatus::ThrowingUp)) {
        world.Step();
        float y = b.transform().Position().y;
        if (b.IsStatus(CharacterStatus::ThrowingUp)) {
            EXPECT_GE(y, lastY) << "still knocked up while rising";
            EXPECT_FALSE(b.IsStatus(CharacterStatus::Grounding));
            sawRise = sawRise || y > 0.3f;
        } else {
            EXPECT_LT(y, lastY) << "the knock-up ends when the height falls";
            EXPECT_GT(y, 0.5f) << "...not on landing";
            EXPECT_TRUE(b.MoveController()->Flying());
        }
        lastY = y;
        // Bounds the loop by the game clock, so a knock-up that never ended would fail the test
        // instead of hanging it.
        ASSERT_LT(qb::Time::TimeSinceStart(), 10.0f);
    }
    EXPECT_TRUE(sawRise);
    // Landing is a separate, later event: the knock-up is already over, but Flying lasts until the
    // character is grounded, and the one landing emotion has been shown by then.
    EXPECT_TRUE(StepUntil([&] { return b.IsStatus(CharacterStatus::Grounding); }, 120));
    EXPECT_FALSE(b.MoveController()->Flying());
    EXPECT_EQ(calls.EmotionsOf(b, EmotionCase::Nagative), 1) << "the landing emotion";
}

// Without a force the character never rises and so never has a falling frame to end the knock-up.
// The status must still clear, or the character could neither move nor roll a ball again.
TEST_F(BaseCharacterTest, AZeroForceKnockUpNeverLeavesTheCharacterStuck) {
    // A ball thrown before it rolled hits with nothing; a mine right underfoot may blast with nothing.
    for (auto throwCase : {BaseCharacter::ThrowCase::BallHit, BaseCharacter::ThrowCase::Explosion}) {
        SCOPED_TRACE(static_cast<int>(throwCase));
        TestCharacter& a = Spawn("A", {-3, 0, 0});
        TestCharacter& b = Spawn("B", {1, 0, 0});
        world.StepFrames(5);
        // Movement is switched on first so that the loss of the Moving status after the throw
        // means something.
        b.EnableMovement(true);
        ASSERT_TRUE(b.ThrowUp(Vector3(0), qb::ForceMode::Impulse, &a, throwCase));
        ASSERT_TRUE(b.IsStatus(CharacterStatus::ThrowingUp));
        EXPECT_FALSE(b.IsStatus(CharacterStatus::Moving));

        EXPECT_TRUE(StepUntil([&] { return !b.IsStatus(CharacterStatus::ThrowingUp); }, 10));
        EXPECT_TRUE(StepUntil([&] { return b.IsStatus(CharacterStatus::Grounding); }, 10));
        // What the graphs wait for before they give movement back: landed and no longer knocked up.
        b.EnableMovement(true);
        b.CreateBall(0.5f, 0.1f);
        EXPECT_TRUE(b.IsStatus(CharacterStatus::RollingBall)) << "it can start a ball again";
        qb::Destroy(a.gameObject());
        qb::Destroy(b.gameObject());
        world.Step();
    }
}

// One row of the kill credit test. The knocker's death and revival are applied in that order, so a
// revived knocker has to be marked dead as well.
struct CreditCase {
    const char* name;
    bool hasKnocker;
    bool knockerDead;
    bool knockerRevived;
    bool credited;
};

TEST_F(BaseCharacterTest, DeathInTheWaterCreditsTheLastKnockerUnlessItIsDeadItself) {
    const CreditCase cases[] = {
        {"knocker alive", true, false, false, true},
        {"knocker dead", true, true, false, false},
        {"knocker revived", true, true, true, true},
        {"no knocker", false, false, false, false},
    };
    for (const CreditCase& cc : cases) {
        SCOPED_TRACE(cc.name);
        // The record is emptied for each case, because the checks below expect exactly one removal
        // and one splash.
        calls.ClearRecord();
        TestCharacter& a = Spawn("A", {-4, 0, -3}, Stats(5, 9));  // effective mass 10
        TestCharacter& b = Spawn("B", {5, 0, 0}, Stats(5, 4));    // effective mass 5
        world.StepFrames(5);
        KnockIntoWater(b, cc.hasKnocker ? &a : nullptr);
        // These changes are made while b is still on its way to the water, so the credit has to
        // depend on the knocker's state when b dies and not on its state at the throw.
        if (cc.knockerDead) a.SetStatus(CharacterStatus::Dead);
        if (cc.knockerRevived) a.Revive();
        ASSERT_TRUE(StepUntil([&] { return b.IsStatus(CharacterStatus::Dead); }, 300));

        // A dead character is out of play: its body is kinematic, it may not move and it is no
        // longer ready.
        EXPECT_TRUE(Body(b).IsKinematic());
        EXPECT_FALSE(b.IsStatus(CharacterStatus::Moving));
        EXPECT_FALSE(b.IsReady());
        ASSERT_EQ(calls.removed.size(), 1u);
        EXPECT_EQ(calls.removed[0].Get(), &b);
        ASSERT_EQ(calls.splashes.size(), 1u);
        EXPECT_FLOAT_EQ(calls.splashes[0].second, b.transform().LocalScale().x);
        if (cc.credited) {
            EXPECT_EQ(a.GetStatSystem()->GetKill(), 1);
            EXPECT_FLOAT_EQ(Body(a).Mass(), 11.0f);  // 0.2 × 5 more
            EXPECT_FLOAT_EQ(a.GetStatSystem()->GetMass(), 11.0f);
            // The mass goes from 10 to 11, and the model grows by the cube root of that ratio,
            // about 1.032, because mass goes with volume.
            EXPECT_FLOAT_EQ(a.transform().LocalScale().x, std::pow(1.1f, 0.33333334f));
            EXPECT_EQ(calls.EmotionsOf(a, EmotionCase::Positive), 1);
        } else {
            EXPECT_EQ(a.GetStatSystem()->GetKill(), 0);
            EXPECT_FLOAT_EQ(a.GetStatSystem()->GetMass(), 10.0f);
        }
        qb::Destroy(a.gameObject());
        qb::Destroy(b.gameObject());
        world.Step();
    }
}

// MassUp adds to the mass and multiplies both the model and the stored scale size by the cube root
// of new mass over old. From 2 to 4 the factor is about 1.26.
TEST_F(BaseCharacterTest, GrowthTable) {
    struct Row {
        float mass, added, newMass, factor;
    } rows[] = {{10, 1, 11, std::pow(1.1f, 0.33333334f)}, {2, 2, 4, std::pow(2.0f, 0.33333334f)}, {4, 0, 4, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mass);
        // The skin's zero bonus adds 1 to the mass, so the row's mass less 1 is passed to start at
        // exactly the row's value.
        TestCharacter& c = Spawn("C", {0, 0, 0}, Stats(5, r.mass - 1, 1));
        int raised = 0;
        c.AddScaleUpListener([&] { ++raised; });
        // Read before the growth, because the stored scale size also carries the skin's 1 and
        // starts at 2 while the model starts at 1. The two share the growth factor, not the value.
        float baseScale = c.GetStatSystem()->GetScaleSize();
        c.MassUp(r.added);
        EXPECT_FLOAT_EQ(c.GetStatSystem()->GetMass(), r.newMass);
        EXPECT_FLOAT_EQ(Body(c).Mass(), r.newMass);
        EXPECT_FLOAT_EQ(c.transform().LocalScale().x, r.factor);
        EXPECT_FLOAT_EQ(c.transform().LocalScale().z, r.factor);
        EXPECT_FLOAT_EQ(c.GetStatSystem()->GetScaleSize(), r.factor * baseScale);
        // The listeners are told once per call, even when the added mass is 0 and nothing grows.
        EXPECT_EQ(raised, 1);
        qb::Destroy(c.gameObject());
        world.Step();
    }
    // ScaleUp: the base scale size grows by the amount, the model by the cube root, the mass in proportion.
    TestCharacter& c = Spawn("S", {0, 0, 0}, Stats(5, 1, 1));  // base scale 2 and mass 2 after the skin
    // The ratio comes from the scale size here: 2 + 2 = 4 doubles it, so the mass doubles from 2
    // to 4 and the model grows by the cube root of 2.
    c.ScaleUp(2);
    EXPECT_FLOAT_EQ(c.GetStatSystem()->GetScaleSize(), 4);
    EXPECT_FLOAT_EQ(c.transform().LocalScale().y, std::pow(2.0f, 0.33333334f));
    EXPECT_FLOAT_EQ(Body(c).Mass(), 4);
}

TEST_F(BaseCharacterTest, AGrowthCallsTheListenersItBeganWithAndAThrowingOneStopsIt) {
    TestCharacter& c = Spawn("C", {0, 0, 0}, Stats(5, 1, 1));
    std::vector<std::string> heard;
    // Declared ahead of the first listener, which captures it by reference and needs the id that
    // is only assigned further down. The id must be in place before the first growth.
    qb::ListenerId second = 0;
    bool added = false;
    c.AddScaleUpListener([&] {
        heard.push_back("first");
        c.RemoveScaleUpListener(second);                                      // still called by this growth
        if (!added) c.AddScaleUpListener([&] { heard.push_back("added"); });  // waits for the next
        // Keeps the first listener from adding another listener at each growth, which would put
        // extra "added" entries in the later lists.
        added = true;
    });
    second = c.AddScaleUpListener([&] { heard.push_back("second"); });
    c.MassUp(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
    c.MassUp(1);
    // In the second growth the removed listener is gone and the added one takes part. The first
    // listener removes the same id again, which must do no harm.
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "first", "added"}));

    // A throwing listener's error reaches the caller; the listeners after it are not called.
    c.AddScaleUpListener([] { throw std::runtime_error("tag broke"); });
    c.AddScaleUpListener([&] { heard.push_back("after"); });
    heard.clear();
    // ScaleUp calls the same listeners as MassUp. The two ahead of the throwing one have already
    // run, and "after" is never reached.
    EXPECT_THROW(c.ScaleUp(1), std::runtime_error);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "added"}));
}

// Protection is checked on both sides of its end: both throws are refused a little before 3 s, and
// after another 0.2 s one is accepted.
TEST_F(BaseCharacterTest, ReviveGivesThreeSecondsOfProtection) {
    TestCharacter& a = Spawn("A", {-4, 0, -3});
    TestCharacter& b = Spawn("B", {5, 0, 0});
    world.StepFrames(5);
    KnockIntoWater(b, &a);
    ASSERT_TRUE(StepUntil([&] { return b.IsStatus(CharacterStatus::Dead); }, 300));

    Body(b).SetPosition({0, 0, 2});  // the match manager's spawn point
    // The body is moved to the floor first; otherwise the character would come back to life where
    // it died, in the water.
    b.Revive();
    EXPECT_FALSE(b.IsStatus(CharacterStatus::Dead));
    EXPECT_TRUE(b.IsStatus(CharacterStatus::Revive));
    EXPECT_TRUE(b.IsStatus(CharacterStatus::Moving));
    EXPECT_FALSE(Body(b).IsKinematic());
    ASSERT_EQ(calls.revived.size(), 1u);
    EXPECT_TRUE(b.IsReady());

    world.StepSeconds(2.9f);
    EXPECT_FALSE(b.ThrowUp({0, 40, 0}, qb::ForceMode::Impulse, &a, BaseCharacter::ThrowCase::BallHit));
    EXPECT_FALSE(b.ThrowUp({400, 0, 0}, qb::ForceMode::Force, &a, BaseCharacter::ThrowCase::Punch));
    RunSteps(3);
    // The refused throws would have shown as height from the first and as a shift along x from the
    // second.
    EXPECT_NEAR(b.transform().Position().y, 0, 0.05f);
    EXPECT_NEAR(b.transform().Position().x, 0, 0.05f);

    world.StepSeconds(0.2f);
    EXPECT_FALSE(b.IsStatus(CharacterStatus::Revive));
    // No force is needed here, since only the accepted result matters.
    EXPECT_TRUE(b.ThrowUp({0, 0, 0}, qb::ForceMode::Impulse, &a, BaseCharacter::ThrowCase::Punch));
}

// The flag passed to Unload decides the outcome: false switches the character off and returns it
// to the pool, true leaves it active. Both stop being ready.
TEST_F(BaseCharacterTest, UnloadReturnsAnNpcToItsPoolAndLeavesThePlayerInTheScene) {
    ObjectPool* pool = ObjectPool::GetPool("TestNpc");
    qb::Templates::Register("TestNpc", [](qb::Scene&) -> qb::GameObject& {
        return CharacterTemplates::BuildCharacter<TestCharacter>("TestNpc");
    });
    // The pool builds its object from the template of the same name, so the template has to be
    // registered before this call.
    TestCharacter* npc = pool->GetObject<TestCharacter>();
    ASSERT_NE(npc, nullptr);
    CharacterConfig config;
    config.characterStats = Stats();
    RunToEnd(npc->DoInitialize(eTeam::Npc, config));
    npc->Ready();
    TestCharacter& player = Spawn("Player", {2, 0, 0});

    npc->Unload(false);
    player.Unload(true);
    EXPECT_FALSE(npc->gameObject().ActiveSelf());
    EXPECT_EQ(pool->IdleCount(), 1);
    EXPECT_TRUE(player.gameObject().ActiveSelf());
    EXPECT_FALSE(player.IsReady());
    EXPECT_FALSE(npc->IsStatus(CharacterStatus::Ready));
    // The registration is global and would otherwise outlive this test.
    qb::Templates::Unregister("TestNpc");
}

TEST_F(BaseCharacterTest, FinishingAStateWithoutAGraphLogsTheObjectAndStateNames) {
    // Announced before the call that logs it. The message names the game object first and the
    // requested state second.
    world.ExpectError("IState null: Lonely/Chase");
    TestCharacter& c = Spawn("Lonely", {0, 0, 0});
    c.FinishCurrentState("Chase");
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "IState null: Lonely/Chase"));
    world.log.Clear();
}

}  // namespace
}  // namespace quorble::test

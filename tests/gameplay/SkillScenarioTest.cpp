// The seven skills and the mines in action on fighters of the physics fixture, and the skill framework's
// effect and zone handling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "SkillTestWorld.h"
#include "core/ObjectPool.h"
#include "core/PooledAudioSource.h"
#include "gameplay/AccelerationSkill.h"
#include "gameplay/Ball.h"
#include "gameplay/FrozenHeartSkill.h"
#include "gameplay/GiantizeSkill.h"
#include "gameplay/HiddenSkill.h"
#include "gameplay/ISkillZone.h"
#include "gameplay/MagicChariotSkill.h"
#include "gameplay/Mine.h"
#include "gameplay/MineSkill.h"
#include "gameplay/SkillZone.h"
#include "gameplay/UnshakableSkill.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Renderer.h"

namespace quorble::test {
namespace {

using Case = BaseCharacter::ThrowCase;

// The defaults give a speed of 5 another 2.5 for 1 s, followed by a 2 s wait.
std::shared_ptr<AccelerationSkill> Burst(float percent = 50, float duration = 1, float cooldown = 2) {
    auto config = std::make_shared<AccelerationSkill>();
    config->speedUpPercent = percent;
    config->duration = duration;
    config->cooldown = cooldown;
    config->effect = "AccelerationEffect";
    return config;
}

std::shared_ptr<FrozenHeartSkill> Aura(float radius, float percent) {
    auto config = std::make_shared<FrozenHeartSkill>();
    config->radius = radius;
    config->slowdownPercent = percent;
    config->effect = "FrozenHeartEffect";
    return config;
}

// Null counts as not active, so the result of GetEffect can be passed straight in, whether or not
// the holder ever had the effect.
bool Active(PooledObject* object) { return object && object->gameObject().ActiveInHierarchy(); }

// --- Shield ---------------------------------------------------------------------------------------------------

TEST_F(SkillTest, ShieldAbsorbsExactlyOneKnockUpThenRechargesAfterItsCooldown) {
    // The recharge runs from the absorbed hit: 3 steps, 1 s and another 1.1 s come to just over
    // the 2 s cooldown. The second hit at about 1 s lands and must not start the wait afresh.
    auto shield = std::make_shared<UnshakableSkill>();
    shield->cooldown = 2;
    shield->effect = "UnshakableEffect";
    SkillFighter& a = Spawn("A", {0, 0, 0}, shield);
    SkillFighter& b = Spawn("B", {4, 0, 0}, nullptr);
    world.StepFrames(3);
    ASSERT_TRUE(a.IsStatus(CharacterStatus::Shield));
    EXPECT_TRUE(Active(a.Holder().GetEffect("UnshakableEffect")));

    EXPECT_FALSE(a.ThrowUp({0, 40, 0}, qb::ForceMode::Impulse, &b, Case::BallHit)) << "absorbed";
    EXPECT_FALSE(a.IsStatus(CharacterStatus::Shield));
    EXPECT_FALSE(a.IsStatus(CharacterStatus::ThrowingUp));
    EXPECT_EQ(a.Killer(), nullptr) << "an absorbed hit records no knocker";
    EXPECT_FALSE(Active(a.Holder().GetEffect("UnshakableEffect"))) << "the shield's effect is hidden";
    RunSteps(3);
    // Had it landed, an impulse of 40 on a mass of 2 would mean 20 m/s upwards, more than a metre
    // in three 0.02 s steps and far outside this tolerance.
    EXPECT_NEAR(a.transform().Position().y, 0, 0.05f) << "the absorbed hit moved it not at all";

    RunSeconds(1);
    EXPECT_TRUE(a.ThrowUp({0, 40, 0}, qb::ForceMode::Impulse, &b, Case::BallHit)) << "within the cooldown it lands";
    EXPECT_TRUE(a.IsStatus(CharacterStatus::ThrowingUp));
    EXPECT_EQ(a.Killer(), &b);

    RunSeconds(1.1f);
    EXPECT_TRUE(a.IsStatus(CharacterStatus::Shield)) << "back after 2 s";
    EXPECT_TRUE(a.Holder().attached);
    EXPECT_TRUE(Active(a.Holder().GetEffect("UnshakableEffect")));

    // The shield is up again by now, which the next check needs: with none up, it would pass
    // without detaching having done anything.
    a.Unload(true);  // kept in the scene to be looked at
    EXPECT_FALSE(a.IsStatus(CharacterStatus::Shield)) << "detaching takes the shield off";
}

// --- Speed burst ----------------------------------------------------------------------------------------------

TEST_F(SkillTest, SpeedBurstRunsForItsDurationAndComesBackAfterItsCooldown) {
    // The cooldown counts from the end of the burst: it runs from 0 to 1 s, and the next begins at
    // 3 s. The checks fall at 1.1, 2.6 and 3.2 s. Counted from the start of the burst, the second
    // one would begin at 2 s and the check at 2.6 s would see 7.5.
    SkillFighter& a = Spawn("A", {0, 0, 0}, Burst(50, 1, 2));
    EXPECT_FLOAT_EQ(a.MoverSpeed(), 7.5f) << "5 plus half of it, from the match's start";
    EXPECT_TRUE(a.IsStatus(CharacterStatus::SpeedModifying));
    EXPECT_TRUE(Active(a.Holder().GetEffect("AccelerationEffect")));

    RunSeconds(1.1f);
    EXPECT_FLOAT_EQ(a.MoverSpeed(), 5);
    EXPECT_FALSE(a.IsStatus(CharacterStatus::SpeedModifying));
    EXPECT_FALSE(Active(a.Holder().GetEffect("AccelerationEffect")));
    RunSeconds(1.5f);
    EXPECT_FLOAT_EQ(a.MoverSpeed(), 5) << "still cooling down";
    RunSeconds(0.6f);
    EXPECT_FLOAT_EQ(a.MoverSpeed(), 7.5f) << "the next burst";

    // Unloaded in the middle of the second burst, so there is a bonus to withdraw.
    a.Unload(true);  // kept in the scene to be looked at
    EXPECT_FLOAT_EQ(a.Stats().GetSpeed(), 5) << "detaching withdraws the burst";
    EXPECT_FALSE(a.IsStatus(CharacterStatus::SpeedModifying));
}

// The order is the point: the aura has to take hold before the burst begins. A is therefore
// spawned inside the radius but not ready, slowed during two steps, and only then made ready,
// which starts the burst.
TEST_F(SkillTest, SpeedBurstStartedWhileFrozenIsComputedFromTheSlowedSpeed) {
    SkillFighter& b = Spawn("B", {0, 0, 0}, Aura(3, 40));
    SkillFighter& a = Spawn("A", {1.8f, 0, 0}, Burst(50, 1, 2), /*ready=*/false);
    RunSteps(2);
    ASSERT_FLOAT_EQ(a.Stats().GetSpeed(), 3) << "slowed by 40%";
    a.Ready();
    // Bonus and slow-down are kept in separate sets of stats and combined into the speed: 5 - 2 +
    // 1.5 = 4.5. Half of the unslowed 5 would have given 5.5.
    EXPECT_FLOAT_EQ(a.Stats().positiveStats.speed, 1.5f) << "half of the slowed 3, not of 5";
    EXPECT_FLOAT_EQ(a.MoverSpeed(), 4.5f);
    EXPECT_FLOAT_EQ(b.MoverSpeed(), 5) << "the aura never slows its owner";
}

// --- Freezing aura --------------------------------------------------------------------------------------------

TEST_F(SkillTest, FrozenAuraSlowsOthersWhileTheyAreInside) {
    SkillFighter& b = Spawn("B", {0, 0, 0}, Aura(3, 30));
    SkillFighter& a = Spawn("A", {6, 0, 0}, nullptr);
    // The zone is a child of its owner at local position zero, so it follows the owner without
    // being moved itself.
    qb::Transform* zone = b.transform().Find(FrozenHeartSkill::kZoneName);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->LocalPosition(), qb::Vector3(0));
    ASSERT_TRUE(b.Holder().affectZone);
    EXPECT_TRUE(b.Holder().attached);
    PooledObject* effect = b.Holder().GetEffect("FrozenHeartEffect");
    ASSERT_TRUE(Active(effect));
    EXPECT_EQ(effect->transform().LocalScale(), qb::Vector3(3)) << "the effect is scaled to the radius";
    PooledAudioSource* sound = b.Holder().audio.Get();
    ASSERT_NE(sound, nullptr) << "frozen_heart plays on the owner";

    RunSteps(2);
    EXPECT_FLOAT_EQ(a.MoverSpeed(), 5);
    // The second round shows that leaving cleans up completely: an entry left behind by the first
    // would be taken for a character already slowed, and the new visit would not slow it.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Place(a, {2, 0, 0});
        // The zone learns of a placed character through the physics, so steps have to run before
        // the speed can change.
        RunSteps(2);
        EXPECT_FLOAT_EQ(a.MoverSpeed(), 3.5f);
        EXPECT_EQ(b.Holder().modifyingOtherStats.size(), 1u);
        // Reports an entry by hand for a character that is already inside. A second slow-down of
        // 1.5 would bring the speed to 2; instead the stored entry is found and nothing changes.
        std::static_pointer_cast<FrozenHeartSkill>(b.skillConfig)->OnEnter(b.Holder(), a);
        EXPECT_EQ(b.Holder().modifyingOtherStats.size(), 1u) << "never stored twice";
        EXPECT_FLOAT_EQ(a.MoverSpeed(), 3.5f) << "never slowed twice";
        Place(a, {6, 0, 0});
        RunSteps(2);
        EXPECT_FLOAT_EQ(a.MoverSpeed(), 5);
        EXPECT_FALSE(a.IsStatus(CharacterStatus::SpeedModifying));
        EXPECT_TRUE(b.Holder().modifyingOtherStats.empty());
    }
    EXPECT_FLOAT_EQ(b.MoverSpeed(), 5);

    // Brought inside a third time, so that detaching has a slow-down to lift.
    Place(a, {2, 0, 0});
    RunSteps(2);
    ASSERT_FLOAT_EQ(a.MoverSpeed(), 3.5f);
    b.Unload(true);  // kept in the scene to be looked at
    EXPECT_FLOAT_EQ(a.MoverSpeed(), 5) << "detaching lifts every slow-down";
    EXPECT_TRUE(b.Holder().modifyingOtherStats.empty());
    EXPECT_FALSE(b.Holder().attached);
    EXPECT_FALSE(b.Holder().audio) << "the looping sound is given back";
    // The character still stands within the former radius. A zone left working would slow it again
    // in these frames.
    world.StepFrames(2);
    EXPECT_FLOAT_EQ(a.MoverSpeed(), 5);
}

// The fighter ends up about 2.06 from both owners, inside both radii of 3. Reckoned from the plain
// speed of 5, the auras take 1 and 2.5; the stronger alone leaves 2.5, the sum would leave 1.5.
TEST_F(SkillTest, TwoAurasSlowByTheStrongerNotTheSum) {
    SkillFighter& b = Spawn("B", {-2, 0, 0}, Aura(3, 20));
    SkillFighter& c = Spawn("C", {2, 0, 0}, Aura(3, 50));
    // Spawned outside both radii and moved in afterwards, so both auras are in place when it
    // enters.
    SkillFighter& a = Spawn("A", {0, 0, 5}, nullptr);
    Place(a, {0, 0, 0.5f});
    RunSteps(2);
    const CharacterStats* fromB = b.Holder().FindOtherStats(a);
    const CharacterStats* fromC = c.Holder().FindOtherStats(a);
    ASSERT_TRUE(fromB && fromC);
    // The amounts are read back from the holders instead of being written down, so the test does
    // not depend on which aura the character entered first.
    float stronger = std::max(fromB->speed, fromC->speed);
    EXPECT_FLOAT_EQ(a.Stats().negativeStats.speed, stronger);
    EXPECT_LT(a.Stats().negativeStats.speed, fromB->speed + fromC->speed);
    EXPECT_FLOAT_EQ(a.MoverSpeed(), 5 - stronger);
}

// --- Growth ---------------------------------------------------------------------------------------------------

TEST_F(SkillTest, GrowthAddsMassEveryPhysicsStep) {
    auto grow = std::make_shared<GiantizeSkill>();
    grow->scaleUpSpeed = 0.5f;
    grow->effect = "GiantizeEffect";
    SkillFighter& a = Spawn("A", {0, 0, 0}, grow);
    float mass = a.Stats().GetMass();  // 1, plus 1 from the skin
    ASSERT_FLOAT_EQ(mass, 2);
    // 50 steps of 0.02 s make one second, in which a rate of 0.5 takes the mass from 2 to 2.5.
    // Each step adds 0.01, so the tolerance forgives two steps more or less.
    RunSteps(50);
    EXPECT_NEAR(a.Stats().GetMass(), 2.5f, 0.02f);
    // The physics body has to follow the stats, or the fighter would grow without becoming any
    // harder to push.
    EXPECT_NEAR(a.Body().Mass(), a.Stats().GetMass(), 1e-4f);
    // Volume goes with the cube of the size, so the scale is the cube root of the mass ratio: 2.5
    // / 2 = 1.25 gives about 1.077.
    EXPECT_NEAR(a.transform().LocalScale().x, std::cbrt(a.Stats().GetMass() / 2), 0.002f);
    a.Unload(true);  // kept in the scene to be looked at
    // The mass gained so far is kept, not taken back. The comparison is exact because not even one
    // step's growth may be added.
    float after = a.Stats().GetMass();
    RunSteps(10);
    EXPECT_EQ(a.Stats().GetMass(), after) << "no growth once detached";
}

// --- Invisibility ---------------------------------------------------------------------------------------------

struct HiddenCase {
    eTeam team;
    // What the renderers must show while hidden, not what is configured; the configuration is the
    // same for both teams.
    float alpha, glossiness;
    bool effectShown;
};

class HiddenSkillTest : public SkillTest, public testing::WithParamInterface<HiddenCase> {};

// Hidden from 0 to 1 s, visible for the 2 s cooldown, hidden again from 3 s on. The checks come
// right after Ready, at 1.1 s and at 3.1 s.
TEST_P(HiddenSkillTest, InvisibleForItsDurationWithItsLookAndItsBall) {
    const HiddenCase& c = GetParam();
    auto hide = std::make_shared<HiddenSkill>();
    hide->duration = 1;
    hide->cooldown = 2;
    hide->color = {0.2f, 0.4f, 0.6f, 0.5f};
    hide->smoothness = 0.7f;
    hide->effect = "HiddenEffect";
    // Not ready yet, because the ball must already be rolling when the character disappears: only
    // then can the ball's look be checked along with the avatar's.
    SkillFighter& a = Spawn("A", {0, 0, 0}, hide, /*ready=*/false, c.team);
    a.EnableMovement(true);
    a.CreateBall(0.5f, 0);
    ASSERT_TRUE(StepUntil([&] { return a.RollingBall() != nullptr; }, 10));
    qb::Renderer& body = *a.Avatar()->Renderer();
    qb::Renderer& ball = *a.RollingBall()->Renderer();
    // Taken before the skill starts, to be compared with the colour once the character is visible
    // again.
    qb::Color bodyColor = body.sharedMaterial()->GetColor("_Color");

    a.Ready();
    EXPECT_TRUE(a.IsStatus(CharacterStatus::Invisible));
    EXPECT_FALSE(a.IsTargetable());
    for (qb::Renderer* r : {&body, &ball}) {
        SCOPED_TRACE(r == &body ? "avatar" : "ball");
        qb::MaterialPropertyBlock look;
        r->GetPropertyBlock(look);
        // The colour channels come from the configuration for both teams, only alpha depends on
        // the team: the configured 0.5 for the player, 0 for the others.
        EXPECT_EQ(look.GetColor("_Color"), qb::Color(0.2f, 0.4f, 0.6f, c.alpha));
        EXPECT_EQ(look.GetFloat("_Glossiness"), c.glossiness);
        // The render mode has to change along with the colour, since an opaque material ignores
        // alpha. A shadow would give away a character that cannot be seen.
        EXPECT_EQ(r->sharedMaterial()->GetRenderMode(), qb::RenderMode::Transparent);
        EXPECT_FALSE(r->CastShadows());
    }
    // For an Npc the holder may have no such effect or an inactive one; Active treats both as not
    // shown.
    EXPECT_EQ(Active(a.Holder().GetEffect("HiddenEffect")), c.effectShown);

    RunSeconds(1.1f);
    EXPECT_FALSE(a.IsStatus(CharacterStatus::Invisible));
    EXPECT_TRUE(a.IsTargetable());
    for (qb::Renderer* r : {&body, &ball}) {
        qb::MaterialPropertyBlock look;
        r->GetPropertyBlock(look);
        EXPECT_EQ(look.GetColor("_Color"), r == &body ? bodyColor : look.GetColor("_Color"));
        EXPECT_EQ(r->sharedMaterial()->GetRenderMode(), qb::RenderMode::Opaque);
        EXPECT_TRUE(r->CastShadows());
    }
    EXPECT_FALSE(Active(a.Holder().GetEffect("HiddenEffect")));
    RunSeconds(2);
    EXPECT_TRUE(a.IsStatus(CharacterStatus::Invisible)) << "hidden again after the cooldown";
    // Unloaded during the second hiding, so status and material have to be restored by detaching
    // and not by the duration running out.
    a.Unload(true);  // kept in the scene to be looked at
    EXPECT_FALSE(a.IsStatus(CharacterStatus::Invisible));
    EXPECT_EQ(body.sharedMaterial()->GetRenderMode(), qb::RenderMode::Opaque);
}

// The last argument turns the parameter into the end of the test's name. gtest accepts only
// letters, digits and underscores there, and each name only once.
INSTANTIATE_TEST_SUITE_P(Teams, HiddenSkillTest,
                         testing::Values(HiddenCase{eTeam::Npc, 0, 0, false},          // gone completely
                                         HiddenCase{eTeam::Human, 0.5f, 0.7f, true}),  // the player sees itself
                         [](const auto& info) { return info.param.team == eTeam::Npc ? "Npc" : "Player"; });

// --- Power build-up -------------------------------------------------------------------------------------------

TEST(MagicChariotSkillTest, BuildUpSteps) {
    // No world and no fighter here: the skill is ticked by hand on a bare stat system, so the time
    // of every step is exact and the thresholds can be hit precisely.
    MagicChariotSkill power;
    power.powerUpPercent = 10;
    power.stackTime = 5;
    power.runtimeTick = 0.5f;
    CharacterStats base;
    base.speed = 5;
    base.powerMultiplier = 1;
    StatSystem stats(nullptr, base, nullptr, eTeam::Npc);
    Skill holder;
    struct Step {
        float dt;
        float modifier;  // the power modifier after the step
        bool powered;
    };
    // The step is the time built up divided by runtimeTick, rounded down, and each step is worth 1
    // × 10 × 0.5 / 100 = 0.05. Full is step 10, so 0.5: the percentage is a rate per second, 10%
    // for each of 5 seconds. The rows build on one another, so their order matters.
    const Step steps[] = {
        {0.5f, 0, false},      // below 1 s: nothing yet
        {0.25f, 0, false},     // 0.75 s: still nothing
        {0.25f, 0.1f, true},   // 1 s: step 2 → 2 × (1 × 10 × 0.5) / 100
        {0.25f, 0.1f, true},   // 1.25 s: still step 2
        {0.25f, 0.15f, true},  // 1.5 s: step 3
        {3.5f, 0.5f, true},    // 5 s: full
        {1.0f, 0.5f, true},    // full: nothing changes
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(holder.stackTime + step.dt);
        power.OnTick(holder, stats, step.dt);
        EXPECT_NEAR(stats.positiveStats.powerMultiplier, step.modifier, 1e-6f);
        EXPECT_EQ(stats.IsStatus(CharacterStatus::PowerUp), step.powered);
    }
    // The last row ran a second past the limit. The time is held at exactly 5, so waiting longer
    // stores nothing extra.
    EXPECT_EQ(holder.stackTime, 5) << "the build-up stops growing when full";
    power.Trigger(holder, stats, SkillTrigger::OnHit);
    EXPECT_TRUE(stats.IsStatus(CharacterStatus::PowerUp)) << "only an attack spends it";
    power.Trigger(holder, stats, SkillTrigger::OnAttack);
    EXPECT_FALSE(stats.IsStatus(CharacterStatus::PowerUp));
    EXPECT_EQ(stats.positiveStats.powerMultiplier, 0);
    // Time and step counter are cleared together, so the next build-up starts from step 0 and has
    // to pass the 1 s threshold again.
    EXPECT_EQ(holder.stackTime, 0);
    EXPECT_EQ(holder.lastStackCounter, 0);
    EXPECT_FALSE(holder.attached);
}

// The same numbers as in the stepwise test, now driven by the running world. The checks sit
// between thresholds, at 0.9, 1.1, 1.6 and 5.6 s, so a frame more or less does not change the
// expected step.
TEST_F(SkillTest, PowerBuildsUpAndIsSpentOnThePush) {
    auto power = std::make_shared<MagicChariotSkill>();
    power->powerUpPercent = 10;
    power->stackTime = 5;
    power->runtimeTick = 0.5f;
    power->effect = "MagicChariotEffect";
    SkillFighter& a = Spawn("A", {0, 0, 0}, power);
    SkillFighter& b = Spawn("B", {3, 0, 0}, nullptr);
    ASSERT_FLOAT_EQ(a.Stats().GetPowerMultiplier(), 1) << "0 configured, plus 1 from the skin";
    RunSeconds(0.9f);
    EXPECT_FALSE(a.IsStatus(CharacterStatus::PowerUp));
    RunSeconds(0.2f);
    EXPECT_NEAR(a.Stats().positiveStats.powerMultiplier, 0.1f, 1e-5f);
    EXPECT_TRUE(Active(a.Holder().GetEffect("MagicChariotEffect")));
    RunSeconds(0.5f);
    EXPECT_NEAR(a.Stats().positiveStats.powerMultiplier, 0.15f, 1e-5f);
    RunSeconds(4);
    EXPECT_NEAR(a.Stats().positiveStats.powerMultiplier, 0.5f, 1e-5f);

    // The power is spent by way of the victim: the throw names A as the one who pushed, and that
    // counts as A's attack.
    EXPECT_TRUE(b.ThrowUp({10, 1, 0}, qb::ForceMode::Force, &a, Case::Punch));
    ASSERT_EQ(b.knockUps.size(), 1u);
    EXPECT_FALSE(a.IsStatus(CharacterStatus::PowerUp)) << "spent on the push";
    EXPECT_EQ(a.Holder().stackTime, 0);
    EXPECT_FALSE(a.Holder().attached);
    EXPECT_FALSE(Active(a.Holder().GetEffect("MagicChariotEffect")));
    // 1.2 s lies between step 2 at 1 s and step 3 at 1.5 s, hence 2 × 0.05 = 0.1. Anything left of
    // the earlier build-up would show as more.
    RunSeconds(1.2f);
    EXPECT_NEAR(a.Stats().positiveStats.powerMultiplier, 0.1f, 1e-5f) << "building up again from nothing";
}

// --- Mines ----------------------------------------------------------------------------------------------------

TEST(MineTest, BlastStrengthIgnoresTheDistance) {
    struct Case {
        float range;
        qb::Vector3 offset;
        float factor;
    };
    const Case cases[] = {
        // 3 / (3 − 1) wherever in the range
        {3, {0.5f, 0, 0}, 1.5f},
        {3, {2.9f, 0, 0}, 1.5f},
        // clamped to 0.001 below
        {1, {0, 0, 0.9f}, 1000},
        {0.5f, {0.4f, 0, 0}, 500},
        // coinciding: no direction, no push
        {3, {0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "range " << c.range << " offset " << c.offset.x << "," << c.offset.z);
        // BlastFactor is given the length of the unit direction, not the distance. That is 1 for
        // every offset except zero, which is why 0.5 and 2.9 give the same factor.
        float length = glm::length(c.offset) > 0 ? 1.0f : 0.0f;
        EXPECT_FLOAT_EQ(Mine::BlastFactor(c.range, length), c.factor);
        qb::Vector3 force = Mine::BlastForce(c.range, c.offset);
        // Normalising a zero vector would divide by zero, so the coinciding case gets a zero
        // direction. Its factor is 3 / (3 - 0) = 1, but the force is still zero.
        qb::Vector3 u = length > 0 ? glm::normalize(c.offset) : qb::Vector3(0);
        // For range 3 and an offset along x this is 1 × 1.5 × 3000 = 4500, and the upward part is
        // another 4500.
        EXPECT_FLOAT_EQ(force.x, u.x * c.factor * 3000);
        EXPECT_FLOAT_EQ(force.z, u.z * c.factor * 3000);
        EXPECT_FLOAT_EQ(force.y, std::hypot(force.x, force.z)) << "as much up as away";
    }
}

class MineSkillTest : public SkillTest {
protected:
    void SetUp() override {
        SkillTest::SetUp();
        // Set after the base class has done its set-up. The pool is looked up by template name on
        // each call, so no pool is held between tests.
        match.lendMine = [] { return ObjectPool::GetPool(Mine::kTemplateName)->GetObject<Mine>(); };
    }
    std::shared_ptr<MineSkill> Mines(float cooldown) {
        auto config = std::make_shared<MineSkill>();
        config->cooldown = cooldown;
        return config;
    }
};

TEST_F(MineSkillTest, AMineIsLaidBehindAtTheStartAndBlastsEveryoneInRangeAlike) {
    SkillFighter& owner = Spawn("Owner", {0, 0, 0}, Mines(5));
    ASSERT_EQ(match.minesLent.size(), 1u) << "the first mine when the match begins";
    Mine& mine = *match.minesLent[0];
    // Set-up turns the character to face -z; the mine lies its local scale + 0.2 behind.
    EXPECT_NEAR(glm::distance(mine.transform().Position(), qb::Vector3(0, 0, 1.2f)), 0, 1e-3f);
    EXPECT_EQ(mine.Owner(), &owner);
    EXPECT_FALSE(mine.IsHit());

    // The mine lies at z = 1.2 and reaches 2. The bystander at 1.8 and the owner at 1.2 are in
    // range without touching it, FarAway at 6.2 is not, and the runner starts outside at 4.
    SkillFighter& runner = Spawn("Runner", {4, 0, 1.2f}, nullptr);
    SkillFighter& bystander = Spawn("Bystander", {-1.8f, 0, 1.2f}, nullptr);
    SkillFighter& farAway = Spawn("FarAway", {0, 0, -5}, nullptr);
    RunSteps(5);
    // Standing within the blast range does not set the mine off; it takes someone running into it.
    ASSERT_FALSE(mine.IsHit());
    // Turned towards the mine beforehand, so that the run does not begin with a turn.
    qb::Quaternion west = qb::math::LookRotation({-1, 0, 0});
    runner.Body().SetRotation(west);
    runner.EnableMovement(true);
    runner.MoveController()->SetMovementInput({-1, 0});
    ASSERT_TRUE(StepUntil([&] { return mine.IsHit(); }, 120)) << "the runner sets it off";

    // The owner is among the victims: its own mine does not spare it.
    for (SkillFighter* victim : {&runner, &bystander, &owner}) {
        SCOPED_TRACE(victim->gameObject().Name());
        ASSERT_EQ(victim->knockUps.size(), 1u);
        const auto& hit = victim->knockUps[0];
        EXPECT_EQ(hit.throwCase, Case::Explosion);
        EXPECT_EQ(hit.mode, qb::ForceMode::Impulse);
        EXPECT_EQ(hit.killer.Get(), &owner) << "the owner is the killer, also of itself";
        EXPECT_TRUE(hit.taken);
        float horizontal = std::hypot(hit.force.x, hit.force.z);
        // The template's range 2 gives f = 2 (range 3 would give 1.5), whatever the distance.
        EXPECT_NEAR(horizontal, Mine::BlastFactor(Mine::kTemplateRange, 1) * Mine::kBlastStrength, 10);
        EXPECT_NEAR(horizontal, 6000, 10);
        EXPECT_NEAR(hit.force.y, horizontal, 1e-2f);
        EXPECT_TRUE(victim->IsStatus(CharacterStatus::ThrowingUp));
    }
    // Only the sign is checked here: the runner comes from +x, the bystander stands at -x and the
    // owner at a smaller z than the mine, so each is pushed back to its own side.
    EXPECT_GT(runner.knockUps[0].force.x, 0) << "away from the mine";
    EXPECT_LT(bystander.knockUps[0].force.x, 0);
    EXPECT_LT(owner.knockUps[0].force.z, 0);
    EXPECT_TRUE(farAway.knockUps.empty());
    EXPECT_EQ(runner.Killer(), &owner);
    EXPECT_EQ(owner.Killer(), nullptr) << "its own mine records no knocker";
    EXPECT_EQ(EmotionsOf(owner, EmotionCase::Positive), 2) << "one per other character blasted";

    // The mine itself disappears at once, but its object stays active while the explosion plays.
    // Going back to the pool right away would cut the effect off.
    EXPECT_FALSE(mine.mineObject->ActiveSelf());
    EXPECT_TRUE(mine.explosionEffect->gameObject().ActiveSelf());
    EXPECT_TRUE(mine.gameObject().ActiveSelf());
    ASSERT_TRUE(StepUntil([&] { return !mine.gameObject().ActiveSelf(); }, 120)) << "back to its pool";
    EXPECT_EQ(mine.Pool(), ObjectPool::GetPool(Mine::kTemplateName));
}

// Looks at the velocity the bodies really end up with, where the test before it looks at the force
// asked for. A changed mass or a limit on speed would show only here.
TEST_F(MineSkillTest, ABlastKnocksBackAStandingAndARunningCharacterAsToday) {
    // Pinned within 5 % of what the game plays with (the knock-back table of bumps and balls has the rest).
    Spawn("Owner", {0, 0, 0}, Mines(5));
    ASSERT_EQ(match.minesLent.size(), 1u);
    Mine& mine = *match.minesLent[0];
    SkillFighter& runner = Spawn("Runner", {4, 0, 1.2f}, nullptr);
    SkillFighter& bystander = Spawn("Bystander", {-1.8f, 0, 1.2f}, nullptr);
    RunSteps(5);
    runner.Body().SetRotation(qb::math::LookRotation({-1, 0, 0}));
    runner.EnableMovement(true);
    runner.MoveController()->SetMovementInput({-1, 0});
    ASSERT_TRUE(StepUntil([&] { return mine.IsHit(); }, 120));
    // An impulse shows in the velocity once the physics has stepped. One step is enough, and it
    // leaves gravity and collisions little time to alter the result.
    RunSteps(1);
    // The blast is an impulse of 6000 up and 6000 away on a body of mass 2: some 4.2 km/s one step after.
    EXPECT_NEAR(glm::length(runner.Body().Velocity()), 4242.0f, 0.05f * 4242.0f) << "running into it";
    EXPECT_NEAR(glm::length(bystander.Body().Velocity()), 4242.0f, 0.05f * 4242.0f) << "standing by";
}

// Both rounds run in one world. The owners stand at z = 3 and z = -4, which puts the mines 7
// apart, far beyond the blast range of 2, so neither round can disturb the other.
TEST_F(MineSkillTest, ARefusedBlastMakesTheOwnerAngryUnlessItIsInvisible) {
    for (bool invisible : {false, true}) {
        SCOPED_TRACE(invisible ? "invisible owner" : "visible owner");
        float z = invisible ? -4.0f : 3.0f;
        // With 30 s the owner lays no second mine during the run, and the shield, which has the
        // same cooldown, does not come back either.
        SkillFighter& owner = Spawn(invisible ? "Hidden Owner" : "Owner", {0, 0, z}, Mines(30));
        ASSERT_FALSE(match.minesLent.empty());
        // The list still holds the mine of the first round, so the newest is at the back.
        Mine& mine = *match.minesLent.back();
        auto shield = std::make_shared<UnshakableSkill>();
        shield->cooldown = 30;
        SkillFighter& shielded = Spawn("Shielded", {3, 0, z + 1.2f}, shield);
        // Set after Spawn, when the first mine is already lying there, so being invisible changes
        // the reaction alone.
        if (invisible) owner.SetStatus(CharacterStatus::Invisible);
        shielded.Body().SetRotation(qb::math::LookRotation({-1, 0, 0}));
        shielded.EnableMovement(true);
        shielded.MoveController()->SetMovementInput({-1, 0});
        ASSERT_TRUE(StepUntil([&] { return mine.IsHit(); }, 120));
        // A refused hit is recorded too; taken tells whether it had any effect.
        ASSERT_EQ(shielded.knockUps.size(), 1u);
        EXPECT_FALSE(shielded.knockUps[0].taken) << "the shield absorbs the blast";
        // The owner is in range of its own mine as well, but its own hit stirs neither emotion, so
        // the shielded fighter accounts for the whole count.
        EXPECT_EQ(EmotionsOf(owner, EmotionCase::Angry), invisible ? 0 : 1);
        EXPECT_EQ(EmotionsOf(owner, EmotionCase::Positive), 0);
        // Passing false, unlike the other tests, does not keep the fighters in the scene; the
        // frames that follow let them go before the next round.
        owner.Unload(false);
        shielded.Unload(false);
        world.StepFrames(2);
    }
}

TEST_F(MineSkillTest, NoMineWhileAirborneTheNextRetryAfterLandingLaysOne) {
    SkillFighter& owner = Spawn("Owner", {0, 0, 0}, Mines(5), /*ready=*/false);
    // Lifted 4 up, and the grounded status taken off by hand, both before Ready, because Ready
    // makes the first attempt at once. With the status still set, a mine would be laid in mid-air.
    Place(owner, {0, 4, 0});
    owner.RemoveStatus(CharacterStatus::Grounding);
    owner.Ready();
    EXPECT_TRUE(match.minesLent.empty()) << "not grounded: retried in 0.2 s";
    int landedFrame = -1;
    for (int frame = 0; frame < 120 && match.minesLent.empty(); ++frame) {
        world.Step();
        // The landing is noted before the mine is looked for, so a mine laid in the very frame of
        // landing is accepted with a gap of 0.
        if (landedFrame < 0 && owner.IsStatus(CharacterStatus::Grounding)) landedFrame = frame;
        if (landedFrame < 0) {
            EXPECT_TRUE(match.minesLent.empty()) << "frame " << frame;
        }
        if (!match.minesLent.empty()) {
            ASSERT_GE(landedFrame, 0);
            // The retries keep their own rhythm while the character falls, so the wait after
            // landing can be anything up to a full period. That is why only the upper limit is
            // checked.
            EXPECT_LE(frame - landedFrame, 13) << "within one 0.2 s retry of landing";
        }
    }
    ASSERT_EQ(match.minesLent.size(), 1u);
    // Measured from where the owner stands now, not from where it spawned: the mine lies the scale
    // of 1 plus 0.2 behind it.
    EXPECT_NEAR(match.minesLent[0]->transform().Position().z, owner.transform().Position().z + 1.2f, 0.05f);
}

TEST_F(MineSkillTest, AMineThatFallsIntoTheWaterGoesBackWithoutABlast) {
    SkillFighter& owner = Spawn("Owner", {0, 0, 0}, nullptr);
    // Fetched directly, since the owner has no skill to lay it.
    Mine* mine = MatchServices::Manager().GetMine();
    ASSERT_NE(mine, nullptr);
    // Moved past the edge of the floor before it is initialised, so there is nothing under it when
    // it becomes active and it falls.
    mine->GetComponent<qb::Rigidbody>()->SetPosition({kFloorHalf + 3, 0, 0});
    mine->DoInitialize(owner);
    ASSERT_TRUE(StepUntil([&] { return !mine->gameObject().ActiveSelf(); }, 240)) << "it fell and was taken back";
    EXPECT_FALSE(mine->IsHit());
    EXPECT_TRUE(owner.knockUps.empty());
}

// --- Framework: effects and zones -----------------------------------------------------------------------------

TEST_F(SkillTest, HoldersShareTheConfigurationsPoolButEachHoldsItsOwnEffect) {
    // One configuration for two fighters: what differs between them must live in their holders,
    // because anything stored in the configuration is shared.
    auto grow = std::make_shared<GiantizeSkill>();
    grow->effect = "GiantizeEffect";
    SkillFighter& a = Spawn("A", {-2, 0, 0}, grow);
    SkillFighter& b = Spawn("B", {2, 0, 0}, grow);
    ASSERT_NE(grow->EffectPool(), nullptr);
    // The configuration's pool is the global one for the effect's name, not one of its own.
    EXPECT_EQ(grow->EffectPool(), ObjectPool::GetPool("GiantizeEffect"));
    PooledObject* mine = a.Holder().GetEffect("GiantizeEffect");
    PooledObject* theirs = b.Holder().GetEffect("GiantizeEffect");
    ASSERT_TRUE(Active(mine) && Active(theirs));
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(mine->transform().Parent(), &a.transform());
    EXPECT_EQ(theirs->transform().Parent(), &b.transform());
    EXPECT_EQ(mine->transform().LocalPosition(), qb::Vector3(0, 0.1f, 0)) << "the template's own local pose";

    a.Unload(true);  // kept in the scene to be looked at
    EXPECT_FALSE(mine->gameObject().ActiveSelf()) << "returned to the pool";
    // Given back, the effect hangs under the pool again. Left under the fighter, it would be
    // destroyed along with it.
    EXPECT_EQ(mine->transform().Parent(), &grow->EffectPool()->transform());
    EXPECT_TRUE(a.Holder().HasEffectEntry("GiantizeEffect")) << "the holder keeps its entry";
}

TEST_F(SkillTest, AConfigurationWithoutAnEffectShowsNothing) {
    auto grow = std::make_shared<GiantizeSkill>();
    SkillFighter& a = Spawn("A", {0, 0, 0}, grow);
    EXPECT_EQ(grow->ShowEffect(a.Holder(), a.Stats()), nullptr);
    EXPECT_TRUE(a.Holder().effects.empty());
    EXPECT_EQ(grow->EffectPool(), nullptr);
    // Hiding and returning must be harmless when nothing was ever shown, because the callers do
    // not have to know whether the configuration names an effect.
    grow->HideEffect(a.Holder(), a.Stats());
    grow->ReturnEffect(a.Holder(), a.Stats());
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error), 0);
}

// Takes the place of a skill and writes down the names it is told. Lists are used so that a report
// made twice shows up as a second entry.
struct RecordingZone : ISkillZone {
    float radius = 2;
    std::vector<std::string> entered, exited;
    float GetRadius() const override { return radius; }
    void OnEnter(Skill&, BaseCharacter& other) override { entered.push_back(other.gameObject().Name()); }
    void OnExit(Skill&, BaseCharacter& other) override { exited.push_back(other.gameObject().Name()); }
};

TEST_F(SkillTest, AZoneReportsOtherCharactersOnceEachWayAndIgnoresItsOwnerAndTheArena) {
    SkillFighter& owner = Spawn("Owner", {0, 0, 0}, nullptr);
    SkillFighter& other = Spawn("Other", {6, 0, 0}, nullptr);
    SkillFighter& onArenaLayer = Spawn("OnArenaLayer", {0, 0, 6}, nullptr);
    // Spawned as a normal character and only then moved to the arena's layer, so it is the layer
    // alone that keeps the zone from reporting it.
    onArenaLayer.gameObject().SetLayer(GameLayers::Battlefield);
    qb::GameObject& crate = qb::GameObject::Create("Crate");  // a body that is no character
    crate.transform().SetPosition({-6, 0.5f, 0});
    crate.AddComponent<qb::Rigidbody>();
    crate.AddComponent<qb::SphereCollider>();

    qb::GameObject& idleZone = qb::GameObject::Create("Idle Zone");  // never initialised: silent
    idleZone.transform().SetParent(&owner.transform(), false);
    // It gets the same trigger radius as the real zone, so the same characters cross it, but it
    // has nobody to report to.
    idleZone.AddComponent<SkillZone>();
    idleZone.AddComponent<qb::SphereCollider>(qb::SphereColliderDef{.radius = 2, .isTrigger = true});

    // The zone reports into these two during later steps, so both have to stay alive for as long
    // as it is in use.
    RecordingZone recording;
    Skill holder;
    qb::GameObject& zoneObject = qb::GameObject::Create("Zone");
    zoneObject.transform().SetParent(&owner.transform(), false);
    SkillZone& zone = zoneObject.AddComponent<SkillZone>();
    // Afterwards the object carries a trigger sphere with the radius taken from GetRadius, here 2,
    // and sits on the zones' own layer. The caller adds no collider.
    zone.DoInitialize(recording, holder, owner);
    EXPECT_TRUE(zone.Initialized());
    EXPECT_EQ(zone.Owner(), &owner);
    auto* sphere = zoneObject.GetComponent<qb::SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_TRUE(sphere->IsTrigger());
    EXPECT_EQ(sphere->Radius(), 2);
    // The aura's layer meets characters only, so the parts under it cost no contact tests.
    EXPECT_EQ(zoneObject.Layer(), GameLayers::SkillZone);
    EXPECT_FALSE(qb::Physics::GetIgnoreLayerCollision(GameLayers::SkillZone, GameLayers::Player));
    EXPECT_TRUE(qb::Physics::GetIgnoreLayerCollision(GameLayers::SkillZone, GameLayers::Battlefield));
    EXPECT_TRUE(qb::Physics::GetIgnoreLayerCollision(GameLayers::SkillZone, 0));

    // The owner stands in the middle of the zone all this time, so it would have been reported by
    // now.
    RunSteps(3);
    EXPECT_TRUE(recording.entered.empty()) << "neither the owner nor the floor";
    EXPECT_TRUE(recording.exited.empty());
    // All three are moved to 1.5 from the centre, well inside the radius of 2. Distance cannot
    // explain why only one of them is reported.
    Place(other, {1.5f, 0, 0});
    Place(onArenaLayer, {0, 0, 1.5f});
    crate.GetComponent<qb::Rigidbody>()->SetPosition({-1.5f, 0.5f, 0});
    RunSteps(3);
    Place(other, {6, 0, 0});
    RunSteps(3);
    // Comparing whole lists checks three things at once: who was reported, that it happened once,
    // and that nobody else was.
    EXPECT_EQ(recording.entered, std::vector<std::string>{"Other"});
    EXPECT_EQ(recording.exited, std::vector<std::string>{"Other"});
}

TEST_F(SkillTest, AZoneWhoseHolderWentAwayReportsNothing) {
    SkillFighter& owner = Spawn("Owner", {0, 0, 0}, nullptr);
    SkillFighter& other = Spawn("Other", {6, 0, 0}, nullptr);
    RecordingZone recording;
    // Held by pointer so that it can be destroyed while the zone's object stays in the scene.
    auto holder = std::make_unique<Skill>();
    qb::GameObject& zoneObject = qb::GameObject::Create("Zone");
    zoneObject.transform().SetParent(&owner.transform(), false);
    SkillZone& zone = zoneObject.AddComponent<SkillZone>();
    zone.DoInitialize(recording, *holder, owner);
    // Skills that have a zone keep it in the holder, as the aura does; here the link is made by
    // hand because no skill attached it.
    holder->affectZone = zone;
    holder.reset();  // the character was set up again without an unload
    // The zone has to notice that its holder is gone. Otherwise the next character to enter would
    // be reported with a reference to a destroyed object.
    EXPECT_FALSE(zone.Initialized());
    Place(other, {1, 0, 0});
    RunSteps(3);
    EXPECT_TRUE(recording.entered.empty());
}

}  // namespace
}  // namespace quorble::test

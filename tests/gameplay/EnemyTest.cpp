// The NPC's decisions in scripted situations on a three-part arena: threats ahead and the dodge, the edge
// ahead, chasing across parts and losing the target, knock-ups under the running graph, and the set-up.
#include "gameplay/Enemy.h"

#include <gtest/gtest.h>

#include <cmath>

#include "NpcTestWorld.h"
#include "core/GraphTaskDefine.h"
#include "data/GameSave.h"
#include "gameplay/MatchServices.h"

namespace quorble {
namespace {

using test::NpcStats;
using test::NpcTest;
using test::QuietEnemy;

constexpr float kTolerance = 1e-4f;

void ExpectDirection(const qb::Vector2& actual, const qb::Vector2& expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << "y";
}

class EnemyTest : public NpcTest {
protected:
    // A character facing `facing` that carries a ball of `size`, pinned in front of it; it stands still
    // (speed 0: its mover neither moves nor turns it).
    QuietEnemy& Bully(std::string_view name, const qb::Vector3& feet, const qb::Vector2& facing, float size = 1) {
        QuietEnemy& bully = SpawnNpc(name, feet, facing);
        bully.MoveController()->SetSpeed(0);
        bully.EnableMovement(true);
        bully.CreateBall(size, 0);
        EXPECT_TRUE(StepUntil([&] { return bully.RollingBall() != nullptr; }));
        world.StepFrames(3);  // the ball sits at its holder and the physics world has seen it
        return bully;
    }
};

// --- Threats and the dodge ---

TEST_F(EnemyTest, ABallHeadingAtItFromAheadIsAThreatAndTheDodgeTakesTheOnlySafeSide) {
    // Near the south-west corner of A: west (Left) and south (Backward) lead off the arena.
    QuietEnemy& npc = SpawnNpc("Npc", {-2, 0, -2});
    QuietEnemy& bully = Bully("Bully", {-2, 0, 1}, {0, -1});  // its ball 1.8 ahead of the NPC

    std::vector<qb::Ref<qb::GameObject>> threats = npc.GetThreats();
    ASSERT_EQ(threats.size(), 1u);
    EXPECT_EQ(threats[0].Get(), &bully.RollingBall()->gameObject());

    ASSERT_TRUE(npc.ThinkDodge());
    EXPECT_FLOAT_EQ(npc.totalDodgeTime, Enemy::DodgeSeconds);
    std::vector<std::int32_t> codes = npc.shuffleDirection;
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<std::int32_t>{0, 1, 2, 3}));  // reshuffled, still the four codes

    ExpectDirection(npc.Dodge(), {1, 0});  // Right (east): the least threatened way that keeps to the ground
    EXPECT_FALSE(npc.IsDodgeComplete());

    Place(bully, {-2, 0, 1}, {0, 1});  // it turns away: its ball no longer heads at the NPC
    world.StepFrames(3);
    EXPECT_TRUE(npc.IsDodgeComplete());
}

TEST_F(EnemyTest, ASmallerBallOrABallHeadingElsewhereIsNoThreat) {
    QuietEnemy& npc = SpawnNpc("Npc", {0, 0, 0});
    npc.EnableMovement(true);
    npc.CreateBall(2.0f, 0);
    ASSERT_TRUE(StepUntil([&] { return npc.RollingBall() != nullptr; }));
    Bully("Small", {0, 0, 3.6f}, {0, -1}, 1.0f);  // half the NPC's ball: below 1.2 times it
    Bully("Aside", {3, 0, -1}, {0, 1}, 4.0f);     // big, but heading past
    world.StepFrames(3);
    EXPECT_TRUE(npc.GetThreats().empty());
    EXPECT_FALSE(npc.ThinkDodge());
    EXPECT_FLOAT_EQ(npc.totalDodgeTime, 0);
}

// The dodge rate is the chance of skipping the threat search: a draw below it skips.
struct DodgeRateCase {
    float dodgeRate;
    int draw;
    bool searches;
};

class EnemyDodgeRateTest : public EnemyTest, public ::testing::WithParamInterface<DodgeRateCase> {};

TEST_P(EnemyDodgeRateTest, ADrawBelowTheRateSkipsTheThreatSearch) {
    const DodgeRateCase c = GetParam();
    QuietEnemy& npc = SpawnNpc("Npc", {-2, 0, -2});
    Bully("Bully", {-2, 0, 1}, {0, -1});
    npc.GetStatSystem()->characterStats.dodgeRate = c.dodgeRate;
    qb::Random::InitState(SeedDrawing(c.draw));
    EXPECT_EQ(npc.ThinkDodge(), c.searches);
    EXPECT_EQ(npc.currentThreats.size(), c.searches ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, EnemyDodgeRateTest,
                         ::testing::Values(DodgeRateCase{30, 29, false}, DodgeRateCase{30, 30, true},
                                           DodgeRateCase{0, 0, true}, DodgeRateCase{100, 99, false},
                                           DodgeRateCase{29.5f, 29, false}));

TEST_F(EnemyTest, ADodgeOfThreeThreatsEndsWhenOneIsLeftAndOneOfOneOnlyWhenNoneOrAfterTwoSeconds) {
    QuietEnemy& npc = SpawnNpc("Npc", {6, 0, 0});
    // Three bullies around it, 3 away, each facing it: their balls are 1.8 from it.
    QuietEnemy& north = Bully("North", {6, 0, 3}, {0, -1});
    QuietEnemy& east = Bully("East", {9, 0, 0}, {-1, 0});
    Bully("South", {6, 0, -3}, {0, 1});
    ASSERT_TRUE(npc.ThinkDodge());
    ASSERT_EQ(npc.currentThreats.size(), 3u);

    Place(north, {6, 0, 3}, {0, 1});
    world.StepFrames(3);
    EXPECT_FALSE(npc.IsDodgeComplete()) << "two of three left";
    Place(east, {9, 0, 0}, {1, 0});
    world.StepFrames(3);
    EXPECT_TRUE(npc.IsDodgeComplete()) << "one of three left";

    // Now a dodge of the one threat left: over only when it is gone, or after 2 s.
    ASSERT_TRUE(npc.ThinkDodge());
    ASSERT_EQ(npc.currentThreats.size(), 1u);
    EXPECT_FALSE(npc.IsDodgeComplete());
    RunFor(1.0f);
    EXPECT_FALSE(npc.IsDodgeComplete());
    RunFor(1.05f);
    EXPECT_TRUE(npc.IsDodgeComplete());
}

// --- Threat intensity ---

struct IntensityCase {
    float degrees;              // the threat's bearing from the facing, clockwise seen from above
    std::array<float, 4> sums;  // Forward, Backward, Left, Right
};

class EnemyIntensityTest : public ::testing::TestWithParam<IntensityCase> {
protected:
    qb::test::TestWorld world;
};

TEST_P(EnemyIntensityTest, EachThreatAddsOneMinusItsAngleToTheSectorsItsAngleFallsIn) {
    const IntensityCase c = GetParam();
    qb::GameObject& self = qb::GameObject::Create("Self");
    self.transform().SetPosition({1, 0, 2});
    qb::GameObject& threat = qb::GameObject::Create("Threat");
    const float r = glm::radians(c.degrees);
    threat.transform().SetPosition(qb::Vector3(1, 0.7f, 2) + 3.0f * qb::Vector3(std::sin(r), 0, std::cos(r)));
    std::array<float, 4> sums = Enemy::EvaluateThreatIntensity(self.transform(), {qb::Ref<qb::GameObject>(&threat)});
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(sums[i], c.sums[i], 1e-3f) << "direction " << i;
}

constexpr float W(float degrees) { return 1.0f - degrees / 180.0f; }

// The sector bounds are strict: each is pinned from both sides.
INSTANTIATE_TEST_SUITE_P(
    Table, EnemyIntensityTest,
    ::testing::Values(IntensityCase{0, {1, 0, 0, 0}}, IntensityCase{45, {0.75f, 0, 0, 0.75f}},
                      IntensityCase{-45, {0.75f, 0, 0, 0.75f}},  // the side is not told
                      IntensityCase{100, {0, 0, 4.0f / 9, 0}}, IntensityCase{180, {0, 0, 0, 0}},
                      IntensityCase{29.5f, {W(29.5f), 0, 0, 0}}, IntensityCase{30.5f, {W(30.5f), 0, 0, W(30.5f)}},
                      IntensityCase{59.5f, {W(59.5f), 0, 0, W(59.5f)}}, IntensityCase{60.5f, {0, 0, 0, W(60.5f)}},
                      IntensityCase{89.5f, {0, 0, 0, W(89.5f)}}, IntensityCase{90.5f, {0, 0, W(90.5f), 0}},
                      IntensityCase{119.5f, {0, 0, W(119.5f), 0}}, IntensityCase{120.5f, {0, W(120.5f), W(120.5f), 0}},
                      IntensityCase{149.5f, {0, W(149.5f), W(149.5f), 0}},
                      IntensityCase{150.5f, {0, W(150.5f), 0, 0}}));

TEST(EnemyIntensity, AThreatOnTheSpotCountsAsStraightAheadAndAGoneThreatCountsNowhere) {
    qb::test::TestWorld world;
    qb::GameObject& self = qb::GameObject::Create("Self");
    qb::GameObject& onTop = qb::GameObject::Create("OnTop");
    onTop.transform().SetPosition({0, 2, 0});
    std::array<float, 4> sums =
        Enemy::EvaluateThreatIntensity(self.transform(), {qb::Ref<qb::GameObject>(&onTop), qb::Ref<qb::GameObject>()});
    EXPECT_EQ(sums, (std::array<float, 4>{1, 0, 0, 0}));
}

// --- The edge ---

TEST_F(EnemyTest, AnEdgeAheadTurnsItTowardsTheSafePartAndNoRandomDrawIsMade) {
    QuietEnemy& npc = SpawnNpc("Npc", {0, 0, 2.2f}, {0, 1});  // the north edge is 0.8 ahead, fall check 1.5
    ExpectDirection(npc.AvoidFalling(), {0, -1});             // back to A's centre
    EXPECT_EQ(npc.lookingSafeZone.Get(), Part(0));

    // Wandering while the edge turns it: the avoidance is the answer, the shared generator is not touched.
    npc.currentDirection = {0, 1};
    qb::Random::InitState(77);
    ExpectDirection(npc.GetRandomDirection(), {0, -1});
    const float next = qb::Random::Value();
    qb::Random::InitState(77);
    EXPECT_EQ(next, qb::Random::Value());
}

TEST_F(EnemyTest, FacingInwardsKeepsItsDirectionUntilThePartItHeadsForBreaks) {
    QuietEnemy& npc = SpawnNpc("Npc", {1, 0, 0}, {1, 0});
    npc.currentDirection = {1, 0};
    npc.lookingSafeZone = Part(1);
    ExpectDirection(npc.AvoidFalling(), {1, 0});
    EXPECT_EQ(npc.lookingSafeZone.Get(), Part(1));

    Part(1)->Break();
    ExpectDirection(npc.AvoidFalling(), {-1, 0});  // back to the whole part it stands on
    EXPECT_EQ(npc.lookingSafeZone.Get(), Part(0));
}

TEST_F(EnemyTest, AtAWholePartsCentreItKeepsItsWayWhileTheGroundJustAheadHolds) {
    // A fall check longer than the part: from its centre every way "falls", yet the centre is no way to go.
    CharacterStats stats = NpcStats();
    stats.checkFallDistance = 4;  // 5 after the skin: A's edges are 3 from its centre
    QuietEnemy& npc = SpawnNpc("Npc", {0.3f, 0, 0}, {0, 1}, stats);
    npc.currentDirection = {0, 1};
    ExpectDirection(npc.AvoidFalling(), {0, 1});
    EXPECT_EQ(npc.lookingSafeZone.Get(), Part(0));

    // Farther out than Enemy::CentreCalmRadius it turns back to the centre as before.
    Place(npc, {0, 0, 1.5f}, {0, 1});
    ExpectDirection(npc.AvoidFalling(), {0, -1});
}

TEST_F(EnemyTest, OnABreakingPartItRunsForTheRefugeAndDrawsNoRandomWayWhileItRuns) {
    QuietEnemy& npc = SpawnNpc("Npc", {6, 0, 0}, {0, 1});  // on B, facing north
    npc.currentDirection = {0, 1};
    EXPECT_FALSE(npc.IsFleeing());
    Part(1)->Break();
    // A and C are equal regions of one part each; the cheaper way, to the lower part, is taken.
    ExpectDirection(npc.AvoidFalling(), {-1, 0});
    EXPECT_TRUE(npc.IsFleeing());
    EXPECT_EQ(npc.lookingSafeZone.Get(), Part(0));

    qb::Random::InitState(77);
    ExpectDirection(npc.GetRandomDirection(), {-1, 0});
    const float next = qb::Random::Value();
    qb::Random::InitState(77);
    EXPECT_EQ(next, qb::Random::Value()) << "no random draw while fleeing";

    // On A (whole, as large as any region left) it is safe again.
    Place(npc, {0, 0, 0}, {-1, 0});
    world.StepSeconds(Enemy::FleeCheckSeconds);
    npc.AvoidFalling();
    EXPECT_FALSE(npc.IsFleeing());
}

TEST_F(EnemyTest, WanderingAwayFromEdgesDrawsAUnitDirectionThatKeepsToTheGround) {
    QuietEnemy& npc = SpawnNpc("Npc", {6, 0, 0});
    for (int i = 0; i < 20; ++i) {
        qb::Vector2 d = npc.GetRandomDirection();
        EXPECT_NEAR(glm::length(d), 1.0f, kTolerance);
        EXPECT_TRUE(maps->CheckFallDistance({6, 0, 0}, {d.x, 0, d.y}, npc.GetStatSystem()->GetCheckFallDistance()));
        npc.currentDirection = {0, 0};
    }
}

// --- Targets: shooting, chasing, losing ---

TEST_F(EnemyTest, ABallOfSevenIsThrownWithoutATargetOnceTheShootTimerIsOut) {
    QuietEnemy& npc = SpawnNpc("Npc", {0, 0, 0});
    EXPECT_FALSE(npc.ThinkShoot()) << "no ball";
    npc.EnableMovement(true);
    npc.CreateBall(7.0f, 0);
    ASSERT_TRUE(StepUntil([&] { return npc.RollingBall() != nullptr; }));

    npc.thinkShootColdown = 0.5f;
    EXPECT_FALSE(npc.ThinkShoot());
    npc.thinkShootColdown = 0;
    EXPECT_TRUE(npc.ThinkShoot());
    EXPECT_EQ(npc.currentTarget.Get(), nullptr);
    EXPECT_FLOAT_EQ(npc.thinkShootColdown, 0) << "the timer is not restarted by a big ball";
}

TEST_F(EnemyTest, ATargetAheadIsShotAtThenChasedAcrossPartsAndDroppedWhenItHides) {
    CharacterStats far = NpcStats();
    far.detectRadius = 99;  // shoot range up to 40
    QuietEnemy& npc = SpawnNpc("Npc", {1, 0, 0}, {1, 0}, far);
    QuietEnemy& prey = SpawnNpc("Prey", {12, 0, 0}, {0, 1});
    npc.EnableMovement(true);
    npc.CreateBall(1.0f, 0);
    ASSERT_TRUE(StepUntil([&] { return npc.RollingBall() != nullptr; }));

    // The range is drawn per decision; a short draw drops the target and the next decision looks again.
    bool shot = false;
    for (int i = 0; i < 20 && !shot; ++i) shot = npc.ThinkShoot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(npc.currentTarget.Get(), &prey);
    EXPECT_FLOAT_EQ(npc.thinkShootColdown, 1);  // DelayThink over [1, 1]
    EXPECT_TRUE(npc.CanChaseCurrent());

    // Prey on C, the NPC on A: the path runs A → B → C; it heads for B's centre first.
    ExpectDirection(npc.ChaseTarget(), {1, 0});
    EXPECT_EQ(npc.lookingSafeZone.Get(), Part(1));
    ASSERT_EQ(npc.chasePlayerPath.size(), 2u);
    EXPECT_EQ(npc.chasePlayerPath[0].Get(), Part(1));
    EXPECT_EQ(npc.chasePlayerPath[1].Get(), Part(2));

    // Once it heads for the prey's own part it aims at the prey itself.
    Place(prey, {12, 0, 2}, {0, 1});
    npc.lookingSafeZone = Part(2);
    ExpectDirection(npc.ChaseTarget(), Enemy::Normalized({11, 2}));

    prey.SetStatus(CharacterStatus::Invisible);
    EXPECT_FALSE(npc.CanChaseCurrent());
    npc.thinkShootColdown = 0;
    EXPECT_FALSE(npc.ThinkShoot());
    EXPECT_EQ(npc.currentTarget.Get(), nullptr) << "an unacceptable target is dropped";
    npc.currentDirection = {0, 1};
    ExpectDirection(npc.ChaseTarget(), {0, 1});  // no target: the direction stands
}

TEST_F(EnemyTest, ATargetOffTheArenaMakesTheChaseWander) {
    // At C's east edge, facing out: the wander's edge avoidance turns it back to C's centre, where a chase
    // that kept aiming at the target (east, beyond the edge) would run on into the water.
    QuietEnemy& npc = SpawnNpc("Npc", {14.5f, 0, 0}, {1, 0});
    QuietEnemy& prey = SpawnNpc("Prey", {6, 0, 0});
    Place(prey, {40, 0, 0}, {0, 1});
    world.StepFrames(2);
    npc.currentTarget = &prey;
    npc.currentDirection = {1, 0};
    qb::Vector2 d = npc.ChaseTarget();
    EXPECT_NEAR(glm::length(d), 1.0f, kTolerance);
    ExpectDirection(d, {-1, 0});
    EXPECT_EQ(npc.lookingSafeZone.Get(), Part(2));
}

TEST_F(EnemyTest, ATargetStandingOnItIsNotWalkedAtSoItSlidesOff) {
    QuietEnemy& npc = SpawnNpc("Npc", {6, 0, 0}, {0, 1});
    QuietEnemy& rider = SpawnNpc("Rider", {6.4f, 2.0f, 0});  // feet on the NPC's head (2 tall), a little east
    ASSERT_TRUE(rider.StandsOn(npc));
    ASSERT_FALSE(npc.StandsOn(rider));
    npc.currentTarget = &rider;
    npc.lookingSafeZone = Part(1);
    npc.currentDirection = {0, 1};
    // Walking at the rider (east) would keep it up there: it walks on.
    ExpectDirection(npc.ChaseTarget(), {0, 1});

    Place(rider, {8, 0, 0}, {0, 1});  // beside it, the same target is walked at
    ASSERT_FALSE(rider.StandsOn(npc));
    ExpectDirection(npc.ChaseTarget(), {1, 0});
}

TEST_F(EnemyTest, ChasingThePlayerLastsUntilTheDrawnTeamChangesOrThePlayerHides) {
    CharacterStats stats = NpcStats();
    stats.detectRadius = 9;  // 10
    stats.chooseTarget = {{eTeam::Human, 1}};
    QuietEnemy& npc = SpawnNpc("Npc", {-2, 0, 0}, {1, 0}, stats);
    PlayerControl& player = SpawnPlayer({5, 0, 0});

    EXPECT_TRUE(npc.ThinkChasePlayer());
    EXPECT_TRUE(npc.IsChasingPlayer());
    EXPECT_FLOAT_EQ(npc.thinkChaseColdown, 1);
    EXPECT_FALSE(npc.ThinkChasePlayer()) << "while the timer runs";
    EXPECT_TRUE(npc.IsChasingPlayer());

    Place(player, {14, 0, 0}, {0, 1});  // 16 away: out of the detect radius
    world.StepFrames(2);
    RunFor(1.0f);
    EXPECT_LE(npc.thinkChaseColdown, 0);
    EXPECT_TRUE(npc.ThinkChasePlayer()) << "farther away it keeps chasing";

    npc.thinkChaseColdown = 0;
    player.SetStatus(CharacterStatus::Invisible);
    EXPECT_FALSE(npc.ThinkChasePlayer());
    EXPECT_FALSE(npc.IsChasingPlayer());

    // While it chases, the shoot decision takes the player as its target.
    npc.chasingPlayer = true;
    player.RemoveStatus(CharacterStatus::Invisible);
    Place(player, {0, 0, 0}, {0, 1});
    world.StepFrames(2);
    npc.EnableMovement(true);
    npc.CreateBall(1.0f, 0);
    ASSERT_TRUE(StepUntil([&] { return npc.RollingBall() != nullptr; }));
    bool shot = false;
    for (int i = 0; i < 40 && !shot; ++i) shot = npc.ThinkShoot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(npc.currentTarget.Get(), &player);
}

// --- Stand-offs: nobody falls and nothing breaks for long ---

TEST_F(EnemyTest, InAStandOffThePlayerIsShotAtOnlyAheadAndNoLongerChased) {
    CharacterStats stats = NpcStats();
    stats.chooseTarget = {{eTeam::Human, 1}};
    QuietEnemy& npc = SpawnNpc("Npc", {0.5f, 0, 0}, {1, 0}, stats);
    PlayerControl& player = SpawnPlayer({-2, 0, 0});  // behind it
    StandStill(npc);
    npc.EnableMovement(true);
    npc.CreateBall(1.0f, 0);
    ASSERT_TRUE(StepUntil([&] { return npc.RollingBall() != nullptr; }));
    auto shootsWithin = [&](int tries) {
        for (int i = 0; i < tries; ++i) {
            npc.thinkShootColdown = 0;
            if (npc.ThinkShoot()) return true;
        }
        return false;
    };

    EXPECT_FALSE(npc.InStandOff());
    ASSERT_TRUE(shootsWithin(40)) << "the player is taken wherever it is";
    EXPECT_EQ(npc.currentTarget.Get(), &player);
    EXPECT_TRUE(npc.ThinkChasePlayer());
    EXPECT_TRUE(npc.CanChaseCurrent());

    RunFor(Enemy::StandOffSeconds + 2 * Enemy::StandOffCheckSeconds);
    ASSERT_TRUE(npc.InStandOff());
    EXPECT_FALSE(npc.CanChaseCurrent()) << "the player is chased no more";
    EXPECT_FALSE(shootsWithin(40)) << "behind it, the player is no target now";
    EXPECT_EQ(npc.currentTarget.Get(), nullptr);
    npc.thinkChaseColdown = 0;
    EXPECT_FALSE(npc.ThinkChasePlayer());
    EXPECT_FALSE(npc.IsChasingPlayer());

    Place(npc, {0.5f, 0, 0}, {-1, 0});  // now facing it (its mover would turn it back within frames)
    EXPECT_TRUE(shootsWithin(40));
    EXPECT_EQ(npc.currentTarget.Get(), &player);
    EXPECT_FALSE(npc.CanChaseCurrent()) << "shot at, not chased";

    // A fall anywhere ends the stand-off.
    QuietEnemy& faller = SpawnNpc("Faller", {12, 0, 0});
    MatchServices::ReportFall(faller);
    world.StepSeconds(Enemy::StandOffCheckSeconds);
    EXPECT_FALSE(npc.InStandOff());
}

TEST_F(EnemyTest, InAStandOffItGoesNearerTheEdge) {
    QuietEnemy& npc = SpawnNpc("Npc", {0, 0, 2.2f}, {0, 1});  // the north edge 0.8 ahead, fall check 1.5
    QuietEnemy& other = SpawnNpc("Other", {-2, 0, -1});
    StandStill(npc);
    StandStill(other);
    npc.currentDirection = {0, 1};
    ExpectDirection(npc.AvoidFalling(), {0, -1});  // back to A's centre
    RunFor(Enemy::StandOffSeconds + 2 * Enemy::StandOffCheckSeconds);
    ASSERT_TRUE(npc.InStandOff());
    Place(npc, {0, 0, 2.2f}, {0, 1});
    npc.currentDirection = {0, 1};
    ExpectDirection(npc.AvoidFalling(), {0, 1});  // half the check (0.75) still lands on A
}

TEST_F(EnemyTest, AfterALongStandOffAloneWithThePlayerItHoldsItsGround) {
    QuietEnemy& npc = SpawnNpc("Npc", {0, 0, 0});
    QuietEnemy& other = SpawnNpc("Other", {12, 0, 0});
    SpawnPlayer({6, 0, 0});
    StandStill(npc);
    RunFor(Enemy::HoldGroundSeconds + 2 * Enemy::StandOffCheckSeconds);
    ASSERT_TRUE(npc.InStandOff());
    EXPECT_FALSE(npc.HoldsGround()) << "another NPC is left";

    other.SetStatus(CharacterStatus::Dead);
    world.StepSeconds(Enemy::StandOffCheckSeconds);
    ASSERT_TRUE(npc.HoldsGround());
    for (auto direction : {&Enemy::GetRandomDirection, &Enemy::AvoidFalling, &Enemy::ChaseTarget, &Enemy::Dodge}) {
        npc.currentDirection = {1, 0};
        ExpectDirection((npc.*direction)(), {0, 0});
    }
}

// --- The running graph: target lost, knock-ups ---

TEST_F(EnemyTest, UnderItsGraphAnNpcLeavesTheChaseWhenItsTargetDies) {
    QuietEnemy& npc = SpawnNpc("Npc", {1, 0, 0}, {1, 0});
    QuietEnemy& prey = SpawnNpc("Prey", {12, 0, 0});
    npc.GetStatSystem()->characterStats.dodgeRate = 100;  // no dodging in this one
    npc.currentTarget = &prey;
    npc.Ready();
    ASSERT_TRUE(StepUntil([&] { return npc.fsm->CurrentStateName() == "Chase"; }, 5));
    EXPECT_TRUE(npc.IsStatus(CharacterStatus::Moving));
    prey.SetStatus(CharacterStatus::Dead);
    ASSERT_TRUE(StepUntil([&] { return npc.fsm->CurrentStateName() == "Wander"; }, 5));
}

struct KnockUpCase {
    const char* name;
    qb::Vector3 impulse;
};

class EnemyKnockUpTest : public EnemyTest, public ::testing::WithParamInterface<KnockUpCase> {};

TEST_P(EnemyKnockUpTest, MovementComesBackAfterTheKnockUp) {
    QuietEnemy& npc = SpawnNpc("Npc", {6, 0, 0});
    QuietEnemy& hitter = SpawnNpc("Hitter", {12, 0, 2});
    npc.GetStatSystem()->characterStats.dodgeRate = 100;
    npc.Ready();
    world.StepFrames(3);
    ASSERT_EQ(npc.fsm->CurrentStateName(), "Wander");
    ASSERT_TRUE(npc.IsStatus(CharacterStatus::Moving));

    ASSERT_TRUE(npc.ThrowUp(GetParam().impulse, qb::ForceMode::Impulse, &hitter, BaseCharacter::ThrowCase::BallHit));
    EXPECT_FALSE(npc.IsStatus(CharacterStatus::Moving));
    ASSERT_TRUE(StepUntil([&] { return npc.fsm->CurrentStateName() == "KnockedUp"; }, 3));
    ASSERT_TRUE(StepUntil([&] { return !npc.IsStatus(CharacterStatus::ThrowingUp); }, 300));
    ASSERT_TRUE(StepUntil([&] { return npc.fsm->CurrentStateName() == "Wander"; }, 3));
    EXPECT_TRUE(npc.IsStatus(CharacterStatus::Moving));
    EXPECT_TRUE(match.removed.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, EnemyKnockUpTest,
                         ::testing::Values(KnockUpCase{"Upward", {0, 6, 0}}, KnockUpCase{"ZeroForce", {0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Set-up ---

TEST_F(EnemyTest, ASecondSetUpStartsFromFreshDecisionsAndSetsTheBlackboardNameAndRank) {
    match.names = {"Ann Lee"};
    QuietEnemy& npc = SpawnNpc("Npc", {0, 0, 0});
    EXPECT_EQ(npc.BlackBoard()->GetObject<Enemy>(GraphTaskDefine::ENEMY_CTR), &npc);
    EXPECT_EQ(npc.Name(), "Ann Lee") << "named by the match manager";

    QuietEnemy& other = SpawnNpc("Other", {6, 0, 0});
    npc.currentTarget = &other;
    npc.lookingSafeZone = Part(1);
    npc.chasePlayerPath = {Part(1), Part(2)};
    npc.currentThreats = {qb::Ref<qb::GameObject>(&other.gameObject())};
    npc.thinkShootColdown = npc.thinkChaseColdown = npc.totalDodgeTime = 1.5f;
    npc.chasingPlayer = true;
    npc.currentDirection = {1, 0};
    npc.shuffleDirection = {3, 2, 1, 0};

    CharacterConfig config;
    config.characterStats = NpcStats();
    RunToEnd(npc.DoInitialize(eTeam::Npc, config));
    EXPECT_EQ(npc.currentTarget.Get(), nullptr);
    EXPECT_EQ(npc.lookingSafeZone.Get(), nullptr);
    EXPECT_TRUE(npc.chasePlayerPath.empty());
    EXPECT_TRUE(npc.currentThreats.empty());
    EXPECT_FLOAT_EQ(npc.thinkShootColdown, 0);
    EXPECT_FLOAT_EQ(npc.thinkChaseColdown, 0);
    EXPECT_FLOAT_EQ(npc.totalDodgeTime, 0);
    EXPECT_FALSE(npc.chasingPlayer);
    EXPECT_EQ(npc.currentDirection, qb::Vector2(0, 0));
    EXPECT_EQ(npc.shuffleDirection, (std::vector<std::int32_t>{0, 1, 2, 3}));
}

TEST_F(EnemyTest, TheMatchManagerGivesTheNameAndAMissingPresetSkinIsLogged) {
    match.names = {"Ann Lee"};
    qb::GameObject* root = qb::Templates::Instantiate("QuietEnemy");
    QuietEnemy& npc = *root->GetComponent<QuietEnemy>();
    CharacterConfig config;
    config.characterStats = NpcStats();
    RunToEnd(npc.DoInitialize(eTeam::Npc, config));
    EXPECT_EQ(npc.Name(), "Ann Lee");
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "[Enemy] no skin preset"));
    EXPECT_NE(npc.Avatar(), nullptr) << "a skin of the table is worn instead";
}

TEST_F(EnemyTest, RanksAreDrawnFromZeroToTheSavedRankPlusSixAndClamped) {
    GameSave::I()->AddExp(2500);
    ASSERT_EQ(GameSave::I()->Rank(), eRank::Gold2);  // 8: draws 0 .. 14
    std::array<int, 12> counts{};
    const int n = 3000;
    for (int i = 0; i < n; ++i) {
        const int r = static_cast<int>(Enemy::DrawRank(GameSave::I()->Rank()));
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 11);
        ++counts[static_cast<std::size_t>(r)];
    }
    EXPECT_NEAR(counts[11] / double(n), 4.0 / 15, 0.03);
    EXPECT_NEAR(counts[0] / double(n), 1.0 / 15, 0.02);
}

}  // namespace
}  // namespace quorble

// The graph tasks forward to their characters: each condition answers the character's question, each action
// moves, stops, rolls or throws it; the shipped graphs load and drive the player and the NPCs.
#include "gameplay/GraphTasks.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "NpcTestWorld.h"
#include "core/GraphTaskDefine.h"
#include "gameplay/CheckAttack.h"
#include "gameplay/CheckChasePlayer.h"
#include "gameplay/CheckContinueChase.h"
#include "gameplay/CheckDeath.h"
#include "gameplay/CheckDodge.h"
#include "gameplay/CheckDodgeComplete.h"
#include "gameplay/CheckMove.h"
#include "gameplay/CheckPlayerInput.h"
#include "gameplay/CheckThrowUp.h"
#include "platform/graph/Graph.h"

namespace quorble {
namespace {

using test::NpcStats;
using test::NpcTest;
using test::QuietEnemy;

// Puts one graph task at a time on a spawned character and steps the shared test world to see what
// it does. AskGraph and ActionGraph build a small JSON graph around the task, and Run parses it,
// replaces the character's graph and starts it. A condition is observed through the state: a true
// answer moves the graph from "Ask" to "Yes". An action is observed on the character itself, in
// part straight after Run, because entering "Act" already starts it. GiveBall and Threat step the
// world too, so situations are arranged before Run where the answer must depend on the finished
// situation alone.
class GraphTasksTest : public NpcTest {
public:
    // Runs `graphJson` on the character (replacing its graph) from its initial state.
    void Run(BaseCharacter& character, const std::string& graphJson) {
        // Registration comes before anything reads task names out of the JSON. It repeats with
        // each Run, several times within one test, so it has to tolerate being called again.
        GraphTasks::RegisterAll();
        auto graph = qb::BehaviourGraph::Parse(graphJson, "test graph");
        // A fatal assertion returns from this helper only. The calling test goes on with whatever
        // graph the character had before.
        ASSERT_TRUE(graph) << graph.ErrorMessage();
        character.fsm->SetGraph(graph.Value());
        // Starting enters the first state at once, which is why tests may check an action's effect
        // right after Run, without a step.
        ASSERT_TRUE(character.fsm->StartBehaviour());
    }

    // A graph that waits in "Ask" until the condition task (its parameter bound to `variable`) holds.
    static std::string AskGraph(const std::string& task, const std::string& parameter, const std::string& variable,
                                const std::string& extra = "") {
        // The variable is declared and bound here but gets no value: its name has to match one
        // that the character fills in. `extra` is spliced in behind the parameter's closing brace,
        // so it must begin with a comma, as in `, "checkKey": 2`. "Yes" has no transitions, so one
        // true answer holds until the next Run.
        return R"({"blackboard": [{"name": ")" + variable + R"(", "type": "object"}],
                   "states": [{"name": "Ask", "transitions": [{"to": "Yes", "condition": {"task": ")" +
               task + R"(", "parameters": {")" + parameter + R"(": {"variable": ")" + variable + R"("})" + extra +
               R"(}}}]}, {"name": "Yes"}]})";
    }

    // A graph whose one state "Act" runs `task` with its parameters (JSON members); "Other" has nothing.
    static std::string ActionGraph(const std::string& task, const std::string& parameters) {
        // All three variables are declared, whichever of them the task binds. `parameters` comes
        // without its outer braces. "Act" has no transitions, so only TriggerState leaves it, and
        // since "Other" runs nothing, any change seen on leaving is the work of the task in "Act".
        return R"({"blackboard": [{"name": "EnemyCtr", "type": "object"}, {"name": "PlayerCtr", "type": "object"},
                                  {"name": "Animator", "type": "object"}],
                   "states": [{"name": "Act", "actions": [{"task": ")" +
               task + R"(", "parameters": {)" + parameters + R"(}}]}, {"name": "Other"}]})";
    }

    bool Asked(BaseCharacter& character) {
        // The condition gets a single step to be evaluated, so false means that it did not hold in
        // that step.
        world.Step();
        return character.fsm->CurrentStateName() == "Yes";
    }

    // A ball of `size` in front of the character, which then stands still (speed 0: its mover neither moves
    // nor turns it).
    void GiveBall(BaseCharacter& c, float size) {
        // The speed stays 0 after the helper returns, so a character with a ball from here keeps
        // its place and facing for the rest of the test unless the test sets a speed.
        c.MoveController()->SetSpeed(0);
        // Movement is switched on before the ball is requested: the RollTask test shows that a
        // character that is not moving starts none. Speed 0 keeps it in place although its status
        // is Moving.
        c.EnableMovement(true);
        c.CreateBall(size, 0);
        // The ball need not exist when CreateBall returns, so the world is stepped until it does.
        // Callers can then use RollingBall() directly.
        ASSERT_TRUE(StepUntil([&] { return c.RollingBall() != nullptr; }));
    }

    // Public, so that the lambdas of the condition table, which are not members of the fixture,
    // can spawn characters through the reference they receive.
    QuietEnemy& Npc(std::string_view name, const qb::Vector3& feet) { return SpawnNpc(name, feet); }
    PlayerControl& Player(const qb::Vector3& feet) { return SpawnPlayer(feet); }

    // A character 3 away facing the NPC, with a ball heading at it.
    void Threat(const qb::Vector3& feet, const qb::Vector2& facing) {
        // `facing` holds x and z. With feet {6, 0, 3} and facing {0, -1} the ball's owner looks
        // down the z axis at an NPC on {6, 0, 0}, 3 units away.
        QuietEnemy& bully = SpawnNpc("Bully", feet, facing);
        GiveBall(bully, 1.0f);
        world.StepFrames(3);
    }

    bool Running(BaseCharacter& c) const {
        // A character without an avatar or animator reads as not running. A false result therefore
        // says something only after the flag was seen or set to true, which the Move and Stay
        // tests do first.
        qb::Animator* animator = c.Avatar() ? c.Avatar()->Animator() : nullptr;
        return animator && animator->GetBool("Running");
    }
};

// --- Conditions: one table of situations, each asked through a running graph ---

struct ConditionCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits and underscores.
    const char* name;
    const char* task;
    const char* parameter;
    // Called with the wanted answer before the graph starts. It may step the world, spawn others
    // or change the NPC, but does not start the graph itself.
    std::function<void(GraphTasksTest&, QuietEnemy&, bool)> arrange;  // makes the answer true or false
};

// Each of the eight cases runs with true and with false, giving 16 tests, so a condition that gave
// a constant answer would fail one of its two. CheckPlayerInput has its own test because it needs
// a player and a key parameter.
class GraphConditionTest : public GraphTasksTest,
                           public ::testing::WithParamInterface<std::tuple<ConditionCase, bool>> {};

TEST_P(GraphConditionTest, TheConditionAnswersWhatTheCharacterSays) {
    const auto& [c, expected] = GetParam();
    QuietEnemy& npc = SpawnNpc("Npc", {6, 0, 0});
    // Arranging comes first because some cases step the world for many frames. A graph already
    // running could reach "Yes" on a passing situation and would stay there.
    c.arrange(*this, npc, expected);
    // The NPC sits under the same blackboard variable for each case; only the name of the task's
    // parameter differs, "enemyCtr" or "characterCtr".
    Run(npc, AskGraph(c.task, c.parameter, GraphTaskDefine::ENEMY_CTR));
    EXPECT_EQ(Asked(npc), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GraphConditionTest,
    ::testing::Combine(
        ::testing::Values(ConditionCase{"CheckAttack", "CheckAttack", "enemyCtr",
                                        [](GraphTasksTest& t, QuietEnemy& npc, bool yes) {
                                            // No player in the match: only a big ball makes it shoot.
                                            npc.GetStatSystem()->characterStats.chooseTarget = {{eTeam::Human, 1}};
                                            // With only the Human team to choose from and no human
                                            // present, the NPC has no target, so the ball's size
                                            // alone decides: 7.5 is enough to shoot, 1 is not.
                                            t.GiveBall(npc, yes ? 7.5f : 1.0f);
                                        }},
                          ConditionCase{"CheckChasePlayer", "CheckChasePlayer", "enemyCtr",
                                        [](GraphTasksTest& t, QuietEnemy& npc, bool yes) {
                                            // Restricting the choice to the Human team makes the
                                            // player the one possible target. It stands 2 units
                                            // from the NPC, so hiding it is what turns the answer
                                            // to false.
                                            npc.GetStatSystem()->characterStats.chooseTarget = {{eTeam::Human, 1}};
                                            PlayerControl& player = t.Player({8, 0, 0});
                                            if (!yes) player.SetStatus(CharacterStatus::Invisible);
                                        }},
                          ConditionCase{"CheckContinueChase", "CheckContinueChase", "enemyCtr",
                                        [](GraphTasksTest& t, QuietEnemy& npc, bool yes) {
                                            QuietEnemy& prey = t.Npc("Prey", {0, 0, 0});
                                            // The target is set by hand, so the case tests whether
                                            // a chase goes on and not how a target is picked.
                                            npc.currentTarget = &prey;
                                            if (!yes) prey.SetStatus(CharacterStatus::Invisible);
                                        }},
                          ConditionCase{"CheckDeath", "CheckDeath", "characterCtr",
                                        [](GraphTasksTest&, QuietEnemy& npc, bool yes) {
                                            if (yes) npc.SetStatus(CharacterStatus::Dead);
                                        }},
                          ConditionCase{"CheckDodge", "CheckDodge", "enemyCtr",
                                        [](GraphTasksTest& t, QuietEnemy&, bool yes) {
                                            // The false case spawns nobody: without a ball coming
                                            // at it the NPC has nothing to dodge.
                                            if (yes) t.Threat({6, 0, 3}, {0, -1});
                                        }},
                          ConditionCase{"CheckDodgeComplete", "CheckDodgeComplete", "enemyCtr",
                                        [](GraphTasksTest& t, QuietEnemy& npc, bool yes) {
                                            t.Threat({6, 0, 3}, {0, -1});
                                            // Completion is asked about a dodge that has begun, so
                                            // ThinkDodge must accept the threat first. This
                                            // assertion leaves the lambda only, not the test.
                                            ASSERT_TRUE(npc.ThinkDodge());
                                            // A total time of 0 is used up at once, so the single
                                            // step in Asked finds the dodge complete. With the
                                            // time ThinkDodge left in place, one step is too
                                            // short.
                                            if (yes) npc.totalDodgeTime = 0;
                                        }},
                          ConditionCase{"CheckMove", "CheckMove", "characterCtr",
                                        [](GraphTasksTest&, QuietEnemy& npc, bool yes) { npc.EnableMovement(yes); }},
                          ConditionCase{"CheckThrowUp", "CheckThrowUp", "characterCtr",
                                        [](GraphTasksTest&, QuietEnemy& npc, bool yes) {
                                            if (yes) npc.SetStatus(CharacterStatus::ThrowingUp);
                                        }}),
        ::testing::Bool()),
    [](const auto& info) {
        // Yields names such as "CheckMove_True". The suffix keeps the two runs of a case apart, as
        // the test framework requires unique names.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_True" : "_False");
    });

TEST_F(GraphTasksTest, CheckPlayerInputFollowsTheMovementKeyOfThePlayer) {
    PlayerControl& player = SpawnPlayer({6, 0, 0});
    // The key parameter is a set of bits: 2 is MOVE and 1 is NONE, and a value of 3 would list
    // both.
    Run(player, AskGraph("CheckPlayerInput", "playerCtr", GraphTaskDefine::PLAYER_CTR, R"(, "checkKey": 2)"));
    EXPECT_FALSE(Asked(player));
    player.OnMove({0.3f, 0.4f});
    EXPECT_TRUE(Asked(player));
    player.OnMove({0, 0});
    // The graph is run afresh because "Yes" has no way back to "Ask". The input is zeroed
    // beforehand, so the new graph sees only the released stick.
    Run(player, AskGraph("CheckPlayerInput", "playerCtr", GraphTaskDefine::PLAYER_CTR, R"(, "checkKey": 2)"));
    EXPECT_FALSE(Asked(player)) << "released";
    Run(player, AskGraph("CheckPlayerInput", "playerCtr", GraphTaskDefine::PLAYER_CTR, R"(, "checkKey": 1)"));
    EXPECT_TRUE(Asked(player)) << "NONE is held while nothing is pressed";
}

TEST_F(GraphTasksTest, AConditionWhoseCharacterIsGoneAnswersFalse) {
    QuietEnemy& npc = SpawnNpc("Npc", {6, 0, 0});
    Run(npc, AskGraph("CheckMove", "characterCtr", "Nobody"));
    // Movement is on, so CheckMove would answer true if the character were found. Only the
    // variable "Nobody", which has no character behind it, can make the answer false.
    npc.EnableMovement(true);
    EXPECT_FALSE(Asked(npc));
}

TEST(GraphTaskTexts, DescriptionsNameTheAgentAndTheKey) {
    EXPECT_EQ(CheckAttack::DescriptionFor("NPC (3)"), "Check NPC (3) can attack");
    EXPECT_EQ(CheckChasePlayer::DescriptionFor("N"), "Check N chase player");
    EXPECT_EQ(CheckContinueChase::DescriptionFor("N"), "Check N continue chase player");
    EXPECT_EQ(CheckDeath::DescriptionFor("N"), "Check N is dead");
    EXPECT_EQ(CheckDodge::DescriptionFor("N"), "Check N is dodging");
    EXPECT_EQ(CheckDodgeComplete::DescriptionFor("N"), "Check N completely dodge");
    EXPECT_EQ(CheckMove::DescriptionFor("N"), "Check N is moving");
    EXPECT_EQ(CheckThrowUp::DescriptionFor("N"), "Check N is thrown up");
    EXPECT_EQ(CheckPlayerInput::DescriptionFor(INPUT_KEY::MOVE), "Player press: MOVE");
    // 3 is 1 | 2, and the text lists the name of each bit that is set, in rising order.
    EXPECT_EQ(CheckPlayerInput::DescriptionFor(static_cast<INPUT_KEY>(3)), "Player press: NONE, MOVE");
}

// --- Actions ---

TEST_F(GraphTasksTest, ChaseAndDodgeTurnMovementOnAndSteerByTheNpcsDirections) {
    QuietEnemy& npc = SpawnNpc("Npc", {1, 0, 0}, {1, 0});
    QuietEnemy& prey = SpawnNpc("Prey", {12, 0, 0});
    npc.currentTarget = &prey;
    Run(npc, ActionGraph("ChaseTask", R"("enemyCtr": {"variable": "EnemyCtr"})"));
    // Entering the state switches movement on, but the direction is not written until the next
    // step, hence the order of the checks.
    EXPECT_TRUE(npc.IsStatus(CharacterStatus::Moving));
    world.Step();
    EXPECT_EQ(npc.MoveController()->MoveVector(), qb::Vector3(1, 0, 0));  // towards B's centre
    EXPECT_EQ(npc.lookingSafeZone.Get(), Part(1));

    // A threat from the north at A's south edge: the dodge goes east or west, never towards the edge.
    QuietEnemy& dodger = SpawnNpc("Dodger", {0, 0, -2}, {0, 1});
    Threat({0, 0, 1}, {0, -1});
    // DodgeTask steers by a direction that the NPC has already chosen, so the decision is made by
    // hand before the graph runs.
    ASSERT_TRUE(dodger.ThinkDodge());
    Run(dodger, ActionGraph("DodgeTask", R"("enemyCtr": {"variable": "EnemyCtr"})"));
    EXPECT_TRUE(dodger.IsStatus(CharacterStatus::Moving));
    world.Step();
    qb::Vector3 input = dodger.MoveController()->MoveVector();
    // Either side is a valid dodge from a ball coming along z, so only the size of x is checked
    // and its sign is left open.
    EXPECT_NEAR(std::abs(input.x), 1.0f, 1e-4f);
    EXPECT_NEAR(input.z, 0, 1e-4f);
}

TEST_F(GraphTasksTest, MoveSteersByTheNormalisedInputAndStopsWhenTheGraphLeavesIt) {
    PlayerControl& player = SpawnPlayer({6, 0, 0});
    Run(player,
        ActionGraph("MoveTask", R"("playerCtr": {"variable": "PlayerCtr"}, "animator": {"variable": "Animator"})"));
    EXPECT_TRUE(player.IsStatus(CharacterStatus::Moving));
    EXPECT_TRUE(Running(player));
    player.OnMove({0.3f, 0.4f});
    world.Step();
    qb::Vector3 input = player.MoveController()->MoveVector();
    // {0.3, 0.4} has length 0.5, and dividing by it gives {0.6, 0.8}. The stick's y becomes the
    // world's z.
    EXPECT_NEAR(input.x, 0.6f, 1e-5f);
    EXPECT_NEAR(input.z, 0.8f, 1e-5f);
    // The length is 1e-6, below the limit of 1e-5, so it becomes zero and is not scaled up to a
    // full unit vector.
    player.OnMove({0.000001f, 0});
    world.Step();
    EXPECT_EQ(player.MoveController()->MoveVector(), qb::Vector3(0)) << "a vector shorter than 1e-5 is zero";

    // No step follows: leaving "Act" must itself clear the moving status and the animator flag.
    ASSERT_TRUE(player.fsm->TriggerState("Other"));
    EXPECT_FALSE(player.IsStatus(CharacterStatus::Moving));
    EXPECT_FALSE(Running(player));
}

TEST_F(GraphTasksTest, StayStopsTheCharacterAndEndsAtOnce) {
    QuietEnemy& npc = SpawnNpc("Npc", {6, 0, 0});
    // Both the movement and the animator flag are on beforehand, so the checks below show that the
    // task cleared them and did not merely find them off.
    npc.EnableMovement(true);
    npc.Avatar()->Animator()->SetBool("Running", true);
    Run(npc,
        ActionGraph("StayTask", R"("characterCtr": {"variable": "EnemyCtr"}, "animator": {"variable": "Animator"})"));
    EXPECT_FALSE(npc.IsStatus(CharacterStatus::Moving));
    EXPECT_FALSE(Running(npc));
    // Checked without a step: the task completes while the state is being entered, unlike tasks
    // that go on running.
    EXPECT_TRUE(npc.fsm->IsStateFinished());
}

TEST_F(GraphTasksTest, RollStartsOneBallHalfASecondAfterTheCharacterMayStartOne) {
    QuietEnemy& npc = SpawnNpc("Npc", {6, 0, 0});
    Run(npc, ActionGraph("RollTask", R"("characterCtr": {"variable": "EnemyCtr"})"));
    // 40 frames at 60 per second are 0.67 s, longer than the half second delay, so a start that
    // ignored the missing movement would have shown by now.
    world.StepFrames(40);
    EXPECT_FALSE(npc.IsStatus(CharacterStatus::RollingBall)) << "not moving: no ball";
    npc.EnableMovement(true);
    world.Step();
    EXPECT_TRUE(npc.IsStatus(CharacterStatus::RollingBall));  // a start is pending
    // Stops short of the half second. The task runs on each frame meanwhile and must see the
    // pending start through the RollingBall status, or it would push the ball back for ever.
    RunFor(0.4f);
    EXPECT_EQ(npc.RollingBall(), nullptr) << "the pending start is not restarted every frame";
    ASSERT_TRUE(StepUntil([&] { return npc.RollingBall() != nullptr; }, 9));  // by 0.55 s
    EXPECT_NEAR(npc.RollingBall()->CurrentSize(), BaseCharacter::DefaultBallSize, 0.02f);
}

TEST_F(GraphTasksTest, ShootThrowsTheBallOrCancelsAPendingStartAndEndsWithSuccess) {
    QuietEnemy& npc = SpawnNpc("Npc", {6, 0, 0});
    GiveBall(npc, 1.0f);
    // The pointer is taken before Run, since throwing clears RollingBall() and the ball could not
    // be reached through the NPC afterwards.
    Ball* ball = npc.RollingBall();
    Run(npc, ActionGraph("ShootTask", R"("characterCtr": {"variable": "EnemyCtr"})"));
    EXPECT_TRUE(ball->IsThrowing());
    EXPECT_EQ(npc.RollingBall(), nullptr);
    EXPECT_FALSE(npc.IsStatus(CharacterStatus::RollingBall));
    EXPECT_TRUE(npc.fsm->IsStateFinished());

    QuietEnemy& other = SpawnNpc("Other", {0, 0, 0});
    other.EnableMovement(true);
    other.CreateBall();
    // A pending start already carries the RollingBall status although RollingBall() may still be
    // null. This is the situation that ShootTask has to cancel here.
    ASSERT_TRUE(other.IsStatus(CharacterStatus::RollingBall));
    Run(other, ActionGraph("ShootTask", R"("characterCtr": {"variable": "EnemyCtr"})"));
    EXPECT_FALSE(other.IsStatus(CharacterStatus::RollingBall));
    // 0.6 s is longer than the half second that a start takes in the RollTask test, so a start
    // that was not cancelled would have produced its ball.
    RunFor(0.6f);
    EXPECT_EQ(other.RollingBall(), nullptr);
    EXPECT_TRUE(other.fsm->IsStateFinished());
}

TEST_F(GraphTasksTest, NpcMoveDrawsANewWanderingDirectionEveryIntervalAndKeepsItsTimerAcrossRestarts) {
    CharacterStats slow = NpcStats();
    // The low speed keeps the NPC close to its spawn point during the run, so the changes counted
    // below come from the interval and not from where it has walked.
    slow.speed = 0.2f;
    QuietEnemy& npc = SpawnNpc("Npc", {6, 0, 0}, {0, 1}, slow);
    const std::string graph = ActionGraph(
        "NpcMoveTask",
        R"("enemyCtr": {"variable": "EnemyCtr"}, "animator": {"variable": "Animator"}, "updateDirectionInterval": 2)");
    Run(npc, graph);
    EXPECT_TRUE(npc.IsStatus(CharacterStatus::Moving));
    EXPECT_TRUE(Running(npc));

    std::vector<float> changes;  // the times the direction changed
    // Taken after Run and before the first step, so the draw made in the first frame counts as a
    // change.
    qb::Vector2 last = npc.currentDirection;
    const float start = qb::Time::TimeSinceStart();
    // With an interval of 2 s, draws fall at about 0, 2 and 4 s. Ending at 5 s lies midway before
    // the next one at 6 s, so rounding cannot alter the count of three.
    while (qb::Time::TimeSinceStart() - start < 5.0f) {
        world.Step();
        if (npc.currentDirection != last) changes.push_back(qb::Time::TimeSinceStart() - start);
        last = npc.currentDirection;
    }
    // Fatal, because the next checks index into the vector.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_LT(changes[0], 0.05f);
    EXPECT_NEAR(changes[1], 2.0f, 0.1f);  // a frame or two of float rounding
    EXPECT_NEAR(changes[2], 4.0f, 0.1f);
    EXPECT_EQ(npc.MoveController()->MoveVector(), qb::Vector3(last.x, 0, last.y));

    // Started again at 5 s: the countdown goes on (the next draw at 6 s, not at once).
    ASSERT_TRUE(npc.fsm->TriggerState("Other"));
    ASSERT_TRUE(npc.fsm->TriggerState("Act"));
    last = npc.currentDirection;
    // A reset countdown would draw in this first step, just as the first start did. An unchanged
    // direction shows that the remaining second is still being counted.
    world.Step();
    EXPECT_EQ(npc.currentDirection, last);
}

// --- The shipped graphs ---

TEST_F(GraphTasksTest, TheShippedGraphsLoadWithEveryTaskRegistered) {
    EXPECT_EQ(GraphTasks::Category(), "Quorble.io");
    // Nine conditions and seven actions. A new task must be added to the list and this number
    // raised with it.
    EXPECT_EQ(GraphTasks::Names().size(), 16u);
    GraphTasks::RegisterAll();
    for (std::string_view name : GraphTasks::Names()) EXPECT_TRUE(qb::TaskRegistry::Has(name)) << name;
    EXPECT_NE(CharacterGraphs::Load(CharacterGraphs::PlayerGraph), nullptr);
    EXPECT_NE(CharacterGraphs::Load(CharacterGraphs::EnemyGraph), nullptr);
    // A graph can be returned and still have logged a problem, so the log is checked as well as
    // the pointers.
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error), 0);
}

TEST_F(GraphTasksTest, AMissingGraphIsLoggedOnceAndGivesNoGraph) {
    world.ExpectError("Behaviour graph 'graphs/Nope.json' cannot be read: built-in resource 'graphs/Nope.json'");
    EXPECT_EQ(CharacterGraphs::Load("graphs/Nope.json"), nullptr);
    // The second call must give null again without another message: the count below would be 2 if
    // the failure were reported each time.
    EXPECT_EQ(CharacterGraphs::Load("graphs/Nope.json"), nullptr);
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error), 1);
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Behaviour graph 'graphs/Nope.json' cannot be read"));
}

TEST_F(GraphTasksTest, ThePlayersGraphMovesWhileTheStickIsHeldAndThrowsWhenItIsReleased) {
    // The last argument lets the character run its own shipped graph, so this test needs no call
    // to Run.
    PlayerControl& player = SpawnPlayer({6, 0, 0}, {0, 1}, true);
    world.Step();
    EXPECT_EQ(player.fsm->CurrentStateName(), "Idle");
    EXPECT_FALSE(player.IsStatus(CharacterStatus::Moving));

    player.OnMove({1, 0});
    world.Step();
    EXPECT_EQ(player.fsm->CurrentStateName(), "Move");
    EXPECT_TRUE(player.IsStatus(CharacterStatus::Moving));
    // 60 frames are one second, ample for the half second that a ball takes to start.
    ASSERT_TRUE(StepUntil([&] { return player.RollingBall() != nullptr; }, 60));
    Ball* ball = player.RollingBall();

    player.OnMove({0, 0});
    world.Step();
    // Releasing takes two steps: the ball is thrown in the first, and the graph is back in "Idle"
    // after the second.
    EXPECT_TRUE(ball->IsThrowing());
    EXPECT_EQ(player.RollingBall(), nullptr);
    world.Step();
    EXPECT_EQ(player.fsm->CurrentStateName(), "Idle");
    EXPECT_FALSE(player.IsStatus(CharacterStatus::Moving));

    // Knocked up while moving: movement stops, and comes back once it falls if the stick is still held.
    player.OnMove({0, 1});
    world.StepFrames(2);
    ASSERT_EQ(player.fsm->CurrentStateName(), "Move");
    ASSERT_TRUE(player.ThrowUp({0, 5, 0}, qb::ForceMode::Impulse, nullptr, BaseCharacter::ThrowCase::BallHit));
    world.Step();
    EXPECT_EQ(player.fsm->CurrentStateName(), "ThrownUp");
    EXPECT_FALSE(player.IsStatus(CharacterStatus::Moving));
    // The stick was not released since {0, 1} was sent, so the graph goes back to "Move" by
    // itself. 300 frames allow 5 s for the fall.
    ASSERT_TRUE(StepUntil([&] { return player.fsm->CurrentStateName() == "Move"; }, 300));
    EXPECT_TRUE(player.IsStatus(CharacterStatus::Moving));
}

TEST_F(GraphTasksTest, TheNpcGraphWandersRollsShootsAtATargetAheadAndChasesIt) {
    CharacterStats hunterStats = NpcStats();
    // Large enough to cover the 10 units between the two, so the hunter can notice its prey from
    // where it starts.
    hunterStats.detectRadius = 99;
    hunterStats.speed = 1;
    QuietEnemy& prey = SpawnNpc("Prey", {12, 0, 0});
    QuietEnemy& hunter = SpawnNpc("Hunter", {2, 0, 0}, {1, 0}, hunterStats, true);
    hunter.GetStatSystem()->characterStats.dodgeRate = 100;
    world.Step();
    EXPECT_EQ(hunter.fsm->CurrentStateName(), "Wander");
    EXPECT_TRUE(hunter.IsStatus(CharacterStatus::Moving));

    // Holds its own reference, because the hunter's RollingBall() is null once the ball is thrown
    // and the test still has to look at it.
    qb::Ref<Ball> ball;
    ASSERT_TRUE(StepUntil(
        [&] {
            // Runs before the state is read and skips null, so the frame that enters "Shoot" does
            // not wipe out the ball remembered from the frame before.
            if (Ball* b = hunter.RollingBall()) ball = b;
            return hunter.fsm->CurrentStateName() == "Shoot";
        },
        60 * 30))
        << "it never shot";
    ASSERT_TRUE(ball);
    EXPECT_TRUE(ball->IsThrowing());
    EXPECT_EQ(hunter.currentTarget.Get(), &prey);
    // "Shoot" lasts a single step here: the throw is finished on entry, and with a target set the
    // graph goes on to "Chase".
    world.Step();
    EXPECT_EQ(hunter.fsm->CurrentStateName(), "Chase");
}

}  // namespace
}  // namespace quorble

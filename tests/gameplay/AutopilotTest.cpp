// The autopilot steers the player's character through the game's own input path like a person would: it
// goes for an opponent, throws when the ball is big enough and the opponent close ahead, and keeps off the
// edge.
#include "gameplay/Autopilot.h"

#include <gtest/gtest.h>

#include "NpcTestWorld.h"
#include "gameplay/InputReader.h"
#include "gameplay/Mine.h"
#include "platform/input/InputDevices.h"

namespace quorble {
namespace {

using test::NpcStats;
using test::NpcTest;
using test::QuietEnemy;

class AutopilotTest : public NpcTest {
protected:
    void SetUp() override {
        NpcTest::SetUp();
        // The input reader's movement event reaches the player's character, as in the game.
        moveForward = InputReader::MoveEvent().AddListener([this](qb::Vector2 v) {
            if (match.moveListener) match.moveListener(v);
        });
        InputReader::Asset();
    }
    void TearDown() override {
        InputReader::MoveEvent().RemoveListener(moveForward);
        NpcTest::TearDown();
    }

    // SpawnPlayer's last argument is true here; the test of a character that is not ready leaves
    // it out and calls Ready itself. No frame runs between adding the component and setting its
    // player, so the pilot knows whom to steer from its first frame.
    PlayerControl& Pilot(const qb::Vector3& feet, const qb::Vector2& facing = {0, 1}) {
        PlayerControl& player = SpawnPlayer(feet, facing, true);
        pilot = &player.gameObject().AddComponent<Autopilot>();
        pilot->player = &player;
        return player;
    }

    QuietEnemy& StandingTarget(const qb::Vector3& feet) {
        QuietEnemy& npc = SpawnNpc("Target", feet);
        StandStill(npc);
        return npc;
    }

    Autopilot* pilot = nullptr;
    qb::ListenerId moveForward = 0;
};

TEST_F(AutopilotTest, ItRollsTowardsAStandingOpponentAndThrowsByLettingGoOfTheStick) {
    QuietEnemy& target = StandingTarget({11, 0, 0});
    PlayerControl& player = Pilot({1, 0, 0}, {0, 1});
    pilot->settings.throwSize = 0.9f;  // the arena is narrow: no room to grow a big ball on the way
    qb::Ref<Ball> thrown;
    ASSERT_TRUE(StepUntil(
        [&] {
            if (player.fsm->CurrentStateName() == "Throw") {
                EXPECT_EQ(pilot->Stick(), qb::Vector2(0)) << "the throw comes from letting go";
                return true;
            }
            if (Ball* ball = player.RollingBall()) thrown = ball;
            return false;
        },
        60 * 15))
        << "it never threw";
    ASSERT_TRUE(thrown);
    EXPECT_GE(thrown->CurrentSize(), pilot->settings.throwSize);
    EXPECT_TRUE(thrown->IsThrowing());
    EXPECT_TRUE(StepUntil([&] { return target.Killer() == &player; }, 120)) << "the throw missed";
    EXPECT_GT(player.TotalMoveDistance(), 1.0f);
    EXPECT_TRUE(qb::InputDevices::Current().LeftStick() == pilot->Stick()) << "it drives the gamepad stick";
}

TEST_F(AutopilotTest, AloneOnTheArenaItWandersWithoutWalkingOffTheEdge) {
    PlayerControl& player = Pilot({0, 0, 2.2f}, {0, 1});  // facing the north edge
    RunFor(30.0f);
    EXPECT_TRUE(match.removed.empty()) << "it fell in the water";
    EXPECT_FALSE(player.IsStatus(CharacterStatus::Dead));
    EXPECT_GT(player.TotalMoveDistance(), 10.0f);
}

TEST_F(AutopilotTest, InASmallMatchThePlayerNeverFallsOffOnItsOwn) {
    PlayerControl& player = Pilot({0, 0, 0});
    CharacterStats stats = NpcStats();
    stats.dodgeRate = 49;
    stats.chooseTarget = {{eTeam::Human, 1}, {eTeam::Npc, 1}};
    std::vector<BaseCharacter*> npcs = {&SpawnNpc("NPC (0)", {6, 0, 0}, {0, 1}, stats, true),
                                        &SpawnNpc("NPC (1)", {12, 0, 0}, {0, 1}, stats, true)};
    // Whoever falls comes back on a spawn point, as a spare life does, so the match lasts the whole run.
    float lastKnock = -100, lastTouch = -100;
    int falls = 0;
    std::vector<std::string> onItsOwn;
    match.onRemove = [&](BaseCharacter& c) {
        const float now = qb::Time::TimeSinceStart();
        // Knocked off is a knock-up or a body against it in the last seconds.
        if (&c == &player && now - lastKnock >= 3 && now - lastTouch >= 3)
            onItsOwn.push_back(qb::Format("at {0:0.0} s", now));
        Place(c, {6.0f * static_cast<float>(++falls % 3), 0.02f, 0}, {0, 1});
        c.Revive();
    };
    const float end = qb::Time::TimeSinceStart() + 40;
    float inMatch = 0;
    while (qb::Time::TimeSinceStart() < end) {
        world.Step();
        const float now = qb::Time::TimeSinceStart();
        if (player.IsStatus(CharacterStatus::ThrowingUp)) lastKnock = now;
        for (BaseCharacter* npc : npcs) {
            const qb::Vector3 offset = npc->transform().Position() - player.transform().Position();
            if (glm::length(qb::Vector2(offset.x, offset.z)) < 1.5f) lastTouch = now;  // bodies meet at 1 m
        }
        if (!player.IsStatus(CharacterStatus::Dead)) inMatch += qb::Time::DeltaTime();
    }
    EXPECT_TRUE(onItsOwn.empty()) << "it walked off by itself " << ::testing::PrintToString(onItsOwn);
    EXPECT_GT(inMatch, 39.0f);
    EXPECT_GT(player.TotalMoveDistance(), 40.0f) << "it played";
    EXPECT_GT(lastTouch, end - 40) << "it met the others";
}

TEST_F(AutopilotTest, ItKeepsOutOfALyingMinesBlastEvenWhereItWantsToGo) {
    Mine::RegisterTemplate();
    PlayerControl& player = Pilot({0, 0, 0}, {1, 0});
    // On B's centre: the part it roams to (the one with the most neighbours) and the way between A and C.
    Mine& mine = *qb::Templates::Instantiate(Mine::kTemplateName)->GetComponent<Mine>();
    mine.transform().SetPosition({6, 0, 0});
    mine.DoInitialize(player);
    float nearest = 1e9f;
    for (int i = 0; i < 60 * 20 && match.removed.empty(); ++i) {
        world.Step();
        const qb::Vector3 offset = player.transform().Position() - mine.transform().Position();
        nearest = std::min(nearest, glm::length(qb::Vector2(offset.x, offset.z)));
    }
    EXPECT_FALSE(mine.IsHit()) << "it stepped on the mine";
    EXPECT_GT(nearest, mine.influenceRange + 0.5f) << "its blast would have reached it";
    EXPECT_TRUE(match.removed.empty());
}

TEST_F(AutopilotTest, OnBreakingGroundItRunsForWholeGround) {
    PlayerControl& player = Pilot({6, 0, 0}, {0, 1});  // on B
    world.StepFrames(10);
    Part(1)->Break();
    ASSERT_TRUE(StepUntil([&] { return pilot->CurrentIntent() == Autopilot::Intent::Flee; }, 60));
    ASSERT_TRUE(StepUntil(
        [&] {
            BattlePlatformPart* under = maps->GetStandingZone(player.transform().Position());
            return under && !under->IsBreaking();
        },
        60 * 3))
        << "it stayed on the breaking part";
    EXPECT_TRUE(match.removed.empty());
}

TEST_F(AutopilotTest, ItSendsNothingWhileTheCharacterIsNotReadyAndLetsGoWhenDisabled) {
    std::vector<qb::Vector2> sent;
    PlayerControl& player = SpawnPlayer({6, 0, 0});
    pilot = &player.gameObject().AddComponent<Autopilot>();
    pilot->player = &player;
    // The recorder takes the place of the gamepad, so the test sees each vector sent and can tell
    // "sent nothing" from "sent zero".
    pilot->output = [&](const qb::Vector2& v) { sent.push_back(v); };
    world.StepFrames(30);
    EXPECT_TRUE(sent.empty());
    player.Ready();
    world.StepFrames(30);
    ASSERT_FALSE(sent.empty());
    EXPECT_NEAR(glm::length(sent.back()), 1.0f, 1e-4f);
    pilot->SetEnabled(false);
    world.Step();
    // A last zero has to go out on disabling, or the character would keep the full tilt sent
    // before.
    EXPECT_EQ(sent.back(), qb::Vector2(0));
}

// The shipped ring: a hub and a ring joined by narrow bridges, with water in between.
class AutopilotRingTest : public AutopilotTest {
protected:
    // Swaps the arena under the same fixture, so the helpers above work here unchanged.
    std::string MapPrefab() const override { return "Arena_Ring"; }
};

// The last part left of a shipped arena (every other part broken and gone), the player on the autopilot and
// an NPC of the brawler's numbers: the two get one another off. They used to stand still there for as long as
// they were let: the NPC pressed the player with every ball it started, the player was held in the part's
// middle by its look for the edge, and every ball either started was spent on the other at once.
struct LastPartCase {
    const char* name;
    const char* arena;
    int part;  // the part that stays
    std::uint64_t seed;
};

void PrintTo(const LastPartCase& c, std::ostream* os) { *os << c.name; }

class AutopilotLastPartTest : public AutopilotTest, public ::testing::WithParamInterface<LastPartCase> {
protected:
    std::string MapPrefab() const override { return GetParam().arena; }
};

TEST_P(AutopilotLastPartTest, TheLastTwoGetOneAnotherOff) {
    const LastPartCase& c = GetParam();
    const auto& parts = maps->CurrentBattlefield()->BattlefieldParts();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (static_cast<int>(i) == c.part) continue;
        parts[i]->Break();
        parts[i]->gameObject().SetActive(false);
    }
    world.Step();
    CharacterStats brawler = NpcStats();
    brawler.speed = 4.2f;
    brawler.mass = 220;
    brawler.detectRadius = 10;
    brawler.checkFallDistance = 0.3f;
    brawler.dodgeRate = 60;
    brawler.thinkInterval = {0.8f, 1.6f};
    brawler.chooseTarget = {{eTeam::Human, 1}, {eTeam::Npc, 3}};
    qb::Random::InitState(c.seed);
    const qb::Vector3 centre = Part(c.part)->GetCenter() * qb::Vector3(1, 0, 1);
    Pilot(centre + qb::Vector3(-1, 0, 0), {1, 0});
    SpawnNpc("NPC", centre + qb::Vector3(1, 0, 0), {0, 1}, brawler, true);
    EXPECT_TRUE(StepUntil([&] { return !match.removed.empty(); }, 60 * 150)) << "nobody fell in 150 s";
}

INSTANTIATE_TEST_SUITE_P(Table, AutopilotLastPartTest,
                         ::testing::Values(LastPartCase{"TwoOnTheRingsHub", "Arena_Ring", 0, 4},
                                           LastPartCase{"TwoOnACrossIsland", "Arena_Cross", 13, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutopilotRingTest, ItWalksTheRingAndItsBridgesWithoutFallingIntoAHole) {
    const auto spawns = maps->GetSpawnPoints(false);
    ASSERT_GE(spawns.size(), 2u);
    PlayerControl& player = Pilot(spawns[1]->transform().Position());  // on the ring, between two bridges
    bool onHub = false, onRing = false;
    const float end = qb::Time::TimeSinceStart() + 90.0f;
    while (qb::Time::TimeSinceStart() < end && match.removed.empty()) {
        world.Step();
        if (BattlePlatformPart* part = maps->GetStandingZone(player.transform().Position())) {
            onHub = onHub || part->Index() <= 6;  // parts 0 .. 6: the hub
            onRing = onRing || (part->Index() >= 7 && part->Index() <= 24);
        }
    }
    EXPECT_TRUE(match.removed.empty()) << "it fell in the water";
    EXPECT_TRUE(onHub && onRing) << "it crossed no bridge";
    EXPECT_GT(player.TotalMoveDistance(), 60.0f);
}

}  // namespace
}  // namespace quorble

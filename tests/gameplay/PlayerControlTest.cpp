// Tests of the player's character: set-up from the progress record, the movement input, the distance run,
// kills (count, PlayerKill, sound), the haptic pulse, the ball-size record and the HUD's knock-away panel.
#include <gtest/gtest.h>

#include <any>

#include "CharacterTestWorld.h"
#include "core/EventDispatcher.h"
#include "data/GameSave.h"
#include "gameplay/PlayerControl.h"
#include "platform/haptics/Haptics.h"
#include "platform/scene/Templates.h"
#include "platform/time/Time.h"

namespace quorble::test {
namespace {

using qb::Vector3;

// Adds to the character fixture a fresh haptic count, a record of each PlayerKill event and
// helpers that spawn the player. Calling SetUpAgain() on a living player stands for the next match
// with the same object.
class PlayerControlTest : public CharacterTest {
protected:
    // The base set-up runs first, before anything here is used. The pulse count is static, and the
    // tests compare it with absolute numbers, so it has to start at zero.
    void SetUp() override {
        CharacterTest::SetUp();
        qb::Haptics::ResetCount();
        EventDispatcher::I()->RegisterListener(
            EventID::PlayerKill, EventCallback::Lambda(this, [this](qb::Component*, const EventArgs* args) {
                // An ASSERT in a lambda leaves only the lambda: on a bad event the test is marked
                // failed, nothing is pushed and the test body runs on.
                ASSERT_NE(args, nullptr);
                ASSERT_EQ(args->size(), 1u);
                // any_cast throws unless the value is exactly an int, so this also fixes the type
                // of the event's argument.
                kills.push_back(std::any_cast<int>(args->front()));
            }));
    }

    // Places the player before its set-up runs, and with ready set also calls Ready(). The feet,
    // not the centre, go to the given point.
    PlayerControl& SpawnPlayer(const Vector3& feet = {0, 0, 0}, bool ready = true) {
        qb::GameObject* root = qb::Templates::Instantiate(CharacterTemplates::PlayerTemplate);
        root->transform().SetPosition(feet);
        PlayerControl& player = *root->GetComponent<PlayerControl>();
        SetUpAgain(player);
        if (ready) player.Ready();
        return player;
    }
    // Runs DoInitialize through to its end before it returns, so callers can check the result at
    // once without stepping frames.
    void SetUpAgain(PlayerControl& player) {
        CharacterConfig config;
        config.characterStats = Stats(5, 1, 1);
        RunToEnd(player.DoInitialize(eTeam::Human, config));
    }

    // The counts in the order they were posted, so a test sees both how many events came and what
    // each one said.
    std::vector<int> kills;
};

TEST_F(PlayerControlTest, TheTemplateStandsOnItsFeetOnThePlayerLayer) {
    PlayerControl& player = SpawnPlayer({1, 0, 1});
    // Gives the body time to come to rest on the ground; the height is then checked to within
    // 0.03.
    world.StepFrames(20);
    EXPECT_EQ(player.gameObject().Layer(), GameLayers::Player);
    EXPECT_NEAR(player.transform().Position().y, 0, 0.03f);
    qb::Bounds bounds = player.MoveController()->Collider()->GetBounds();
    EXPECT_NEAR(bounds.Min().y, player.transform().Position().y, 0.01f) << "origin at the feet";
    // The behaviour tree's data finds the player under this exact key, so the spelling is part of
    // the contract.
    EXPECT_EQ(player.BlackBoard()->GetObject<PlayerControl>("PlayerCtr"), &player);
}

TEST_F(PlayerControlTest, AGeneratedNameStaysAcrossMatchesAndASavedNameReplacesIt) {
    PlayerControl& player = SpawnPlayer();
    const std::string& name = player.Name();
    // "Player " has 7 characters and the number 3, which makes 10. This is an ASSERT because
    // substr and stoi below would throw on a shorter name.
    ASSERT_EQ(name.size(), 10u) << name;
    EXPECT_EQ(name.substr(0, 7), "Player ");
    int number = std::stoi(name.substr(7));
    EXPECT_GE(number, 100);
    EXPECT_LE(number, 999);
    // A copy on purpose: a reference could show the name as it is after the set-up, and the
    // comparison would then hold for any name.
    std::string generated = player.Name();
    SetUpAgain(player);
    EXPECT_EQ(player.Name(), generated);
    // The saved name is read during set-up, so it takes effect only with the next SetUpAgain().
    GameSave::I()->SetIngameName("Alice");
    SetUpAgain(player);
    EXPECT_EQ(player.Name(), "Alice");
    EXPECT_EQ(player.Rank(), GameSave::I()->Rank());
}

// The save is filled before the player is spawned, because set-up is what reads the upgrade level
// and the selected skill.
TEST_F(PlayerControlTest, StatsComeFromTheUpgradeRowAndTheSkillFromTheSelectedSkill) {
    GameSave::I()->SetUpgradeLevel(3);  // speed 5.4, mass 240
    GameSave::I()->UnlockSkill("Acceleration", true);
    PlayerControl& player = SpawnPlayer();
    EXPECT_FLOAT_EQ(player.GetStatSystem()->characterStats.speed, 5.4f);        // the base: a speed skill may run
    EXPECT_FLOAT_EQ(player.MoveController()->Rigidbody()->Mass(), 240.0f + 1);  // Pinky's zero bonus adds 1
    EXPECT_NE(player.GetStatSystem()->skill, nullptr);
}

// A save may name a skin that the table does not have; the player must still get an avatar, and
// the log must say why it is another one.
TEST_F(PlayerControlTest, AnUnknownSavedSkinFallsBackToTheDefaultSkinWithALogLine) {
    GameSave::I()->SetSkinId(99);
    PlayerControl& player = SpawnPlayer();
    ASSERT_NE(player.Avatar(), nullptr);
    EXPECT_EQ(player.Avatar()->gameObject().Name(), "Skin_Pinky");
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "saved skin 99 is not in the skin table"));
    world.log.Clear();

    // The second half uses an id the table knows, on the same player, to show that a later set-up
    // replaces the fallback skin.
    GameSave::I()->SetSkinId(6);
    SetUpAgain(player);
    world.Step();
    EXPECT_EQ(player.Avatar()->gameObject().Name(), "Skin_Grape");
}

// The fake scene keeps the listener the player subscribes, and the test calls it directly in place
// of the joystick.
TEST_F(PlayerControlTest, MovementInputHoldsTheMoveKeyWhileEnabled) {
    PlayerControl& player = SpawnPlayer();
    ASSERT_TRUE(calls.moveListener) << "subscribed while enabled";
    calls.moveListener({0.6f, 0.8f});
    EXPECT_EQ(player.move, qb::Vector2(0.6f, 0.8f));
    EXPECT_TRUE(player.IsKeyDown(INPUT_KEY::MOVE));
    // A zero vector is the release: it clears MOVE and leaves the empty key set, which
    // IsKeyDown(NONE) then reports.
    calls.moveListener({0, 0});
    EXPECT_FALSE(player.IsKeyDown(INPUT_KEY::MOVE));
    EXPECT_TRUE(player.IsKeyDown(INPUT_KEY::NONE));

    // Presses the key again so that disabling has something to clear. Otherwise a blocked player
    // would still count as moving.
    calls.moveListener({1, 0});
    player.SetEnabled(false);  // the match manager blocks the player
    EXPECT_EQ(calls.unsubscriptions, 1);
    EXPECT_FALSE(calls.moveListener);
    EXPECT_EQ(player.InputKeys(), INPUT_KEY::NONE);
    player.SetEnabled(true);
    // One subscription from the spawn and one from enabling again, matched by the single
    // unsubscription between them.
    EXPECT_EQ(calls.subscriptions, 2);
}

TEST_F(PlayerControlTest, AnInputReaderThatCameLaterIsSubscribedToAtTheNextSetUp) {
    // Has to be set before the spawn, since the player first tries to subscribe when it is
    // enabled.
    calls.takesMoveListeners = false;  // no input reader yet when the scene object is made
    PlayerControl& player = SpawnPlayer();
    EXPECT_FALSE(calls.moveListener);
    calls.takesMoveListeners = true;
    SetUpAgain(player);
    ASSERT_TRUE(calls.moveListener);
    calls.moveListener({0, 1});
    EXPECT_TRUE(player.IsKeyDown(INPUT_KEY::MOVE));
    // A further set-up with a live subscription must not add another, or each input would arrive
    // twice. The refused first try is not counted, so the total is 1.
    SetUpAgain(player);
    EXPECT_EQ(calls.subscriptions, 1) << "once";
}

TEST_F(PlayerControlTest, TheDistanceIsSpeedTimesTimeOnTheGroundAndStopsWhileBlocked) {
    PlayerControl& player = SpawnPlayer({0, 0, -5});
    world.StepFrames(3);
    Drive(player, {0, 1});
    // Measures the time that really passed, because whole frames need not add up to exactly 1 s.
    float start = qb::Time::TimeSinceStart();
    world.StepSeconds(1.0f);
    float elapsed = qb::Time::TimeSinceStart() - start;
    // At speed 5, one second gives about 5 units. The tolerance is the way covered in two frames
    // at 60 per second, 5 * 2 / 60 = 0.17.
    EXPECT_NEAR(player.TotalMoveDistance(), 5 * elapsed, 5 * 2.0f / 60);

    float before = player.TotalMoveDistance();
    player.SetEnabled(false);
    world.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(player.TotalMoveDistance(), before);
    player.SetEnabled(true);
    // The other way to stop: the component stays enabled here and only its movement is off, so it
    // still updates but must add nothing.
    player.EnableMovement(false);
    world.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(player.TotalMoveDistance(), before) << "not while standing";
    SetUpAgain(player);
    EXPECT_EQ(player.TotalMoveDistance(), 0) << "a new match counts anew";
}

// The pulse answers the knock itself, not its success.
TEST_F(PlayerControlTest, EveryKnockUpGivesOneHapticPulseAlsoARefusedOne) {
    PlayerControl& player = SpawnPlayer();
    player.ThrowUp(Vector3(0), qb::ForceMode::Force, nullptr, BaseCharacter::ThrowCase::Punch);
    EXPECT_EQ(qb::Haptics::PulseCount(), 1);
    // The shield makes the next ThrowUp return false, yet the count below still goes from 1 to 2.
    player.SetStatus(CharacterStatus::Shield);
    EXPECT_FALSE(player.ThrowUp({0, 10, 0}, qb::ForceMode::Impulse, nullptr, BaseCharacter::ThrowCase::BallHit));
    EXPECT_EQ(qb::Haptics::PulseCount(), 2);
}

TEST_F(PlayerControlTest, AKillIsCountedAndPostedWithTheNewCount) {
    PlayerControl& player = SpawnPlayer({-4, 0, -3});
    TestCharacter& npc = Spawn("Npc", {5, 0, 0});
    world.StepFrames(3);
    // An impulse is mass times change of velocity, so multiplying by the mass sends the NPC off at
    // (12, 6, 0) whatever it weighs. The player is passed as the one who threw it, and the kill is
    // credited to it.
    npc.ThrowUp(Vector3(12, 6, 0) * npc.MoveController()->Rigidbody()->Mass(), qb::ForceMode::Impulse, &player,
                BaseCharacter::ThrowCase::BallHit);
    ASSERT_TRUE(StepUntil([&] { return npc.IsStatus(CharacterStatus::Dead); }, 300));
    EXPECT_EQ(player.GetStatSystem()->GetKill(), 1);
    EXPECT_EQ(kills, std::vector<int>{1});
    // Posts 2 after the first kill's 1, so the argument is not added to the count, which would
    // give 3.
    player.KillNewEnemy(2);
    EXPECT_EQ(kills, (std::vector<int>{1, 2}));
    EXPECT_EQ(qb::Haptics::PulseCount(), 0) << "the player was not knocked";
}

TEST_F(PlayerControlTest, ThePlayersBallHitReachesTheHudAndItsThrowRaisesTheSizeRecord) {
    // The target stands 7 units ahead on the z axis, in the direction the player is driven, so the
    // ball in front reaches it first.
    TestCharacter& target = Spawn("Target", {0, 0, 3});
    PlayerControl& player = SpawnPlayer({0, 0, -4});
    world.StepFrames(3);
    Drive(player, {0, 1});
    player.CreateBall();
    ASSERT_TRUE(StepUntil([&] { return !target.hits.empty(); }, 200));
    ASSERT_EQ(calls.blowStates.size(), 1u);
    EXPECT_EQ(calls.blowStates[0].Get(), &target);

    struct Row {
        // The record before, the size of the thrown ball and the record after, which is the larger
        // of the two: 5 stays over 4.2, and 1 gives way to 1.5.
        float record, size, after;
    } rows[] = {{5, 4.2f, 5}, {1, 1.5f, 1.5f}};
    for (const Row& r : rows) {
        GameSave::I()->SetMaxQuorbleSize(r.record);
        Ball* ball = PooledBall();
        ball->DoInitialize(player, player.ballHolder->transform(), r.size);
        EXPECT_TRUE(player.ThrowBall(ball));
        EXPECT_FLOAT_EQ(GameSave::I()->MaxQuorbleSize(), r.after);
        // Ends this row's ball, so the next row throws one of its own.
        ball->Destroy();
    }
    // A missing ball is refused with false and does not crash the throw.
    EXPECT_FALSE(player.ThrowBall(nullptr));
}

}  // namespace
}  // namespace quorble::test

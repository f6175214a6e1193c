// The match HUD: the kill counter on the event bus, the countdown's length from its clip, and the knock-away
// panel's queue, distances and credits; the joystick layer's block switch.
#include <gtest/gtest.h>

#include <any>
#include <string>

#include "MatchScreenTestWorld.h"
#include "core/EventDispatcher.h"
#include "data/GameSave.h"
#include "gameplay/InputReader.h"
#include "gameplay/PlayerControl.h"
#include "platform/time/Time.h"
#include "support/game/RecordingMatchManager.h"
#include "ui/GameplayUI.h"
#include "ui/InputCanvas.h"

namespace quorble::test {
namespace {

// The player's character posts it; any live component will do as the sender.
void PostKill(std::any count) {
    // The listener casts this std::any back to the type it expects, so the type at the call
    // matters: PostKill(2) carries an int, PostKill(std::string("3")) does not. The event gets
    // only the address of args, a local, which is valid until this function returns.
    EventArgs args{std::move(count)};
    qb::Ref<qb::Component> sender = EventDispatcher::I();
    EventDispatcher::I()->PostEvent(EventID::PlayerKill, sender, &args);
}

// Opens the HUD before each test. hud is a plain pointer to the open screen, so a test that closes
// and reopens the HUD has to assign it anew.
class GameplayUITest : public MatchScreenTest {
protected:
    void SetUp() override {
        MatchScreenTest::SetUp();
        hud = Open<GameplayUI>("GameplayUI");
        ASSERT_NE(hud, nullptr);
    }
    std::string KillText() const { return hud->killText->GetText(); }
    GameplayUI* hud = nullptr;
};

TEST_F(GameplayUITest, OpensWithZeroKillsAndTheBlockingBackground) {
    EXPECT_EQ(GameplayUI::I.Get(), hud);
    EXPECT_TRUE(hud->IsUnique());
    EXPECT_EQ(KillText(), "0 Kill");
    EXPECT_TRUE(hud->blockBackground->ActiveSelf());
    EXPECT_FALSE(hud->countdownAnimator->gameObject().ActiveSelf());
}

TEST_F(GameplayUITest, KillCounterFollowsPlayerKillWhileActive) {
    PostKill(2);
    EXPECT_EQ(KillText(), "2 Kill");
    hud->Active(false);
    PostKill(5);
    EXPECT_EQ(KillText(), "2 Kill") << "a deactivated HUD misses the event";
    EXPECT_TRUE(CanvasManager::IsSpecificUIShown("GameplayUI")) << "still open";
    hud->Active(true);
    // The event carries the total, not an increment: 2 and then 6 gives "6 Kill", not 8, and the
    // missed 5 leaves no trace.
    PostKill(6);
    EXPECT_EQ(KillText(), "6 Kill");
}

TEST_F(GameplayUITest, KillCountOfAnotherTypeIsAnInvalidCastAndDropsTheListener) {
    // PostEvent catches the failed cast and logs it, so the exception does not reach the test. The
    // last words are the text of std::bad_any_cast, which differs between standard libraries.
    world.ExpectError("Error when PostEvent : PlayerKill, message : bad any_cast");
    PostKill(std::string("3"));
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Error when PostEvent : PlayerKill"));
    EXPECT_EQ(KillText(), "0 Kill");
    PostKill(4);
    EXPECT_EQ(KillText(), "0 Kill") << "the bus dropped the throwing listener";
}

TEST_F(GameplayUITest, CountdownLastsTheLengthOfItsGetReadyClip) {
    const qb::AnimatorController* controller = hud->countdownAnimator->Controller();
    ASSERT_NE(controller, nullptr);
    int state = controller->FindState(qb::Animator::StringToHash(GameplayUI::GetReadyState));
    ASSERT_GE(state, 0);
    const float length = controller->States()[static_cast<std::size_t>(state)].length;
    // The length comes from the clip, so a new clip needs no change here, but it has to be well
    // above the 0.1 seconds taken off below.
    ASSERT_GT(length, 1.0f);

    // PlayTutorial runs up to its first wait inside this call: both animators are on before any
    // frame has been stepped. The task stays in a local so that it can be asked for completion
    // later.
    qb::Task<void> countdown = hud->PlayTutorial();
    const float start = qb::Time::TimeSinceStart();
    EXPECT_TRUE(hud->countdownAnimator->gameObject().ActiveSelf());
    EXPECT_TRUE(hud->swipeAnimator->gameObject().ActiveSelf());
    world.StepSeconds(length - 0.1f);
    EXPECT_FALSE(countdown.IsCompleted());
    EXPECT_TRUE(hud->blockBackground->ActiveSelf()) << "touches are caught until the countdown ends";
    RunToEnd(countdown);
    const float elapsed = qb::Time::TimeSinceStart() - start;
    EXPECT_GE(elapsed, length - 1e-3f);
    // Three frames of 1/60 second, 0.05 in all, are allowed for the end to be noticed; a clip of 3
    // seconds has to finish between 2.999 and 3.05.
    EXPECT_LE(elapsed, length + 3.0f / 60.0f);
    EXPECT_FALSE(hud->blockBackground->ActiveSelf());
    EXPECT_FALSE(hud->countdownAnimator->gameObject().ActiveSelf());
    EXPECT_FALSE(hud->swipeAnimator->gameObject().ActiveSelf());
}

// Adds a player to the HUD tests and drives the knock-away panel by hand: Knock makes an entry,
// Fly moves the character, and a stepped frame lets the panel read it. The saved total is compared
// with an earlier reading, so the tests do not need it to start at zero.
class BlowStateTest : public GameplayUITest {
protected:
    void SetUp() override {
        GameplayUITest::SetUp();
        PlayerControl& control = MakeCharacter<PlayerControl>("Player", {0, 0, -10});
        match.player = control;
        player = &control;
        blow = hud->blowStateUI.Get();
        ASSERT_NE(blow, nullptr);
        save = GameSave::I();
    }
    // The player's ball knocks `loser` up: its killer is the player.
    void Knock(BaseCharacter& loser, BaseCharacter* by = nullptr) {
        // The force is zero, so the distances in these tests come from Fly, whose rise of 1 does
        // not count.
        loser.ThrowUp(qb::Vector3(0), qb::ForceMode::Impulse, by ? by : player, BaseCharacter::ThrowCase::BallHit);
        hud->ShowBlowState(loser);
    }
    void Fly(BaseCharacter& c, float dx) {
        c.transform().SetPosition(c.transform().Position() + qb::Vector3(dx, 1, 0));
    }
    std::string State() const { return blow->stateText->GetText(); }
    std::string Name() const { return blow->nameText->GetText(); }
    std::string Distance() const { return blow->distanceText->GetText(); }
    // Frames until the panel has slid in and taken its first entry.
    void UntilShowing() {
        // 120 frames is a limit, so that a panel that never shows fails the assertion instead of
        // looping for ever. Showing() turns true before an entry is taken, hence the extra frame
        // after it.
        world.StepUntil([&] { return blow->Showing(); }, 120);
        ASSERT_TRUE(blow->Showing());
        world.Step();
        ASSERT_NE(blow->CurrentBlowItem(), nullptr);
    }

    RecordingMatchManager match;  // its player is the killer of every knock-away
    BaseCharacter* player = nullptr;
    BlowStateUI* blow = nullptr;
    GameSave* save = nullptr;
};

TEST_F(BlowStateTest, AFlightIsShownMeasuredAndCreditedWhenItLands) {
    BaseCharacter& a = MakeCharacter("Ann", {2, 0, 3});
    const float hidden = blow->panel->AnchoredPosition().x;
    ASSERT_GT(hidden, 0) << "the template hides the panel off the right edge";
    Knock(a);
    // No frame has run since the hit: ShowBlowState fills the texts itself while the entry still
    // waits in the queue.
    EXPECT_EQ(State(), "Blowing!");
    EXPECT_EQ(Name(), "Ann");
    EXPECT_EQ(Distance(), "0.00m") << "the first distance has two fixed decimals";
    EXPECT_EQ(blow->QueueCount(), 1u);
    UntilShowing();
    EXPECT_FLOAT_EQ(blow->panel->AnchoredPosition().x, 0);

    Fly(a, 3.456f);
    world.Step();
    ASSERT_NE(blow->CurrentBlowItem(), nullptr);
    EXPECT_EQ(Distance(), "3.46m") << "later refreshes in general format";
    Fly(a, 1.5f);
    world.Step();
    EXPECT_EQ(Distance(), "4.96m");
    Fly(a, -2);  // drifting back toward the start does not lower the best distance
    world.Step();
    EXPECT_EQ(Distance(), "4.96m");

    const float total = save->TotalBlowDistance();
    a.SetStatus(CharacterStatus::Grounding);
    world.Step();
    EXPECT_TRUE(blow->CurrentBlowItem()->isComplete);
    // The credit is the rounded best distance, 4.96, and not the exact 4.956 or the 2.956 at which
    // the character lands.
    EXPECT_FLOAT_EQ(save->TotalBlowDistance(), total + 4.96f);
    EXPECT_FLOAT_EQ(save->MaxBlowDistance(), 4.96f);
    EXPECT_FLOAT_EQ(blow->TimeSpacing(), 1);

    // The panel stays a second, then slides out; its texts reset once it is out.
    world.StepSeconds(0.9f);
    EXPECT_FLOAT_EQ(blow->panel->AnchoredPosition().x, 0);
    world.StepSeconds(0.3f);
    EXPECT_FALSE(blow->Showing());
    // Showing() turns false when the slide out begins, 1 second after the landing, but the texts
    // are emptied only at its end. At 1.2 seconds the name is therefore still there.
    EXPECT_EQ(Name(), "Ann");
    world.StepSeconds(2);
    EXPECT_FLOAT_EQ(blow->panel->AnchoredPosition().x, hidden);
    EXPECT_EQ(State(), "Blowing!");
    EXPECT_EQ(Name(), "");
    EXPECT_EQ(Distance(), "");
    EXPECT_FLOAT_EQ(save->TotalBlowDistance(), total + 4.96f) << "credited once";
}

TEST_F(BlowStateTest, QueueTakesOneEntryPerKnockUpExceptTheOneOnDisplay) {
    BaseCharacter& a = MakeCharacter("Ann", {0, 0, 0});
    BaseCharacter& b = MakeCharacter("Bob", {5, 0, 0});
    Knock(a);
    Knock(b);
    UntilShowing();
    EXPECT_EQ(blow->CurrentBlowItem()->loser.Get(), &a);
    EXPECT_EQ(Name(), "Ann");
    EXPECT_EQ(blow->QueueCount(), 1u);

    Knock(a);  // the character on display: no new entry
    EXPECT_EQ(blow->QueueCount(), 1u);
    // Bob goes from x 5 to 7 before his second hit, so his two entries have different starts: 5
    // for the first and 7 for the second.
    Fly(b, 2);
    Knock(b);  // already waiting: a second entry, measured from this hit
    EXPECT_EQ(blow->QueueCount(), 2u);

    a.SetStatus(CharacterStatus::Grounding);
    world.Step();
    world.StepSeconds(1.05f);
    EXPECT_EQ(blow->CurrentBlowItem()->loser.Get(), &b);
    EXPECT_EQ(Name(), "Bob");
    // Bob moves and lands before the same frame, so that frame has to read the distance before it
    // closes the entry: 8 - 5 = 3.
    Fly(b, 1);
    b.SetStatus(CharacterStatus::Grounding);
    const float before = save->TotalBlowDistance();
    world.Step();
    EXPECT_FLOAT_EQ(save->TotalBlowDistance(), before + 3) << "the first entry measures from the first hit";
    world.StepSeconds(1.05f);
    ASSERT_NE(blow->CurrentBlowItem(), nullptr);
    EXPECT_FLOAT_EQ(blow->CurrentBlowItem()->startPos.x, 7) << "the second from the second";
}

TEST_F(BlowStateTest, AnEntryWhoseCharacterDiedBeforeItsTurnEndsAtOnceWithoutThePause) {
    BaseCharacter& a = MakeCharacter("Ann");
    BaseCharacter& b = MakeCharacter("Bob");
    BaseCharacter& c = MakeCharacter("Cat");
    Knock(a);
    Knock(b);
    Knock(c);
    UntilShowing();
    b.SetStatus(CharacterStatus::Dead);
    a.SetStatus(CharacterStatus::Grounding);
    world.Step();
    const float before = save->TotalBlowDistance();
    // A pause of its own for Bob would keep Cat off the panel until about 2 seconds after Ann's
    // landing, so finding Cat here proves that there was none.
    world.StepSeconds(1.05f);  // the pause after Ann; Bob is taken and completed at once, Cat follows
    world.Step();
    ASSERT_NE(blow->CurrentBlowItem(), nullptr);
    EXPECT_EQ(blow->CurrentBlowItem()->loser.Get(), &c);
    EXPECT_EQ(Name(), "Cat");
    EXPECT_FLOAT_EQ(save->TotalBlowDistance(), before) << "Bob's entry was never read: 0 m";
}

TEST_F(BlowStateTest, DyingInFlightShowsDefeatedInRed) {
    BaseCharacter& a = MakeCharacter("Ann");
    Knock(a);
    UntilShowing();
    Fly(a, 2.5f);
    a.SetStatus(CharacterStatus::Dead);
    world.Step();
    EXPECT_EQ(State(), "Defeated!");
    // The general format drops trailing zeros, so 2.5 is not written 2.50 as it would be at the
    // hit.
    EXPECT_EQ(Distance(), "2.5m");
    EXPECT_TRUE(blow->CurrentBlowItem()->isComplete);
    world.StepFrames(2);
    EXPECT_EQ(blow->stateText->GetColor(), qb::Color(1, 0, 0, 1)) << "red once the shake starts";
    EXPECT_FLOAT_EQ(save->MaxBlowDistance(), 2.5f);
}

TEST_F(BlowStateTest, AHitByAnotherCharacterEndsTheEntryAtOnce) {
    BaseCharacter& a = MakeCharacter("Ann");
    BaseCharacter& other = MakeCharacter("Rival");
    Knock(a);
    UntilShowing();
    Fly(a, 1);
    world.Step();
    ASSERT_FALSE(blow->CurrentBlowItem()->isComplete);
    // ThrowUp is called directly, without ShowBlowState, so the HUD is not told and the running
    // entry has to notice the new hit itself.
    a.ThrowUp(qb::Vector3(0), qb::ForceMode::Impulse, &other, BaseCharacter::ThrowCase::Punch);
    Fly(a, 4);
    world.Step();
    EXPECT_TRUE(blow->CurrentBlowItem()->isComplete);
    EXPECT_FLOAT_EQ(blow->CurrentBlowItem()->maxDistance, 5) << "this frame's read still counts";
}

TEST_F(BlowStateTest, AFlightThatStopsGainingEndsAfter180EqualReadsAndIsCreditedOnce) {
    BaseCharacter& a = MakeCharacter("Ann");
    Knock(a);  // read 1 (0 equals the best so far)
    UntilShowing();
    Fly(a, 1);
    world.Step();  // a gain
    const float before = save->TotalBlowDistance();
    int reads = 0;
    while (!blow->CurrentBlowItem()->isComplete && reads < 400) {
        // One equal read before the limit the character dies, so the next frame meets both reasons
        // to end: the count goes from 179 to 180 and the status is Dead. Two credits would add 2
        // instead of 1.
        if (blow->CurrentBlowItem()->solveIssue == BlowStateUI::StuckReads - 1) a.SetStatus(CharacterStatus::Dead);
        world.Step();
        ++reads;
    }
    EXPECT_EQ(blow->CurrentBlowItem()->solveIssue, BlowStateUI::StuckReads);
    EXPECT_FLOAT_EQ(save->TotalBlowDistance(), before + 1) << "ended by the count and by the death: once";
}

TEST(BlowItemTest, DistancesRoundToCentimetresTiesToEven) {
    qb::test::TestWorld world;
    qb::GameObject& go = qb::GameObject::Create("Loser");
    BaseCharacter& loser = go.AddComponent<BaseCharacter>();
    // 0.125 and 0.375 are exact in binary, so they are real ties: 12.5 goes down to the even 12
    // and 37.5 up to the even 38. Rounding half up would give 0.13 for the first.
    const std::pair<float, float> cases[] = {{0.125f, 0.12f}, {0.375f, 0.38f}, {1.004f, 1.0f}, {2.996f, 3.0f}};
    for (auto [x, expected] : cases) {
        BlowStateUI::BlowItem item;
        item.loser = loser;
        go.transform().SetPosition({x, 7, 0});  // height does not count
        EXPECT_FLOAT_EQ(item.GetCurrentDistance(), expected) << x;
    }
}

TEST_F(BlowStateTest, DisablingTheHudCreditsTheFlightOnDisplayAndKeepsTheQueue) {
    BaseCharacter& a = MakeCharacter("Ann");
    BaseCharacter& b = MakeCharacter("Bob");
    Knock(a);
    Knock(b);
    UntilShowing();
    Fly(a, 6);
    world.Step();
    ASSERT_EQ(blow->CurrentBlowItem()->loser.Get(), &a);
    const float before = save->TotalBlowDistance();
    hud->Active(false);  // the final blow of a won match: the match ends while Ann flies
    // No frame is stepped in between: Active(false) credits the flight itself, before it returns.
    EXPECT_FLOAT_EQ(save->TotalBlowDistance(), before + 6);
    EXPECT_EQ(blow->CurrentBlowItem(), nullptr);
    EXPECT_EQ(Name(), "");
    EXPECT_FALSE(blow->Showing());
    EXPECT_EQ(blow->QueueCount(), 1u) << "waiting entries stay for the next showing";

    // Bob's 2 metres are not read, because his entry has never been on display; completing the
    // queue credits the best distance read so far, which is 0.
    Fly(b, 2);
    hud->CompleteBlowStates();  // the match is over
    EXPECT_EQ(blow->QueueCount(), 0u);
    EXPECT_FLOAT_EQ(save->TotalBlowDistance(), before + 6) << "Bob was never read: 0 m";
    hud->Active(true);
    world.StepSeconds(1);
    EXPECT_EQ(blow->CurrentBlowItem(), nullptr);
}

TEST_F(BlowStateTest, ANewMatchStartsWithoutTheLastMatchsEntries) {
    BaseCharacter& a = MakeCharacter("Ann");
    BaseCharacter& b = MakeCharacter("Bob");
    Knock(a);
    Knock(b);
    UntilShowing();
    hud->Active(false);
    ASSERT_EQ(blow->QueueCount(), 1u);
    CanvasManager::Pop("GameplayUI");
    hud = Open<GameplayUI>("GameplayUI");
    // With a new instance the empty queue would prove nothing, as no entry could have been carried
    // over.
    ASSERT_EQ(hud->blowStateUI.Get(), blow) << "the same instance, opened again";
    EXPECT_EQ(blow->QueueCount(), 0u);
}

class InputCanvasTest : public MatchScreenTest {};

TEST_F(InputCanvasTest, OpensUnblockedAndBlocksTheJoystick) {
    InputCanvas* layer = Open<InputCanvas>("InputCanvas");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(InputCanvas::I.Get(), layer);
    ScreenTouchInput* touch = layer->touchInput.Get();
    ASSERT_NE(touch, nullptr);
    ASSERT_NE(touch->PanGesture(), nullptr);
    EXPECT_TRUE(touch->PanGesture()->Enabled());
    EXPECT_EQ(touch->inputReader, InputReader::Asset()) << "the game's input asset";
    world.Step();
    EXPECT_FALSE(touch->joytickRectTransform->gameObject().ActiveSelf()) << "idle until touched";
    EXPECT_GT(touch->Radius(), 0);

    layer->Block(true);
    EXPECT_FALSE(touch->PanGesture()->Enabled());
    layer->Block(false);
    EXPECT_TRUE(touch->PanGesture()->Enabled());

    // A blocked joystick is unblocked by the next opening.
    layer->Block(true);
    CanvasManager::Pop("InputCanvas");
    layer = Open<InputCanvas>("InputCanvas");
    // A block left over from one showing would leave the next with a joystick that ignores
    // touches.
    EXPECT_TRUE(layer->touchInput->PanGesture()->Enabled());
}

}  // namespace
}  // namespace quorble::test

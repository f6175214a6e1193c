// The revive offer: its countdown in game time, decline and revive with their order relative to the close,
// the single-press guard while the advert runs, and a failed or missing advert returning it to counting.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EndScreenTestWorld.h"
#include "platform/time/Time.h"

namespace quorble::test {
namespace {

// Opens the revive offer with a receiver that notes its answers, then lets the countdown, a button
// or the advert decide it. Timer() holds the game seconds left, and the decided state keeps a
// second press from counting. The journal records the order of closing and answering, which
// differs by outcome: a decline is answered after the close, a revive before it. An advert that
// fails hands the offer back to the countdown with the time that was left.
constexpr const char* kRevive = "ReviveDialog";

// Adds the receiver and its records to the end-screen world. Opening a second time reuses the same
// dialog object, while answers and journal go on growing within a case.
class ReviveDialogTest : public EndScreenTest {
protected:
    // Opens the offer with a receiver that notes its answers, and whether the offer was still open then.
    ReviveDialog* OpenOffer() {
        // Asks IsOpen at the moment of the answer, because afterwards both orders would look the
        // same.
        std::function<void(bool)> receiver = [this](bool revive) {
            answers.push_back(revive);
            journal.push_back(std::string(revive ? "revive" : "decline") +
                              (IsOpen(kRevive) ? " while open" : " after close"));
        };
        dialog = OpenScreen<ReviveDialog>(kRevive, UIParameters{receiver});
        return dialog;
    }
    // Playback speed of the dialog's own animator: 0 while an advert holds the offer, 1 while it
    // counts.
    float Speed() const { return dialog->animator->Speed(); }
    float CountdownSpeed() const { return dialog->countdownAnimator->Speed(); }

    ReviveDialog* dialog = nullptr;
    // One entry per answer, true for revive and false for decline.
    std::vector<bool> answers;
};

// The timer and the countdown display are separate clocks, so the display's clip has to last as
// long as reviveTime. If one is changed alone, the display ends before or after the offer does.
TEST_F(ReviveDialogTest, TheTemplateGivesAFiveSecondCountdownThatItsDisplayLastsToo) {
    ASSERT_NE(OpenOffer(), nullptr);
    EXPECT_EQ(dialog->UILayer(), eUILayer::Popup);
    EXPECT_FLOAT_EQ(dialog->reviveTime, 5.0f);
    const qb::AnimatorController* display = dialog->countdownAnimator->Controller();
    ASSERT_NE(display, nullptr);
    EXPECT_FLOAT_EQ(display->States()[static_cast<std::size_t>(display->DefaultState())].length, dialog->reviveTime);
    EXPECT_TRUE(dialog->animator->HasState(ReviveDialog::ShowState));
    EXPECT_TRUE(dialog->animator->GetCurrentStateInfo().IsName(ReviveDialog::ShowState)) << "Show started on opening";
    EXPECT_EQ(world.log.Count(qb::LogLevel::Warning), 0);
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error), 0);
}

TEST_F(ReviveDialogTest, TheCountdownRunsInGameTimeAndDeclinesAfterClosingWhenItRunsOut) {
    ASSERT_NE(OpenOffer(), nullptr);
    world.StepSeconds(4.8f);
    EXPECT_TRUE(answers.empty());
    EXPECT_NEAR(dialog->Timer(), 0.2f, 0.05f);

    qb::Time::SetTimeScale(0);
    world.StepSeconds(3);
    EXPECT_TRUE(answers.empty()) << "a paused game does not run the offer down";
    EXPECT_NEAR(dialog->Timer(), 0.2f, 0.05f);
    qb::Time::SetTimeScale(0.5f);
    world.StepSeconds(0.3f);
    EXPECT_TRUE(answers.empty()) << "0.3 real seconds at half speed are 0.15 game seconds";

    ASSERT_TRUE(StepUntil([&] { return !answers.empty(); }, 1));
    world.StepFrames(3);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(journal, std::vector<std::string>{"decline after close"});
    EXPECT_FALSE(IsOpen(kRevive));
}

TEST_F(ReviveDialogTest, DeclineClosesBeforeItAnswersAndTakesOnePressOnly) {
    ASSERT_NE(OpenOffer(), nullptr);
    ASSERT_TRUE(ui.Click("CloseButton"));
    EXPECT_TRUE(dialog->Decided());
    // The handlers are called directly, so the presses reach them even though the offer is already
    // closing.
    dialog->OnClickButtonClose();   // a second press while the first closes
    dialog->OnClickButtonRevive();  // and the other button
    world.StepFrames(5);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(journal, std::vector<std::string>{"decline after close"});
    EXPECT_EQ(ads.shows, 0);
}

// The order is the reverse of a decline: the receiver hears true while the offer is still open.
// Code that reacts to the answer can therefore not assume that the offer has gone.
TEST_F(ReviveDialogTest, ARewardedAdvertAnswersBeforeClosing) {
    ads.answerAtOnce = true;
    ASSERT_NE(OpenOffer(), nullptr);
    ASSERT_TRUE(ui.Click("ReviveButton"));
    ASSERT_TRUE(StepUntil([&] { return !IsOpen(kRevive); }, 1));
    world.StepFrames(2);
    EXPECT_EQ(ads.shows, 1);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(journal, (std::vector<std::string>{"LoadingDialog hidden", "revive while open"}))
        << "the advert front closes its overlay, then the answer goes out, then the offer closes";
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Info, "Get Normal ads for Revive Ads successfully"));
}

TEST_F(ReviveDialogTest, WhileTheAdvertRunsPressesDoNothingAndTheCountdownCannotExpire) {
    ASSERT_NE(OpenOffer(), nullptr);
    world.StepSeconds(2);
    ASSERT_TRUE(ui.Click("ReviveButton"));
    ASSERT_TRUE(ads.Waiting());
    // About 3 of the 5 seconds are left here, so the 8 seconds stepped below would run the offer
    // out if the timer were not held.
    const float left = dialog->Timer();
    EXPECT_EQ(Speed(), 0.0f);
    EXPECT_EQ(CountdownSpeed(), 0.0f) << "the countdown display freezes";

    world.StepSeconds(8);
    EXPECT_TRUE(answers.empty()) << "the countdown cannot run out during the advert";
    EXPECT_FLOAT_EQ(dialog->Timer(), left);
    dialog->OnClickButtonClose();
    dialog->OnClickButtonRevive();
    world.StepFrames(3);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(ads.shows, 1);

    // An unconfirmed reward sends no answer. It clears the guard and sets both animators running
    // again, so the player can still press or let the time run out.
    ads.Answer(false);  // shown, but the reward was not confirmed
    world.StepFrames(3);
    EXPECT_FALSE(dialog->Decided());
    EXPECT_EQ(Speed(), 1.0f);
    EXPECT_EQ(CountdownSpeed(), 1.0f);
    EXPECT_NEAR(dialog->Timer(), left, 0.1f) << "it goes on from the time left, not from the start";
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Info, "Get Normal ads for Revive Ads failed"));
    EXPECT_TRUE(IsOpen(kRevive));

    // The limit is the time left plus half a second, so a countdown that started over from 5 would
    // miss it.
    ASSERT_TRUE(StepUntil([&] { return !answers.empty(); }, left + 0.5f));
    EXPECT_EQ(answers, std::vector<bool>{false});
}

// The offer goes on counting beneath the notice. When time runs out, the notice has to go first,
// then the offer, and the decline comes last; otherwise the notice would stay behind on its own.
TEST_F(ReviveDialogTest, WithoutAnAdvertTheNoticeOpensAndTheCountdownClosesItBeforeTheOffer) {
    ads.available = false;  // as the services facade reports while no advert network is installed
    ASSERT_NE(OpenOffer(), nullptr);
    ASSERT_TRUE(ui.Click("ReviveButton"));
    world.StepFrames(3);
    EXPECT_TRUE(IsOpen("NotifyDialog"));
    EXPECT_FALSE(dialog->Decided()) << "the guard is cleared again";
    EXPECT_EQ(ads.shows, 0);
    EXPECT_TRUE(answers.empty());

    ASSERT_TRUE(StepUntil([&] { return !answers.empty(); }, 6));
    world.StepFrames(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"NotifyDialog hidden", "decline after close"}));
    EXPECT_FALSE(IsOpen("NotifyDialog"));
    EXPECT_FALSE(IsOpen(kRevive));
}

// Checks what an opening must reset on a reused object: the guard, the timer, the animator speed
// and the place in the countdown display.
TEST_F(ReviveDialogTest, AReusedOfferStartsOverAndACountdownOfZeroDeclinesOnItsFirstFrame) {
    ASSERT_NE(OpenOffer(), nullptr);
    ASSERT_TRUE(ui.Click("CloseButton"));
    world.StepFrames(3);
    ASSERT_EQ(answers.size(), 1u);

    ReviveDialog* first = dialog;
    ASSERT_NE(OpenOffer(), nullptr);
    EXPECT_EQ(dialog, first) << "the instance is reused";
    EXPECT_FALSE(dialog->Decided());
    EXPECT_NEAR(dialog->Timer(), dialog->reviveTime, 0.1f);
    EXPECT_EQ(Speed(), 1.0f);
    EXPECT_LT(dialog->countdownAnimator->GetCurrentStateInfo().normalizedTime, 0.1f) << "the display starts over";
    ASSERT_TRUE(ui.Click("CloseButton"));
    world.StepFrames(3);
    ASSERT_EQ(answers.size(), 2u);

    // reviveTime belongs to the reused object, so the zero set here is what the next opening
    // counts from.
    dialog->reviveTime = 0;
    // Drops the two earlier declines, so the journal holds the third answer alone.
    journal.clear();
    ASSERT_NE(OpenOffer(), nullptr);
    world.StepFrames(3);
    EXPECT_EQ(answers.size(), 3u);
    EXPECT_EQ(journal, std::vector<std::string>{"decline after close"});
}

// Tries an empty parameter list and one with a wrong type in the receiver's position. Neither has
// anyone to answer, yet the countdown must still close the offer, and each round waits for that
// before the next opens.
TEST_F(ReviveDialogTest, AnOfferWithoutAReceiverStillCountsDownAndCloses) {
    for (UIParameters parameters : {UIParameters{}, UIParameters{std::string("not a receiver")}}) {
        dialog = OpenScreen<ReviveDialog>(kRevive, parameters);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(StepUntil([&] { return !IsOpen(kRevive); }, 6));
    }
    // The answer is due after the close, so a fault in sending it to nobody would be logged in
    // these frames.
    world.StepFrames(2);
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error), 0);
}

}  // namespace
}  // namespace quorble::test

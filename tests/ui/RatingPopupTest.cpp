// The store-rating popup as the rating prompt opens it: the default stars, a star tap, the rate and close
// actions once each and cleared with the hide, and taps during the entrance that run nothing, also on the
// opening after one.
#include <gtest/gtest.h>

#include <string>

#include "DialogTestWorld.h"
#include "flow/RatingManager.h"
#include "platform/review/InAppReview.h"
#include "ui/RatingPopup.h"
#include "ui/UIItemStar.h"

namespace quorble::test {
namespace {

constexpr std::string_view Screen = "RatingPopup";

class RatingPopupTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        qb::InAppReview::Reset();
    }
    void TearDown() override {
        qb::InAppReview::Reset();
        DialogTest::TearDown();
    }

    static RatingPopup* Shown() { return dynamic_cast<RatingPopup*>(CanvasManager::IsSpecificUIShown(Screen)); }
    static std::string At(std::string_view below) { return PopupPath(Screen, below); }

    // Opens the popup as the rating prompt does and runs frames until its opener has registered its actions.
    RatingPopup* OpenByThePrompt() {
        RatingManager::I()->ShowRatePopup();
        StepUntil([] { return Shown() && Shown()->HasEvents(); }, 3);
        return Shown();
    }

    // Which stars show the lit sprite, as "11100".
    static std::string Lit(const RatingPopup& popup) {
        std::string out;
        for (const qb::Ref<UIItemStar>& star : popup.stars)
            out += star->starImage->Sprite() == star->starOn ? '1'
                                                             : (star->starImage->Sprite() == star->starOff ? '0' : '?');
        return out;
    }
};

TEST_F(RatingPopupTest, TheDefaultStarsLightOnEveryOpeningAndATapRelightsThem) {
    RatingPopup* popup = OpenByThePrompt();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->stars.size(), 5u);
    EXPECT_EQ(popup->_defaultStar, 4);
    EXPECT_NE(popup->stars[0]->starOn, popup->stars[0]->starOff) << "two sprites";
    EXPECT_EQ(Lit(*popup), "11111");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(popup->stars[static_cast<std::size_t>(i)]->Index(), i);
    ASSERT_TRUE(ui.Click(At("Panel/Stars/Star1")));
    EXPECT_EQ(Lit(*popup), "10000");
    ASSERT_TRUE(ui.Click(At("Panel/Stars/Star3")));
    EXPECT_EQ(Lit(*popup), "11100");
    EXPECT_EQ(qb::InAppReview::Requests(), 0) << "the choice is only shown";

    ASSERT_TRUE(ui.Click(At("Panel/ButtonClose")));
    ui.Step(2);
    ASSERT_EQ(Shown(), nullptr);
    ASSERT_EQ(OpenByThePrompt(), popup) << "the instance is reused";
    EXPECT_EQ(Lit(*popup), "11111") << "back to the default";
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error), 0);
}

TEST_F(RatingPopupTest, RateRunsTheReviewOnceAndTheHideClearsBothActions) {
    RatingPopup* popup = OpenByThePrompt();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(ui.Click(At("Panel/ButtonRate")));
    EXPECT_EQ(Shown(), nullptr) << "closed";
    EXPECT_FALSE(popup->HasEvents());
    ui.StepSeconds(0.5f);
    EXPECT_EQ(qb::InAppReview::Requests(), 1);
    EXPECT_EQ(qb::InAppReview::Launches(), 1);
    EXPECT_TRUE(save->IsRateApp()) << "a completed flow counts as rated";
    popup->OnBtnRate();  // a call after the hide finds no action
    ui.StepSeconds(0.5f);
    EXPECT_EQ(qb::InAppReview::Requests(), 1);

    // Close runs the opener's close action (which does nothing) and no review.
    int rated = 0, closed = 0;
    RatingPopup* again = OpenByThePrompt();
    ASSERT_EQ(again, popup);
    again->RegisterEvents([&] { ++rated; }, [&] { ++closed; });
    ASSERT_TRUE(ui.Click(At("Panel/ButtonClose")));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(rated, 0);
    EXPECT_FALSE(popup->HasEvents());
}

TEST_F(RatingPopupTest, ATapDuringTheEntranceRunsNothingAlsoOnTheNextOpening) {
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        RatingManager::I()->ShowRatePopup();
        ui.StepSeconds(0.7f);  // the "Show" clip has played; the opener still waits
        RatingPopup* popup = Shown();
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(popup->HasEvents());
        ASSERT_TRUE(ui.Click(At("Panel/ButtonRate")));
        EXPECT_EQ(Shown(), nullptr) << "the tap closes the popup";
        ui.StepSeconds(1.5f);  // the opener's wait ends after the popup has gone
        EXPECT_EQ(qb::InAppReview::Requests(), 0) << "and runs no review";
    }
    RatingPopup* popup = OpenByThePrompt();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(ui.Click(At("Panel/ButtonRate")));
    ui.StepSeconds(0.5f);
    EXPECT_EQ(qb::InAppReview::Requests(), 1) << "after the entrance, rate asks for the review";
}

}  // namespace
}  // namespace quorble::test

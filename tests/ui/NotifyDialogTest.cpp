// The message box: which parameters show the confirm button and its action, the single-press guard across
// confirm and close, and parameters of the wrong type.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>

#include "PopupTestWorld.h"
#include "support/ui/UIDriver.h"
#include "ui/NotifyDialog.h"

namespace quorble::test {
namespace {

// Presses the buttons of the message box through the UI driver or calls their handlers directly,
// then counts what came of it. Two counters in the fixture carry the results: one rises when the
// confirm action runs, the other when the canvas manager reports this dialog popped. The dialog
// closes only after an exit animation, so the tests step frames until it is no longer shown before
// they look at the final state.
constexpr const char* ClosePath = "Canvas/UI/Popup/NotifyDialog/Panel/ButtonClose";
constexpr const char* ConfirmPath = "Canvas/UI/Popup/NotifyDialog/Panel/ButtonConfirm";

class NotifyDialogTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        // The event reports every popped screen, so the identifier is compared to count this
        // dialog alone.
        CanvasManager::EventOnMenuPopped() = [this](BaseUIComp& screen) {
            if (screen.UIIdentifier == "NotifyDialog") ++pops;
        };
    }
    // The handler captures this fixture and is held by a static event, so it must be dropped
    // before the fixture is destroyed.
    void TearDown() override { CanvasManager::EventOnMenuPopped() = nullptr; }

    // [text], [text, showConfirm] or [text, showConfirm, action counting its runs].
    UIParameters Parameters(int count, bool showConfirm) {
        // The text is stored as a std::string; the lists are cumulative, so an action can't be
        // passed without the flag before it.
        UIParameters p{std::string(NotifyDialog::NotEnoughCoinsText)};
        if (count >= 2) p.emplace_back(showConfirm);
        if (count >= 3) p.emplace_back(std::function<void()>([this] { ++actions; }));
        return p;
    }
    bool Closed() const { return CanvasManager::IsSpecificUIShown("NotifyDialog") == nullptr; }

    int pops = 0;
    int actions = 0;
};

TEST_F(NotifyDialogTest, ConfirmShowsOnlyWhenAskedAndRunsItsActionOnce) {
    const struct {
        const char* name;
        int count;
        bool showConfirm;
        int actionsAfterConfirm;  // -1: the button is not there to press
    } cases[] = {
        {"text only", 1, false, -1},
        {"confirm with action", 3, true, 1},
        {"hidden confirm with action", 3, false, -1},
        {"confirm without action", 2, true, 0},
    };
    qb::test::UIDriver ui(world);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter belongs to the fixture and would otherwise carry the runs of the previous
        // case into this one.
        actions = 0;
        auto* dialog = Push<NotifyDialog>("NotifyDialog", Parameters(c.count, c.showConfirm));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(ui.TextOf("Canvas/UI/Popup/NotifyDialog/Panel/NotifyText"), NotifyDialog::NotEnoughCoinsText);
        EXPECT_EQ(ui.IsActive(ConfirmPath), c.showConfirm);
        if (c.actionsAfterConfirm < 0) {
            EXPECT_FALSE(ui.CanClick(ConfirmPath));
            dialog->OnClickButtonConfirm();  // even from code, a hidden button runs no action
            EXPECT_EQ(actions, 0);
        } else {
            EXPECT_TRUE(ui.Click(ConfirmPath));
            EXPECT_EQ(actions, c.actionsAfterConfirm);
        }
        // The case must end with the dialog closed, because the next one pushes the same
        // identifier again.
        EXPECT_TRUE(StepUntil([&] { return Closed(); }, 2));
        EXPECT_FALSE(dialog->gameObject().ActiveSelf());
    }
}

TEST_F(NotifyDialogTest, FirstPressDecidesAndTheDialogClosesOnce) {
    qb::test::UIDriver ui(world);
    auto* dialog = Push<NotifyDialog>("NotifyDialog", Parameters(3, true));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->Decided());
    ASSERT_TRUE(ui.Click(ConfirmPath));
    EXPECT_TRUE(dialog->Decided());
    // The result is not checked, since whether the click lands during the exit doesn't matter,
    // only that nothing more happens.
    ui.Click(ClosePath);  // quick, during the exit animation
    dialog->OnClickButtonConfirm();
    dialog->OnClickButtonClose();
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(Closed()) << "the exit animation plays first";
    ASSERT_TRUE(StepUntil([&] { return Closed(); }, 2));
    // Leaves time for a second close, had one been queued by the extra presses, to show up in the
    // count.
    world.StepSeconds(1.0f);
    EXPECT_EQ(pops, 1) << "closed once";
    EXPECT_EQ(actions, 1);

    // Opening again clears the guard.
    ASSERT_EQ(Push<NotifyDialog>("NotifyDialog", Parameters(1, false)), dialog);
    EXPECT_FALSE(dialog->Decided());
    EXPECT_TRUE(ui.Click(ClosePath));
    EXPECT_TRUE(StepUntil([&] { return Closed(); }, 2));
    EXPECT_EQ(pops, 2);
}

TEST_F(NotifyDialogTest, ParametersOfTheWrongTypeAreAnInvalidCast) {
    // In order: no text at all, an int for the text, and a valid text followed by a string where
    // the bool belongs.
    const UIParameters wrong[] = {
        {},
        {std::any(42)},
        {std::any(std::string("text")), std::any(std::string("yes"))},
    };
    for (const UIParameters& parameters : wrong) {
        qb::Task<qb::Ref<BaseUIComp>> push = Start("NotifyDialog", parameters);
        ASSERT_TRUE(StepUntil([&] { return push.IsCompleted(); }, 1));
        EXPECT_THROW(push.Result(), std::bad_any_cast);
        EXPECT_TRUE(Closed());
    }
    // A const char* text is a text too; the dialog still opens after the failures.
    EXPECT_NE(Push<NotifyDialog>("NotifyDialog", UIParameters{std::any(NotifyDialog::NoRewardAdsText)}), nullptr);
}

}  // namespace
}  // namespace quorble::test

// The forced notice: it waits in real time (and shows) at a time scale of 0, its close button is guarded, and
// its closed state is its object being inactive.
#include <gtest/gtest.h>

#include "PopupTestWorld.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "support/ui/UIDriver.h"
#include "ui/ForceNotifyDialog.h"

namespace quorble::test {
namespace {

constexpr const char* ClosePath = "Canvas/ForceNotifyDialog/Panel/ButtonClose";

TEST_F(PopupTest, ForcedNoticeWaitsInRealTimeAtTimeScaleZero) {
    // At scale 0 scaled time stands still, so a wait or clip that used it would never finish,
    // however many seconds are stepped.
    qb::Time::SetTimeScale(0);
    ForceNotifyDialog& notice = ForceNotifyDialog::Create(&CanvasManager::UICanvas()->transform());
    EXPECT_FALSE(notice.gameObject().ActiveSelf()) << "built closed";
    qb::test::UIDriver ui(world);

    qb::Task<void> show = notice.Show("No internet connection");
    EXPECT_TRUE(notice.gameObject().ActiveSelf());
    EXPECT_EQ(ui.TextOf("Canvas/ForceNotifyDialog/Panel/NotifyText"), "No internet connection");
    // The two steps bracket the end of the animation: 0.05 seconds before it the task must still
    // run, and 0.05 seconds after it the task must be done.
    world.StepSeconds(ForceNotifyDialog::AnimationSeconds - 0.05f);
    EXPECT_FALSE(show.IsCompleted());
    world.StepSeconds(0.1f);
    EXPECT_TRUE(show.IsCompleted()) << "Show ends with its animation, not with the player";
    EXPECT_FLOAT_EQ(notice.GetComponent<qb::CanvasGroup>()->Alpha(), 1.0f) << "its clip played in real time";

    ASSERT_TRUE(ui.Click(ClosePath));
    // The decision is recorded by the click itself, before a frame runs. The object goes inactive
    // only after the exit animation.
    EXPECT_TRUE(notice.Decided());
    world.StepSeconds(ForceNotifyDialog::AnimationSeconds - 0.05f);
    EXPECT_TRUE(notice.gameObject().ActiveSelf()) << "still playing its exit";
    // Pressed 0.05 seconds before the exit ends. If it restarted the exit, the object would still
    // be active after the 0.1 second step that follows.
    ui.Click(ClosePath);  // a second press does nothing
    world.StepSeconds(0.1f);
    EXPECT_FALSE(notice.gameObject().ActiveSelf()) << "closed: its object is inactive";

    qb::Task<void> again = notice.Show("Try again");
    // Without this reset the guard left by the earlier close would swallow the player's click on
    // the reopened notice.
    EXPECT_FALSE(notice.Decided()) << "a new Show clears the guard";
    world.StepSeconds(0.5f);
    EXPECT_TRUE(again.IsCompleted());
    EXPECT_TRUE(ui.Click(ClosePath));
}

TEST_F(PopupTest, ForcedNoticeWithoutACanvasDrawsOnItsOwnAboveTheScreens) {
    ForceNotifyDialog& notice = ForceNotifyDialog::Create(nullptr);
    // With no canvas passed in, the notice is parented to a holder that carries its own canvas; a
    // UI element needs one above it to be drawn.
    qb::Transform* holder = notice.transform().Parent();
    ASSERT_NE(holder, nullptr);
    qb::Canvas* canvas = holder->gameObject().GetComponent<qb::Canvas>();
    ASSERT_NE(canvas, nullptr);
    // A higher sorting order draws later, which puts the notice over the screens of the shared
    // canvas.
    EXPECT_GT(canvas->SortingOrder(), CanvasManager::UICanvas()->SortingOrder());
    qb::Task<void> show = notice.Show("Server maintenance");
    world.StepSeconds(0.5f);
    EXPECT_TRUE(show.IsCompleted());
    qb::test::UIDriver ui(world);
    EXPECT_TRUE(ui.Click("ForceNotifyCanvas/ForceNotifyDialog/Panel/ButtonClose"));
    world.StepSeconds(0.5f);
    EXPECT_FALSE(notice.gameObject().ActiveSelf());
    // Passing no canvas is a supported case, so it must not log a warning.
    EXPECT_EQ(world.log.Count(qb::LogLevel::Warning), 0);
}

}  // namespace
}  // namespace quorble::test

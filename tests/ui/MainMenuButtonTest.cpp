// MainMenuButton: the badge, the level lock, and the pop-in / shrink-away appearance.
#include <gtest/gtest.h>

#include "platform/ui/UI.h"
#include "support/TestWorld.h"
#include "support/ui/UITestObjects.h"
#include "ui/MainMenuButton.h"

namespace quorble {
namespace {

class MainMenuButtonTest : public qb::test::EngineTest {
protected:
    void SetUp() override {
        qb::GameObject& canvas = qb::test::MakeCanvas();
        object = &qb::test::MakeImage(canvas, "Daily", {190, 190});
        // Added before MainMenuButton, which takes the Button from its own object when it is
        // created; in the other order it would find none.
        object->AddComponent<qb::Button>();
        badge = &qb::test::MakeRect(*object, "Badge");
        lock = &qb::test::MakeRect(*object, "Lock");
        lockText = &qb::test::MakeRect(*lock, "LockText").AddComponent<qb::Text>();
        button = &object->AddComponent<MainMenuButton>();
        button->notifyObject = badge;
        button->lockObject = lock;
        button->lockText = lockText;
    }

    qb::GameObject* object = nullptr;
    qb::GameObject* badge = nullptr;
    qb::GameObject* lock = nullptr;
    qb::Text* lockText = nullptr;
    MainMenuButton* button = nullptr;
};

TEST_F(MainMenuButtonTest, AssignDataSetsTheBadgeAndLocksAboveLevelZero) {
    ASSERT_NE(button->Button(), nullptr) << "taken from the same object when created";
    struct Case {
        bool notify;
        int lockLevel;
        bool interactable;
        const char* lockLine;  // null: the lock is hidden
    };
    // Levels count from 0 and are shown from 1, so lock level 2 reads "Level 3". 0 and -1 both
    // mean unlocked, and the badge is independent of the lock: it can show on a locked button.
    const Case cases[] = {{true, 0, true, nullptr},
                          {false, -1, true, nullptr},
                          {false, 2, false, "Level 3"},
                          {true, 1, false, "Level 2"}};
    for (const Case& c : cases) {
        button->AssignData(c.notify, c.lockLevel);
        EXPECT_EQ(badge->ActiveSelf(), c.notify) << c.lockLevel;
        EXPECT_EQ(button->Button()->Interactable(), c.interactable) << c.lockLevel;
        EXPECT_EQ(lock->ActiveSelf(), c.lockLine != nullptr) << c.lockLevel;
        if (c.lockLine) {
            EXPECT_EQ(lockText->GetText(), c.lockLine);
        }
    }
    button->EnableNotify(false);
    EXPECT_FALSE(badge->ActiveSelf());
}

TEST_F(MainMenuButtonTest, MissingBadgeLockAndTextAreSkipped) {
    button->notifyObject.Reset();
    button->lockObject.Reset();
    button->lockText.Reset();
    button->AssignData(true, 4);
    button->EnableNotify(true);
    // The level lock works without its pictures: the button still refuses clicks, and the missing
    // parts are not reported in the log.
    EXPECT_FALSE(button->Button()->Interactable());
    EXPECT_EQ(world.log.Lines().size(), 0u);
}

TEST_F(MainMenuButtonTest, TweenedShowPopsInAndTweenedHideShrinksAwayThenDeactivates) {
    button->Show(false, true);
    // The object is deactivated only when the shrink ends, somewhere between 0.25 and 0.35 seconds
    // after the call, since an inactive object would vanish at once.
    world.StepSeconds(0.25f);
    EXPECT_TRUE(object->ActiveSelf()) << "still shrinking";
    EXPECT_LT(object->transform().LocalScale().x, 0.9f);
    world.StepSeconds(0.1f);
    EXPECT_FALSE(object->ActiveSelf());
    EXPECT_EQ(object->transform().LocalScale(), qb::Vector3(0));
    button->Show(false, true);  // hiding a hidden button does nothing
    EXPECT_FALSE(object->ActiveSelf());

    button->Show(true, true);
    EXPECT_TRUE(object->ActiveSelf());
    EXPECT_EQ(object->transform().LocalScale(), qb::Vector3(0)) << "pops in from nothing";
    world.StepSeconds(0.45f);
    // Compared exactly, so the tween has to end on its final value and not just near it.
    EXPECT_EQ(object->transform().LocalScale(), qb::Vector3(1));
    button->Show(true, true);  // showing a shown button does nothing
    world.Step();
    EXPECT_EQ(object->transform().LocalScale(), qb::Vector3(1));
}

TEST_F(MainMenuButtonTest, ANewShowCompletesTheRunningTweenFirst) {
    button->Show(false, true);
    world.StepSeconds(0.1f);
    button->Show(true, true);  // the shrink ends at once (hidden), then the pop-in starts
    EXPECT_TRUE(object->ActiveSelf());
    // Long enough for the pop-in and for the rest of the first shrink, which would have
    // deactivated the button in this time had it not been ended.
    world.StepSeconds(0.45f);
    EXPECT_TRUE(object->ActiveSelf());
    EXPECT_EQ(object->transform().LocalScale(), qb::Vector3(1));
}

TEST_F(MainMenuButtonTest, AnUntweenedShowAfterATweenedHideIsVisibleAndStays) {
    button->Show(false, true);
    world.StepSeconds(0.5f);
    // The finished shrink leaves the scale at 0, so switching the object on is not enough: the
    // untweened path has to set the scale to 1 as well.
    button->Show(true, false);
    EXPECT_TRUE(object->ActiveSelf());
    EXPECT_EQ(object->transform().LocalScale(), qb::Vector3(1)) << "not left at the shrink's scale 0";

    button->Show(false, true);
    world.StepSeconds(0.1f);
    button->Show(true, false);  // during a shrink: the shrink must not hide it later
    // The shrink had at most 0.25 seconds left, so half a second shows that it was stopped and
    // neither hides the button nor changes its scale later.
    world.StepSeconds(0.5f);
    EXPECT_TRUE(object->ActiveSelf());
    EXPECT_EQ(object->transform().LocalScale(), qb::Vector3(1));
}

}  // namespace
}  // namespace quorble

// The splash screen: the bar's target and easing, its finish, the dots text, the canvas match, and the
// animation-event receiver its intro clip uses.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/AddressablesManager.h"
#include "core/ObjectPool.h"
#include "core/SoundManager.h"
#include "platform/anim/AnimatorController.h"
#include "platform/assets/FolderRemoteSource.h"
#include "platform/storage/Files.h"
#include "platform/tasks/Tasks.h"
#include "platform/ui/UI.h"
#include "support/TestWorld.h"
#include "support/ui/UIDriver.h"
#include "ui/AnimationEvent.h"
#include "ui/MenuScreenTemplates.h"
#include "ui/SplashScreen.h"

namespace quorble {
namespace {

// Drives the splash screen at two levels. The pure functions for target, easing and dots text are
// checked against tables of numbers, and a real splash built by MenuScreenTemplates is stepped
// through simulated time. In the full run, the asset pass raises the loaded count, the count
// raises the bar's target, and the bar eases toward it over the following frames. The last test
// runs the receiver on a bare animator, without a splash. The splash and the asset manager are
// reached through static calls, so tests that build several splashes or change the time scale undo
// that themselves.
class SplashScreenTest : public qb::test::EngineTest {
protected:
    // Seconds of 60 fps frames until the eased value reaches a full bar from empty; -1 when it never does.
    static float SecondsToFull(float target, float maxSeconds = 60) {
        float value = 0;
        // Counting from 1 makes the returned time include the step just taken. With a target of
        // 1.1 the gap shrinks by 1/60 a frame and must fall from 1.1 to 0.1, which takes about 143
        // frames, or 2.4 seconds.
        for (int frame = 1; frame <= static_cast<int>(maxSeconds * 60); ++frame) {
            value = std::min(1.0f, SplashScreen::EaseToward(value, target, 1.0f / 60.0f));  // the slider's clamp
            if (value >= 1.0f) return frame / 60.0f;
        }
        return -1;
    }
};

TEST_F(SplashScreenTest, TheTargetAddsTheKeysDealtWithToTheStartUpsOwnShare) {
    struct Case {
        float progress;
        int processed, total;
        float target;
    };
    const Case cases[] = {
        {0.0f, 0, 30, 0.0f},  {0.25f, 15, 30, 0.6f},
        {0.4f, 30, 30, 1.1f}, {0.4f, 0, 0, 0.4f},    // no catalogue yet: the total counts as 1
        {0.4f, 45, 30, 1.1f}, {0.4f, -3, 30, 0.4f},  // counters outside 0..total are clamped
    };
    // The target is the start-up progress plus 0.7 times the share of keys dealt with: 0.25 + 0.7
    // * 15/30 = 0.6. It may exceed 1, as in 0.4 + 0.7 = 1.1, and the easing relies on that to
    // reach a full bar.
    for (const Case& c : cases)
        EXPECT_NEAR(SplashScreen::TargetOf(c.progress, 0.7f, c.processed, c.total), c.target, 1e-5f)
            << c.progress << " " << c.processed << "/" << c.total;
}

TEST_F(SplashScreenTest, ATargetAboveFullFillsTheBarWithinSecondsAndFullItselfNever) {
    float seconds = SecondsToFull(1.1f);
    EXPECT_GT(seconds, 1.0f) << "the bar eases, it does not jump";
    EXPECT_LT(seconds, 3.0f);
    EXPECT_EQ(SecondsToFull(1.0f), -1) << "easing toward exactly full never gets there";
    // The gap closes by the frame time's share, at most all of it in one long frame.
    EXPECT_FLOAT_EQ(SplashScreen::EaseToward(0.2f, 1.0f, 0.25f), 0.4f);
    // The step's share is held to 0..1: five seconds lands exactly on the target instead of
    // overshooting, and a negative time leaves the value alone.
    EXPECT_FLOAT_EQ(SplashScreen::EaseToward(0.2f, 1.0f, 5.0f), 1.0f);
    EXPECT_FLOAT_EQ(SplashScreen::EaseToward(0.2f, 1.0f, -1.0f), 0.2f);
}

TEST_F(SplashScreenTest, TheDotsCycleEveryThreeRealSecondsPaddedWithBlanks) {
    struct Case {
        double t;
        const char* text;
    };
    // The second within the three-second cycle picks the number of dots: 3.2 wraps to 0.2 and
    // shows one, 8.5 wraps to 2.5 and shows three. The blanks keep the text at one length.
    const Case cases[] = {{0.0, "Loading.  "}, {0.5, "Loading.  "}, {1.5, "Loading.. "},
                          {2.5, "Loading..."}, {3.2, "Loading.  "}, {8.5, "Loading..."}};
    for (const Case& c : cases) EXPECT_EQ(SplashScreen::LoadingText(c.t), c.text) << c.t;

    SplashScreen& splash = MenuScreenTemplates::CreateSplashScreen();
    qb::Time::SetTimeScale(0);  // real time drives the dots
    // Stopping at 1.5 and then 2.5 seconds lands in the middle of a dot's second, so a frame more
    // or less does not change the expected text.
    world.StepSeconds(1.5f);
    EXPECT_EQ(splash.loadingText->GetText(), "Loading.. ");
    world.StepSeconds(1.0f);
    EXPECT_EQ(splash.loadingText->GetText(), "Loading...");
    qb::Time::SetTimeScale(1);
}

TEST_F(SplashScreenTest, TheCanvasMatchesByHeightOnScreensNarrowerThanNineBySixteen) {
    struct Case {
        float width, height, match;
    };
    // Width over height decides: 1080/2400 = 0.45 is below 9/16 = 0.5625 and gives 1. Exactly 9/16
    // still gives 0, as does the wider 0.75.
    const Case cases[] = {{1080, 2400, 1}, {1080, 1920, 0}, {1536, 2048, 0}};
    for (const Case& c : cases) {
        qb::UISystem::SetScreenSize({c.width, c.height});
        SplashScreen& splash = MenuScreenTemplates::CreateSplashScreen();
        EXPECT_EQ(splash.GetComponent<qb::CanvasScaler>()->MatchWidthOrHeight(), c.match) << c.width << "x" << c.height;
        SplashScreen::DeactiveSplashScreen();
        // The step lets the removal go through before the next case creates its own splash.
        world.Step();
    }
}

TEST_F(SplashScreenTest, TheBarFollowsTheAssetPassAndThePlayerCannotDragIt) {
    qb::test::TempFolder content, remote;
    ASSERT_TRUE(qb::files::WriteAllAtomic(content.Path() / "catalogue.json",
                                          R"({"entries": [{"key": "A", "kind": "text", "file": "a.txt"},
                                                          {"key": "B", "kind": "text", "file": "b.txt"}]})")
                    .Ok());
    ASSERT_TRUE(qb::files::WriteAllAtomic(remote.Path() / "a.txt", "a").Ok());
    ASSERT_TRUE(qb::files::WriteAllAtomic(remote.Path() / "b.txt", "b").Ok());
    AddressablesManager* assets = AddressablesManager::I();
    assets->storeDef.contentFolder = content.Path();
    assets->storeDef.remote = std::make_shared<qb::FolderRemoteSource>(remote.Path());

    SplashScreen& splash = MenuScreenTemplates::CreateSplashScreen();
    // The plain reference can't be used once the splash is destroyed; this one can still be asked
    // whether its object exists.
    qb::Ref<SplashScreen> ref = splash;
    world.StepSeconds(1);
    EXPECT_FLOAT_EQ(splash.Progress(), 0) << "nothing done yet: the start-up has not begun";
    qb::test::UIDriver ui(world);
    EXPECT_FALSE(ui.Drag("SplashScreen/ProgressBar", {600, 0}));
    EXPECT_FLOAT_EQ(splash.Progress(), 0);

    qb::Task<void> pass = assets->DoInialize();
    // The pass moves on only as frames are stepped, so the world runs until the task completes or
    // the limit of 100 is reached.
    world.StepUntil([&] { return pass.IsCompleted(); }, 100);
    ASSERT_TRUE(pass.IsCompletedSuccessfully());
    EXPECT_EQ(AddressablesManager::CurrentLoadedAssets(), 2);
    // Both keys are loaded by now, but the bar still has to ease. After ten seconds the remaining
    // gap is far below the 0.01 tolerance.
    world.StepSeconds(10);
    // Without the start-up's share (no application manager runs here) the pass alone weighs 0.7.
    EXPECT_NEAR(splash.Progress(), 0.7f, 0.01f);
    EXPECT_FALSE(SplashScreen::IsLoadingFinished());

    SplashScreen::DeactiveSplashScreen();
    world.Step();
    EXPECT_FALSE(ref.IsValid());
    EXPECT_TRUE(SplashScreen::IsLoadingFinished()) << "without a splash screen there is nothing to wait for";
    SplashScreen::DeactiveSplashScreen();  // nothing to destroy: nothing happens
    world.Step();
}

TEST_F(SplashScreenTest, TheIntroFlashHidesItselfThroughItsAnimationEvent) {
    MenuScreenTemplates::CreateSplashScreen();
    qb::test::UIDriver ui(world);
    EXPECT_TRUE(ui.IsActive("SplashScreen/Flash"));
    world.StepSeconds(1);
    EXPECT_FALSE(ui.IsActive("SplashScreen/Flash"));
    // A clip event that failed with a warning or error would show up here, even if the flash had
    // been hidden.
    for (const auto& line : world.log.Lines()) EXPECT_EQ(line.level, qb::LogLevel::Info) << line.text;
}

TEST_F(SplashScreenTest, AnimationEventRunsTheTwoFunctionsItsClipsName) {
    auto controller = qb::AnimatorController::Parse(R"({"states": [{"name": "Go", "length": 0.5, "events": [
        {"time": 0.1, "function": "PlaySound"}, {"time": 0.4, "function": "DisableObject"}]}]})",
                                                    "test");
    ASSERT_TRUE(controller) << controller.ErrorMessage();
    qb::GameObject& holder = qb::GameObject::Create("Holder");
    qb::Animator& animator = holder.AddComponent<qb::Animator>();
    animator.SetController(controller.Value());
    qb::GameObject& target = qb::GameObject::Create("Target");
    // As a child of the animator's object, the target can be switched off while the holder stays
    // active, which tells the two apart below.
    target.transform().SetParent(&holder.transform(), false);
    AnimationEvent& receiver = target.AddComponent<AnimationEvent>();
    receiver.sound = SoundSO{"kill"};
    receiver.Bind(animator);

    ObjectPool* players = SoundManager::I()->audioSources();
    ASSERT_NE(players, nullptr);
    // 0.2 seconds lies between the events at 0.1 and 0.4, so the sound has started and the object
    // is still active. The next 0.3 seconds pass the second event.
    world.StepSeconds(0.2f);
    EXPECT_TRUE(players->IsPoolUsed()) << "PlaySound played the receiver's sound";
    EXPECT_TRUE(target.ActiveSelf());
    world.StepSeconds(0.3f);
    EXPECT_FALSE(target.ActiveSelf()) << "DisableObject";
    EXPECT_TRUE(holder.ActiveSelf()) << "only the receiver's own object";

    // Without a sound PlaySound does nothing.
    receiver.sound.reset();
    // Time for the first sound to end and its player to be released; otherwise the pool would
    // still count as used and the check after the direct call would prove nothing.
    world.StepSeconds(3);
    EXPECT_FALSE(players->IsPoolUsed());
    receiver.PlaySound();
    EXPECT_FALSE(players->IsPoolUsed());
}

}  // namespace
}  // namespace quorble

// The main menu's play flow on a real match manager: a double tap builds one match, the menu leaves for it and
// comes back with the return home, and a loading overlay that cannot open starts nothing.
#include <gtest/gtest.h>

#include <string>

#include "MatchTestWorld.h"
#include "core/ObjectPool.h"
#include "flow/GameManager.h"
#include "gameplay/BattlePlatform.h"
#include "gameplay/MapManager.h"
#include "platform/ui/UISystem.h"
#include "support/ui/UIDriver.h"
#include "ui/FlyMoneyUI.h"
#include "ui/GameplayUI.h"
#include "ui/MainMenuUI.h"
#include "ui/MenuScreenTemplates.h"
#include "ui/PopupScreenTemplates.h"

namespace quorble::test {
namespace {

// Hierarchy path by which the tests click the button, ask whether it can be clicked and read its
// place on screen. Moving or renaming an object along it makes these lookups miss.
constexpr const char* kPlay = "Canvas/UI/Menu/MainMenuUI/Bottom/PlayButton";

// Puts the real main menu on top of the match world that MatchTest builds, so a match is started
// here by the button and not by the fixture's own StartMatch.
class MainMenuFlowTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        // Screens are opened by name from registered templates, so both registrations have to come
        // before Init asks for "MainMenuUI".
        ASSERT_TRUE(PopupScreenTemplates::RegisterTemplates());
        ASSERT_TRUE(MenuScreenTemplates::RegisterTemplates());
        GameManager::I();
        qb::Task<qb::Ref<BaseUIComp>> open = CanvasManager::Init("", "MainMenuUI", true);
        // The open task advances with the world's frames. The limit of 3000 turns an open that
        // does not finish into a failure instead of a hang.
        ASSERT_TRUE(world.StepUntil([&] { return open.IsCompleted(); }, 3000));
        // The cast gives null if some other screen type was opened, which the next assertion
        // reports.
        menu = qb::Ref<MainMenuUI>(dynamic_cast<MainMenuUI*>(open.Result().Get()));
        ASSERT_TRUE(menu);
        world.StepSeconds(0.5f);
    }

    // Runs frames until the match is under way (the line-up placed and the countdown over); whether it is.
    bool WaitForMatch(float seconds = 15) {
        // The budget is counted in frames at 60 a second: the default 15 s allows 900 steps.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            world.Step();
            if (manager->EnemyList().size() == LevelManager::NPC_COUNT + 1u && GameplayUI::I &&
                !GameplayUI::I->blockBackground->ActiveSelf())
                return true;
        }
        return false;
    }

    static int Arenas() {
        int active = 0;
        for (BattlePlatform* arena : qb::Scene::Current().FindObjectsOfType<BattlePlatform>())
            if (arena->gameObject().ActiveInHierarchy()) ++active;
        return active;
    }
    // Objects the pool has made less those lying idle. A line-up built twice would show here as
    // twice NPC_COUNT.
    static int NpcsOut() {
        ObjectPool* pool = ObjectPool::GetPool("Enemy");
        return pool->CacheNum() - pool->IdleCount();
    }

    // Returns void because the ASSERT macros need it. A fatal failure leaves just this helper, so
    // callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
    void WinAndGoHome() {
        for (BaseCharacter* npc : Npcs()) Eliminate(*npc);
        ASSERT_TRUE(manager->IsEnded());
        world.StepSeconds(4.0f);
        ASSERT_TRUE(TestResultDialog::close);
        // The callback is static and outlives the match. Clearing it lets the assertion above
        // prove, on a second call, that the second result screen set its own.
        auto close = TestResultDialog::close;
        TestResultDialog::close = nullptr;
        // As the result screen does: it closes itself, then takes the game home.
        if (BaseUIComp* result = CanvasManager::IsSpecificUIShown("ResultDialog")) result->Pop();
        close(false);
        // The outcome of the wait is dropped; the assertion after it reports a return that is
        // still running after 600 steps.
        world.StepUntil([&] { return !manager->IsReturningHome(); }, 600);
        ASSERT_FALSE(manager->IsReturningHome());
        world.StepSeconds(0.5f);
    }

    qb::Ref<MainMenuUI> menu;
    qb::test::UIDriver ui{world};
};

TEST_F(MainMenuFlowTest, ADoubleTapOnPlayBuildsOneMatchAndTheMenuComesBackHome) {
    ASSERT_TRUE(maps->home);
    EXPECT_TRUE(maps->home->ActiveInHierarchy()) << "the home scenery stands behind the menu";
    // The layout is refreshed before the centre is read. The point is kept from before the menu
    // moves away, so the raycast during the match can probe the very spot where the button was.
    qb::UISystem::UpdateLayout();
    const qb::Vector2 playAt = ui.Get<qb::RectTransform>(kPlay)->ScreenCenter();
    ASSERT_TRUE(ui.Click(kPlay));
    ui.Click(kPlay);            // the second tap of a double tap (the overlay may already cover the button)
    menu->OnClickButtonPlay();  // and one that reaches the button whatever covers it
    ASSERT_TRUE(WaitForMatch());
    EXPECT_EQ(Arenas(), 1);
    EXPECT_EQ(NpcsOut(), LevelManager::NPC_COUNT) << "one line-up";
    EXPECT_EQ(CanvasManager::IsSpecificUIShown("LoadingDialog"), nullptr) << "the overlay closed";
    EXPECT_EQ(CanvasManager::IsSpecificUIShown("MainMenuUI"), menu.Get()) << "the menu stays open under the match";
    EXPECT_TRUE(menu->animator->GetCurrentStateInfo().IsName(MainMenuUI::PlayNormalState));
    qb::UISystem::UpdateLayout();
    std::optional<qb::UIHit> hit = qb::UISystem::Raycast(playAt);
    // Hitting nothing, or something of another screen, is fine; the check fails just when the
    // object hit belongs to the menu.
    EXPECT_FALSE(hit && hit->object && hit->object->transform().IsChildOf(menu->transform()))
        << "the menu's buttons left the screen";
    EXPECT_FALSE(menu->flyCoinUI->gameObject().ActiveSelf());
    EXPECT_FALSE(maps->home->ActiveInHierarchy()) << "the match has the arena instead of the home scenery";

    ASSERT_NO_FATAL_FAILURE(WinAndGoHome());
    EXPECT_TRUE(maps->home->ActiveInHierarchy()) << "the home scenery is back behind the menu";
    EXPECT_FALSE(maps->battlefield->ActiveInHierarchy());
    EXPECT_TRUE(menu->animator->GetCurrentStateInfo().IsName(MainMenuUI::DefaultState));
    EXPECT_EQ(menu->coinText->GetText(), std::to_string(save->Coin())) << "reloaded with the match's coins";
    EXPECT_FALSE(menu->IsPlayStarted());

    // Home again, Play starts the next match.
    ASSERT_TRUE(ui.Click(kPlay));
    ASSERT_TRUE(WaitForMatch());
    EXPECT_EQ(Arenas(), 1);
    EXPECT_EQ(NpcsOut(), LevelManager::NPC_COUNT);
    EXPECT_FALSE(maps->home->ActiveInHierarchy());
    ASSERT_NO_FATAL_FAILURE(WinAndGoHome());
    EXPECT_TRUE(maps->home->ActiveInHierarchy());
    // Play was triggered four times in this test, three for the first match and one for the
    // second, yet two matches count.
    EXPECT_EQ(save->PlayCount(), 2);
}

TEST_F(MainMenuFlowTest, WithoutTheLoadingOverlayNoMatchStartsAndPlayWorksOnceItIsBack) {
    // Two errors come from one failed open: the screen manager's own, and the menu's task failing
    // because of it. Both are declared before the click that raises them.
    world.ExpectError("Failed load LoadingDialog addressable in device");
    world.ExpectError("Task failed: Main menu: the 'LoadingDialog' overlay did not open; no match starts");
    // Takes away this one template, so the menu itself keeps working while its overlay cannot be
    // built.
    ScreenTemplates::Unregister("LoadingDialog");
    ASSERT_TRUE(ui.Click(kPlay));
    world.StepSeconds(2);
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Failed load LoadingDialog addressable in device"));
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error,
                                   "Main menu: the 'LoadingDialog' overlay did not open; no match starts"));
    EXPECT_TRUE(manager->EnemyList().empty()) << "no match";
    EXPECT_FALSE(menu->IsPlayStarted());
    EXPECT_TRUE(ui.CanClick(kPlay)) << "the menu stays usable";

    ASSERT_TRUE(PopupScreenTemplates::RegisterTemplates());
    ASSERT_TRUE(ui.Click(kPlay));
    ASSERT_TRUE(WaitForMatch());
    // One arena also shows that the failed attempt left none behind.
    EXPECT_EQ(Arenas(), 1);
}

}  // namespace
}  // namespace quorble::test

// The application manager's services to the screens: the daily-login reward grant, the road to the skin shop,
// the forced notice, and the offline pause with its notice in real time.
#include <gtest/gtest.h>

#include <any>
#include <string>

#include "GameManagerTestWorld.h"
#include "data/DataTableManager.h"
#include "data/GameSave.h"
#include "data/SkinData.h"
#include "services/KorvexCore.h"
#include "support/backend/TestBackend.h"

namespace quorble::test {
namespace {

using qb::LogLevel;

// A theme that sends the screens these tests watch to recording screens (the game's own stay untouched).
std::shared_ptr<const UITheme> TestTheme() {
    // The names on the right must match the ids passed to RegisterRecordingScreen in the fixtures
    // below; a name that is not registered has no recording screen behind it.
    UITheme theme;
    theme.popups[eUIID::MainMenuUI] = "TestMainMenu";
    theme.popups[eUIID::SkinDialog] = "TestSkinShop";
    theme.popups[eUIID::SkillDialog] = "TestSkillShop";
    theme.popups[eUIID::UpgradePlayerDialog] = "TestUpgrade";
    theme.popups[eUIID::NewSkinDialog] = "TestNewSkin";
    return std::make_shared<const UITheme>(std::move(theme));
}

// ---- ClaimReward

class ClaimRewardTest : public GameManagerTest {
protected:
    void SetUp() override {
        Boot();
        ASSERT_TRUE(RunStartup());
        // Swapped only after the start-up, which thus opens the main menu through the game's own
        // theme. From here on a new-skin notice goes to the recording screen.
        game->uiTheme = TestTheme();
        RegisterRecordingScreen("TestNewSkin", eUILayer::Popup);
        save = GameSave::I();
    }
    GameSave* save = nullptr;
};

TEST_F(ClaimRewardTest, ACoinRewardCreditsItsValue) {
    // The starting balance is read instead of assumed, so the test depends only on the 150 added.
    const int before = save->Coin();
    game->ClaimReward(eRewardType::Coin, "150");
    EXPECT_EQ(save->Coin(), before + 150);
}

TEST_F(ClaimRewardTest, ASkinRewardOwnsEquipsAndShowsTheSkin) {
    const SkinData* skin = DataTableManager::I()->SkinConfig().GetRecord(7);
    ASSERT_NE(skin, nullptr);
    // The skin must not be owned beforehand, or the ownership check after the grant would prove
    // nothing.
    ASSERT_FALSE(save->IsOwnedSkin(*skin));
    game->ClaimReward(eRewardType::Skin, "7");
    EXPECT_TRUE(save->IsOwnedSkin(*skin));
    EXPECT_EQ(save->SkinId(), 7);
    // The notice is pushed asynchronously and needs frames to open, whereas ownership and the
    // equipped skin are already checked above without a step.
    world.StepFrames(2);
    const auto& shown = Recorded("TestNewSkin");
    ASSERT_EQ(shown.opened, 1) << "the new-skin notice opens";
    ASSERT_EQ(shown.parameters[0].size(), 1u);
    // any_cast demands the exact type, so the screen must be handed a SkinData by value; a pointer
    // or a bare id would throw here.
    EXPECT_EQ(std::any_cast<SkinData>(shown.parameters[0][0]).id, 7);
}

TEST_F(ClaimRewardTest, BadValuesAreLoggedAndGrantNothing) {
    world.ExpectError("ClaimReward: unknown skin id 999; skipped");
    world.ExpectError("ClaimReward: '12abc' is not a decimal integer; nothing granted");
    world.ExpectError("ClaimReward: '' is not a decimal integer; nothing granted");
    world.ExpectError("ClaimReward: '99999999999999' is not a decimal integer; nothing granted");
    struct Case {
        eRewardType type;
        const char* value;
        const char* line;
    };
    // The first value is a proper number without a record. The others fail as numbers: trailing
    // letters, no digits at all, and 99999999999999, which is beyond the 32-bit limit of
    // 2147483647 and gets the same message as text.
    const Case cases[] = {
        {eRewardType::Skin, "999", "ClaimReward: unknown skin id 999; skipped"},
        {eRewardType::Coin, "12abc", "ClaimReward: '12abc' is not a decimal integer"},
        {eRewardType::Coin, "", "ClaimReward: '' is not a decimal integer"},
        {eRewardType::Skin, "99999999999999", "is not a decimal integer"},
    };
    const int coins = save->Coin();
    const int skin = save->SkinId();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Cleared for each case, so that a line left by an earlier one cannot satisfy the check.
        world.log.Clear();
        game->ClaimReward(c.type, c.value);
        EXPECT_TRUE(world.log.Contains(LogLevel::Error, c.line));
    }
    // Gives a wrongly pushed notice time to open before its count is compared with 0.
    world.StepFrames(2);
    EXPECT_EQ(save->Coin(), coins);
    EXPECT_EQ(save->SkinId(), skin);
    EXPECT_EQ(Recorded("TestNewSkin").opened, 0);
}

// ---- GoShop

class GoShopTest : public GameManagerTest {
protected:
    void SetUp() override {
        // Builds the manager without running the start-up, so the layers hold just the screens
        // that the tests open themselves.
        GameBootstrap::Build({.servicesStartup = false, .splashScreen = false, .startGame = false});
        OpenScreensFromTemplates();
        game = GameManager::I();
        game->uiTheme = TestTheme();
        RegisterRecordingScreen("TestMainMenu", eUILayer::Menu);
        RegisterRecordingScreen("TestUpgrade", eUILayer::Menu);
        RegisterRecordingScreen("TestSkillShop", eUILayer::Popup);
        RegisterRecordingScreen("TestSkinShop", eUILayer::Popup);
        // The order makes the stack: the upgrade screen lies above the main menu, and GoShop has
        // to take it away again.
        Open("TestMainMenu");
        Open("TestUpgrade");
    }
    // Opening takes frames, so the push is stepped to its end before the next one starts. Result()
    // is read only once the task has completed, and an empty result counts as a failure.
    void Open(const std::string& id) {
        qb::Task<qb::Ref<BaseUIComp>> push = CanvasManager::Push(id);
        world.StepUntil([&] { return push.IsCompleted(); }, 10);
        ASSERT_TRUE(push.IsCompleted() && push.Result()) << id;
    }
    static std::string Top(eUILayer layer) {
        BaseUIComp* top = CanvasManager::GetCurrentMenuByLayer(layer);
        // An empty layer gives an empty string, so a comparison fails with a readable message
        // instead of reading through null.
        return top ? top->UIIdentifier : "";
    }
};

TEST_F(GoShopTest, ClosesThePopupsAndTheMenusAboveTheMainMenuThenOpensTheFreeRewardsTab) {
    Open("TestSkillShop");
    game->GoShop();
    // Closing the popup, closing the menu and opening the shop are spread over several frames.
    world.StepFrames(10);
    EXPECT_EQ(Recorded("TestSkillShop").hidden, 1);
    EXPECT_EQ(Recorded("TestUpgrade").hidden, 1);
    EXPECT_EQ(Recorded("TestMainMenu").hidden, 0);
    EXPECT_EQ(Top(eUILayer::Menu), "TestMainMenu");
    EXPECT_EQ(Top(eUILayer::Popup), "TestSkinShop");
    const auto& shop = Recorded("TestSkinShop");
    ASSERT_EQ(shop.opened, 1);
    ASSERT_EQ(shop.parameters[0].size(), 1u);
    EXPECT_TRUE(std::any_cast<bool>(shop.parameters[0][0])) << "opened on its free-rewards tab";
}

TEST_F(GoShopTest, AnOpenSkinShopStaysAsItIs) {
    Open("TestSkinShop");
    game->GoShop();
    world.StepFrames(10);
    // The menus above the main menu are still closed; only the popup that is already the wanted
    // one is spared.
    EXPECT_EQ(Recorded("TestUpgrade").hidden, 1);
    EXPECT_EQ(Recorded("TestSkinShop").hidden, 0);
    EXPECT_EQ(Recorded("TestSkinShop").opened, 1) << "returned unchanged, not opened again";
    EXPECT_EQ(Top(eUILayer::Popup), "TestSkinShop");
}

TEST_F(GoShopTest, AScreenThatDoesNotCloseStopsTheRoadAfterABoundedWait) {
    world.ExpectError("GoShop: 'TestSkillShop' did not close; the skin shop is not opened");
    // A stuck screen records the request to hide but does not go away, which leaves GoShop waiting
    // for it.
    RecordingScreen::stuck = {"TestSkillShop"};
    Open("TestSkillShop");
    game->GoShop();
    // Twice the limit and some more, so that a second attempt after the first wait ran out would
    // show up in the hidden count.
    world.StepFrames(2 * GameManager::GoShopCloseFrames + 10);
    EXPECT_EQ(Recorded("TestSkillShop").hidden, 1) << "hidden once, not in a loop";
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "GoShop: 'TestSkillShop' did not close"));
    EXPECT_EQ(Recorded("TestSkinShop").opened, 0);
    // Popups are closed before menus, so giving up at the popup leaves the upgrade screen
    // untouched.
    EXPECT_EQ(Recorded("TestUpgrade").hidden, 0);
}

// ---- the forced notice and the offline pause

class ForceNotifyTest : public GameManagerTest {
protected:
    void SetUp() override {
        GameBootstrap::Build({.servicesStartup = false, .splashScreen = false, .startGame = false});
        game = GameManager::I();
    }
};

TEST_F(ForceNotifyTest, TheAwaitedNoticeEndsWhenThePlayerClosesItAlsoAtTimeScaleZero) {
    // Set before the notice opens, so its entry, its wait and its closing all have to run while
    // game time stands still.
    qb::Time::SetTimeScale(0);
    qb::Task<void> notice = game->ForceNotifyAsync("Closed by the player");
    world.StepSeconds(5.0f);
    EXPECT_FALSE(notice.IsCompleted()) << "waits for the player, not for the entry animation";
    EXPECT_TRUE(game->IsForceNotifyShowing());
    EXPECT_EQ(NoticeText(), "Closed by the player");
    CloseNotice();
    EXPECT_TRUE(notice.IsCompleted()) << "real-time waits run at a time scale of 0";
}

TEST_F(ForceNotifyTest, ANoticeShowingAlreadyIsLeftAlone) {
    game->ForceNotify("first");
    // The first notice is given time to come up, so the second call meets one that is showing.
    world.StepSeconds(0.5f);
    game->ForceNotify("second");
    world.StepSeconds(0.5f);
    EXPECT_EQ(NoticeText(), "first");
    CloseNotice();
    // Closing frees the notice for the next text, which is in place at once: no frame is stepped
    // before the check.
    game->ForceNotify("third");
    EXPECT_EQ(NoticeText(), "third");
}

class OfflinePauseTest : public GameManagerTest {
protected:
    void SetUp() override {
        Boot();
        ASSERT_TRUE(RunStartup());
    }
    // Raises the event that the manager listens to since the start-up, without involving any
    // connection.
    void Disconnect() { korvex::KorvexSupport::onInternetDisconnected().Invoke(); }
};

TEST_F(OfflinePauseTest, PausesUntilTheNoticeIsClosedThenRestoresTheTimeScale) {
    // A scale other than 1 tells restoring the earlier value apart from simply setting it back to
    // 1.
    qb::Time::SetTimeScale(0.5f);
    Disconnect();
    // The pause takes hold within the event call itself, before another frame can advance the
    // game.
    EXPECT_EQ(qb::Time::TimeScale(), 0.0f);
    world.StepSeconds(0.5f);
    EXPECT_EQ(NoticeText(), GameManager::NoInternetText);
    // Compared exactly after five more seconds: at a scale of 0 each frame adds nothing, so not
    // even rounding can move it.
    const float gameTime = qb::Time::TimeSinceStart();
    world.StepSeconds(5.0f);
    EXPECT_EQ(qb::Time::TimeSinceStart(), gameTime) << "game time stands still";
    CloseNotice();
    world.StepSeconds(1.1f);
    EXPECT_EQ(qb::Time::TimeScale(), 0.5f) << "the remembered scale";
}

TEST_F(OfflinePauseTest, ASecondDisconnectionDuringThePauseRestoresToOne) {
    Disconnect();
    world.StepSeconds(0.5f);
    Disconnect();  // the restarted pause remembers 0
    world.StepSeconds(0.5f);
    CloseNotice();
    world.StepSeconds(1.1f);
    // Putting back the remembered 0 would leave the game frozen for good, so a remembered 0
    // becomes 1.
    EXPECT_EQ(qb::Time::TimeScale(), 1.0f);
}

class OfflineProbeTest : public GameManagerTest {
protected:
    qb::test::TestBackend backend;
};

TEST_F(OfflineProbeTest, WhileOfflineTheClosedNoticeComesBackUntilTheConnectionReturns) {
    korvex::KorvexConfig config = korvex::KorvexConfig::Instance();
    // The probe first points at a port that accepts no connection, so the game starts up normally
    // and then finds itself offline.
    config.internetProbeUrl = "http://127.0.0.1:" + std::to_string(qb::test::TestBackend::ClosedPort()) + "/probe";
    Boot({.services = config, .splashScreen = false});
    ASSERT_TRUE(RunStartup());
    auto* http = korvex::KorvexHttpSupport::Instance();
    ASSERT_NE(http, nullptr);
    // Started once, by the test. The later return of the connection is seen without a second
    // start, so the routine keeps probing.
    qb::Tasks::StartRoutine(*http, http->CheckInternet());
    ASSERT_TRUE(qb::test::StepUntil(
        world, [] { return !korvex::KorvexSupport::IsInternetConnected(); }, 1.0f / 60.0f));
    EXPECT_EQ(qb::Time::TimeScale(), 0.0f);
    world.StepSeconds(0.5f);
    ASSERT_TRUE(game->IsForceNotifyShowing());

    CloseNotice();
    // Time for the closed notice to be followed by a new look at the connection, which is still
    // down, so the pause goes on with a fresh notice.
    world.StepSeconds(1.5f);
    EXPECT_TRUE(game->IsForceNotifyShowing()) << "still offline: the notice is back";
    EXPECT_EQ(qb::Time::TimeScale(), 0.0f);

    // The answer is scripted before the address is switched over, so the first probe to arrive
    // finds it ready.
    backend.Script("/probe", {.status = 200});
    config.internetProbeUrl = backend.BaseUrl() + "/probe";
    // Replaces the shared configuration while the routine is running; its later probes take the
    // new address from there.
    korvex::KorvexConfig::SetInstance(config);
    ASSERT_TRUE(qb::test::StepUntil(
        world, [] { return korvex::KorvexSupport::IsInternetConnected(); }, 1.0f / 60.0f));
    world.StepSeconds(1.5f);
    // The connection alone does not resume play. The player has to close the notice while it is
    // back, and only then does the scale return to 1.
    EXPECT_EQ(qb::Time::TimeScale(), 0.0f) << "paused until the notice is closed";
    CloseNotice();
    world.StepSeconds(1.1f);
    EXPECT_EQ(qb::Time::TimeScale(), 1.0f);
}

}  // namespace
}  // namespace quorble::test

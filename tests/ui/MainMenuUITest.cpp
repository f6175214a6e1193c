// The main menu: balances, name, rank bar and badge from the record, the bus keeping them current, the coin
// flight, the skin preview, and the buttons whose screens are missing failing cleanly.
#include <gtest/gtest.h>

#include <string>

#include "MenuTestWorld.h"
#include "core/EventDispatcherExtension.h"
#include "core/ObjectPool.h"
#include "gameplay/ParticleEffect.h"
#include "platform/base/Format.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UI.h"
#include "platform/window/PreviewDraws.h"
#include "ui/FlyMoneyUI.h"
#include "ui/RankHUD.h"

namespace quorble {
namespace {

using test::MenuTest;

// Drives the main menu through the MenuTest fixture, whose OpenMenu pushes the screen and steps
// half a second so that the entry clip is over. The tests then change the save record, post events
// or tap widgets found through Path, and read texts, badges and draws back. Balances travel from
// the record over the event bus into the counter texts, except during a coin flight, which owns
// the coin counter until its last coin lands. Errors a test provokes on purpose are announced with
// world.ExpectError at its start. The parameterised test at the end measures the layout at four
// screen sizes.
TEST_F(MenuTest, OpensWithTheRecordsBalancesNameRankAndBadge) {
    // The record is filled before the menu opens, so these values can reach the widgets only by
    // being read at opening. The next test covers changes that arrive later.
    save->EarnCoin(1250);
    save->SetIngameName("Quill");
    save->AddExp(30);
    save->SetNotifiOn(MainMenuPart::DailyLoginNotify);
    MainMenuUI* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(MainMenuUI::I.Get(), menu);
    EXPECT_EQ(menu->UILayer(), eUILayer::Menu);
    EXPECT_EQ(ui.TextOf(Path("TopBar/CoinHUD/CoinText")), "1250");
    EXPECT_EQ(ui.TextOf(Path("TopBar/DiamondHUD/DiamondText")), "0") << "no services user: no diamonds";
    EXPECT_EQ(ui.Get<qb::TextField>(Path(MainMenuUI::PlayerNamePath))->GetText(), "Quill");
    ASSERT_NE(menu->rankHUD.Get(), nullptr);
    EXPECT_EQ(ui.TextOf(Path("TopBar/RankHUD/RankText")), menu->rankHUD->currentRankData->rankName);
    // The expected label is put together from the HUD's own numbers, so the check does not depend
    // on the figures in the rank table.
    EXPECT_EQ(menu->rankHUD->Label(),
              std::to_string(menu->rankHUD->currentExp) + "/" + std::to_string(menu->rankHUD->nextRankExp));
    EXPECT_TRUE(ui.IsActive(Path("SideButtons/DailyLoginButton/Badge")));
    EXPECT_FALSE(ui.IsActive(Path("SideButtons/DailyLoginButton/Lock")));
    EXPECT_TRUE(ui.CanClick(Path(MainMenuUI::DailyLoginButtonPath)));
    EXPECT_EQ(menu->currentUIMark, MainMenuPart::DailyLoginNotify);
    EXPECT_TRUE(ui.CanClick(Path(MainMenuUI::PlayButtonPath))) << "the entry clip leaves the buttons in reach";
    // Stricter than counting errors: a warning logged while the menu opens fails the test too,
    // unless its text names SpriteManager.
    for (const auto& line : world.log.Lines()) {  // the rank icons' atlas is generated content, absent here
        if (line.text.find("SpriteManager") == std::string::npos) {
            EXPECT_EQ(line.level, qb::LogLevel::Info) << line.text;
        }
    }
}

// Works through one menu in three stages: events that must refresh a widget, badge events that
// must be ignored, and coins earned while the menu object is off.
TEST_F(MenuTest, TheBusKeepsBalancesAndTheBadgeCurrentWhileTheMenuIsEnabled) {
    MainMenuUI* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    save->EarnCoin(40);
    EXPECT_EQ(ui.TextOf(Path("TopBar/CoinHUD/CoinText")), "40");
    // Gives the counter a value the record does not hold. Without it the text would already be 0,
    // and the check after the event would pass even if nothing listened.
    menu->UpdateDiamond(99);
    EventDispatcherExtension::PostEvent(*save, EventID::DiamondChanged);
    EXPECT_EQ(ui.TextOf(Path("TopBar/DiamondHUD/DiamondText")), "0");

    save->SetNotifiOn(MainMenuPart::DailyLoginNotify);
    EXPECT_TRUE(ui.IsActive(Path("SideButtons/DailyLoginButton/Badge")));
    // Badge events for other parts, or without a part, change nothing.
    save->SetNotifiOff(MainMenuPart::DailyLoginNotify);  // stored, but announced below as another part
    // Lights the badge by hand while the record says off. A handler that refreshed on one of the
    // next three events would turn it dark and be caught.
    menu->dailyLoginButton->EnableNotify(true);
    EventDispatcherExtension::PostEvent(*save, EventID::SetMainMenuNotify, EventArgs{MainMenuPart::None});
    // The part's name as a string is a payload of the wrong type, and the post after it carries no
    // payload at all, so the handler has to test what it was given before casting it.
    EventDispatcherExtension::PostEvent(*save, EventID::SetMainMenuNotify, EventArgs{std::string("DailyLoginNotify")});
    EventDispatcherExtension::PostEvent(*save, EventID::SetMainMenuNotify);
    EXPECT_TRUE(ui.IsActive(Path("SideButtons/DailyLoginButton/Badge")));
    // The matching part makes the menu look at the record, which has been off since SetNotifiOff,
    // so the badge goes dark now.
    EventDispatcherExtension::PostEvent(*save, EventID::SetMainMenuNotify, EventArgs{MainMenuPart::DailyLoginNotify});
    EXPECT_FALSE(ui.IsActive(Path("SideButtons/DailyLoginButton/Badge")));

    // Disabled (under nothing: the object off), the menu no longer listens.
    menu->gameObject().SetActive(false);
    // The record goes from 40 to 50 here while the text stays at 40.
    save->EarnCoin(10);
    EXPECT_EQ(menu->coinText->GetText(), "40");
    menu->gameObject().SetActive(true);
    // The record now holds 40 + 10 + 1 = 51. A listener that added the new coin to its text would
    // show 41, so this proves that the saved total is written. Whether enabling alone refreshes
    // the counter is not tested, as nothing is read before this coin.
    save->EarnCoin(1);
    EXPECT_EQ(menu->coinText->GetText(), "51");
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error), 0);
}

// Samples the counter after each frame of a flight while the record changes twice underneath it,
// then checks that the bus takes over again.
TEST_F(MenuTest, ACoinFlightCountsTheCounterUpAndEndsOnTheSavedBalance) {
    MainMenuUI* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    qb::Vector2 from = ui.Get<qb::RectTransform>(Path("PreviewArea/Preview"))->ScreenCenter();
    // The flight has to start before the coins are earned. The other way round the bus would write
    // 110 first, and the check for an untouched 0 would fail.
    menu->PlayCoinFX(110, from);
    EXPECT_TRUE(menu->flyingCoin);
    EXPECT_TRUE(menu->flyCoinUI->gameObject().ActiveSelf());
    // Coins earned meanwhile reach the record, not the counter: the flight owns it.
    save->EarnCoin(110);
    EXPECT_EQ(menu->coinText->GetText(), "0");
    int last = 0;
    bool rose = false, monotonic = true;
    // The limit of 600 steps turns a flight that never ends into a failed check on flyingCoin
    // instead of a test that hangs.
    for (int i = 0; i < 600 && menu->flyingCoin; ++i) {
        world.Step();
        // std::stoi throws on text that does not begin with a number, so the counter must stay
        // numeric in every frame of the flight.
        int shown = std::stoi(menu->coinText->GetText());
        // Equal readings are fine, since many frames pass without an arrival; a drop is what
        // counts as a failure.
        if (shown < last) monotonic = false;
        // Both bounds are strict, so a counter that jumps straight from 0 to 110 does not count as
        // rising.
        if (shown > 0 && shown < 110) rose = true;
        last = shown;
        // These coins come in the 31st step, in mid-flight. If the flight were over well before
        // that, the loop would end with the record at 110 and the check for 115 would fail.
        if (i == 30) save->EarnCoin(5);
    }
    EXPECT_FALSE(menu->flyingCoin);
    EXPECT_TRUE(rose) << "the counter counts up with the arrivals";
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(menu->coinText->GetText(), "115") << "the last coin writes the saved balance";
    EXPECT_FALSE(menu->flyCoinUI->gameObject().ActiveSelf());
    save->EarnCoin(1);
    EXPECT_EQ(menu->coinText->GetText(), "116") << "the bus has the counter again";
}

TEST_F(MenuTest, ACoinCounterThatIsNoNumberStopsTheFlightBeforeItStarts) {
    world.ExpectError("Main menu: the coin counter 'lots' is not a number; no coins fly");
    MainMenuUI* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // Overwrites the text behind the menu's back. The record still holds 0, so just the widget is
    // unreadable as a number.
    menu->coinText->SetText("lots");
    menu->PlayCoinFX(50, {540, 960});
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Main menu: the coin counter 'lots' is not a number"));
    EXPECT_FALSE(menu->flyingCoin) << "the counter stays with the bus";
    EXPECT_FALSE(menu->flyCoinUI->gameObject().ActiveSelf());
    // The counter recovers because the bus writes the saved total, 0 + 7, and does not need to
    // parse the old text.
    save->EarnCoin(7);
    EXPECT_EQ(menu->coinText->GetText(), "7");
}

TEST_F(MenuTest, ADiamondFlightEndsWithItsEffectOffAndLeavesTheCounterToTheBus) {
    MainMenuUI* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    menu->PlayDiamondFX(3, {540, 960});
    EXPECT_TRUE(menu->flyDiamondUI->gameObject().ActiveSelf());
    // A fixed wait instead of a loop, so the whole effect has to fit into three seconds.
    world.StepSeconds(3);
    EXPECT_FALSE(menu->flyDiamondUI->gameObject().ActiveSelf());
    // No diamonds were added to the record, so a 3 here would mean that the flight had written its
    // own amount.
    EXPECT_EQ(menu->diamondText->GetText(), "0");
}

TEST_F(MenuTest, TheNameFieldStoresWhatThePlayerTypes) {
    OpenMenu();
    // The text goes in through the field, as a player's would, and the test never calls
    // SetIngameName, so the record can change only through the menu's own handling.
    ASSERT_TRUE(ui.TypeText(Path(MainMenuUI::PlayerNamePath), "Marble Max"));
    EXPECT_EQ(save->IngameName(), "Marble Max");
}

TEST_F(MenuTest, ThePreviewShowsTheEquippedSkinAndKeepsItForAnUnknownId) {
    world.ExpectError("Main menu: no skin record for id 999; the preview keeps its model");
    save->SetSkinId(3);
    MainMenuUI* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    const SkinData* third = DataTableManager::I()->SkinConfig().GetRecord(3);
    ASSERT_NE(third, nullptr);
    // The object itself is remembered, not its name, so the last check can tell a model left in
    // place from one that was replaced.
    qb::GameObject* shown = menu->object3D->ShownObject();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Name(), third->prefabName);

    save->SetSkinId(999);
    // The reload is asked for explicitly after the id changes, and the step after it gives the
    // loading a frame to run.
    menu->Load3DSkin();
    world.Step();
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Main menu: no skin record for id 999"));
    EXPECT_EQ(menu->object3D->ShownObject(), shown) << "the preview keeps its model";
}

// Follows one effect through its life: idle in the pool, in use and drawn, returned and not drawn,
// then played a second time.
TEST_F(MenuTest, TheUpgradeEffectPlaysAtThePreviewAndGoesBackToItsPool) {
    MainMenuUI* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    ObjectPool* pool = menu->upgradeEffectPool.Get();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->IdleCount(), 1) << "made with one idle effect";
    qb::UIObject3D* preview = menu->object3D.Get();
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->ShownObject(), nullptr);
    // What the preview draws this frame: the skin's meshes, and the effect while it plays.
    qb::PreviewDraws drawn;
    // Selects, from the last rendered frame, the draws that belong to the preview root's position.
    // It reads a finished frame, so a change shows only after a world step; the first look relies
    // on the frames OpenMenu ran.
    auto look = [&] {
        drawn.Select(qb::RenderSystem::Headless().LastFrame(), preview->PreviewRoot()->transform().Position());
    };
    look();
    EXPECT_TRUE(drawn.particles.empty());
    // Kept as a baseline, so the later checks can ask for exactly one mesh more, whatever number
    // the skin is made of.
    const std::size_t skinMeshes = drawn.meshes.size();

    menu->ShowUpgradeEffect();
    // The pool counts the effect as in use at once, before any frame has run, whereas the draws
    // need the step below.
    EXPECT_TRUE(pool->IsPoolUsed());
    world.Step();
    look();
    ASSERT_EQ(drawn.particles.size(), 1u) << "the effect is in the preview's space";
    EXPECT_GT(drawn.particles.front()->particleCount, 0);
    EXPECT_LT(glm::distance(drawn.particles.front()->position, preview->ShownObject()->transform().Position()), 1e-3f)
        << "at the skin";
    EXPECT_EQ(drawn.meshes.size(), skinMeshes + 1) << "and its ring";

    // Two seconds have to outlast the effect, which goes back to the pool by itself; the test
    // never returns it.
    world.StepSeconds(2);
    EXPECT_FALSE(pool->IsPoolUsed()) << "back after its duration";
    EXPECT_EQ(pool->CacheNum(), 1);
    look();
    EXPECT_TRUE(drawn.particles.empty()) << "no longer drawn";
    EXPECT_EQ(drawn.meshes.size(), skinMeshes);

    // Played again, it shows again.
    menu->ShowUpgradeEffect();
    world.Step();
    look();
    // A second play catches an effect that came back from the pool in a finished state and would
    // not emit again.
    EXPECT_EQ(drawn.particles.size(), 1u);
}

TEST_F(MenuTest, ButtonsWhoseScreensAreMissingFailCleanlyAndTheMenuStaysUsable) {
    world.ExpectError("Failed load UpgradePlayerDialog addressable in device");
    world.ExpectError("Failed load PlayerStatsDialog addressable in device");
    world.ExpectError("Failed load SkillDialog addressable in device");
    world.ExpectError("Failed load SkinDialog addressable in device");
    world.ExpectError("Failed load SettingDialog addressable in device");
    world.ExpectError("Failed load DailyLoginDialog addressable in device");
    MainMenuUI* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    struct Case {
        std::string_view button;
        std::string_view screen;
    };
    // Both add buttons lead to SkinDialog like the skins button, which is why six expected errors
    // cover eight cases.
    const Case cases[] = {
        {MainMenuUI::UpgradeButtonPath, "UpgradePlayerDialog"}, {MainMenuUI::StatsButtonPath, "PlayerStatsDialog"},
        {MainMenuUI::SkillsButtonPath, "SkillDialog"},          {MainMenuUI::SkinsButtonPath, "SkinDialog"},
        {MainMenuUI::SettingButtonPath, "SettingDialog"},       {MainMenuUI::DailyLoginButtonPath, "DailyLoginDialog"},
        {MainMenuUI::AddCoinButtonPath, "SkinDialog"},          {MainMenuUI::AddDiamondButtonPath, "SkinDialog"},
    };
    for (const Case& c : cases) {
        // Cleared for each button, or the error left by the skins button would also satisfy the
        // checks for the two add buttons.
        world.log.Clear();
        ASSERT_TRUE(ui.Click(Path(c.button))) << c.button;
        ui.Step(3);
        EXPECT_TRUE(
            world.log.Contains(qb::LogLevel::Error, "Failed load " + std::string(c.screen) + " addressable in device"))
            << c.button;
        // The one open screen is the menu itself.
        EXPECT_EQ(CanvasManager::GetAllOpenedUI().size(), 1u) << c.button << ": nothing opens";
        // Asked with AlwaysOnTop although the menu sits on eUILayer::Menu: getting the menu back
        // shows that the failed push left no other screen as the current one.
        EXPECT_EQ(CanvasManager::GetCurrentMenu(eUILayer::AlwaysOnTop), menu);
        EXPECT_TRUE(ui.CanClick(Path(c.button))) << c.button << ": the menu stays usable";
    }
    // Once the shop exists, its three buttons open it on the pages they name.
    RegisterSkinShop();
    for (std::string_view button :
         {MainMenuUI::SkinsButtonPath, MainMenuUI::AddCoinButtonPath, MainMenuUI::AddDiamondButtonPath}) {
        ASSERT_TRUE(ui.Click(Path(button))) << button;
        ui.Step(3);
        ASSERT_NE(CanvasManager::IsSpecificUIShown("SkinDialog"), nullptr) << button;
        // Closed before the next button is tried, otherwise the shop from this round would satisfy
        // the next round's check.
        CanvasManager::IsSpecificUIShown("SkinDialog")->Pop();
    }
    // The entries follow the order of the loop: skins, coins, diamonds. TestSkinDialog stores
    // false both for a false parameter and for none, so the first two do not tell these apart. The
    // list is static and MenuTest::SetUp empties it, so it holds nothing from other tests.
    EXPECT_EQ(test::TestSkinDialog::openedWith, (std::vector<bool>{false, false, true}));
}

// Takes the menu through leaving, a spell switched off and the return, and checks animation state,
// balance and touch reach at the end.
TEST_F(MenuTest, ReturnMainUIPlaysDefaultAndReloadsWhatChangedMeanwhile) {
    MainMenuUI* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    qb::Vector2 play = ui.Get<qb::RectTransform>(Path(MainMenuUI::PlayButtonPath))->ScreenCenter();
    // Confirms the starting state, so that losing the touch later means something. The point is
    // kept as a screen position because the button itself moves with the clip.
    ASSERT_TRUE(MenuTakesTouchAt(play));
    menu->animator->Play(MainMenuUI::PlayNormalState);
    world.StepSeconds(0.5f);
    EXPECT_FALSE(MenuTakesTouchAt(play)) << "the leaving clip takes the buttons off screen";
    EXPECT_FALSE(MenuTakesTouchAt({540, 960})) << "nothing of the menu is left to catch the match's touches";
    menu->gameObject().SetActive(false);  // nothing listens: the counter goes stale
    save->EarnCoin(300);
    menu->gameObject().SetActive(true);
    // Called once the object is active again. The 300 coins were missed by the switched-off menu,
    // so the counter is right afterwards only if it was read anew from the record.
    menu->ReturnMainUI();
    world.StepSeconds(0.5f);
    EXPECT_TRUE(menu->animator->GetCurrentStateInfo().IsName(MainMenuUI::DefaultState));
    EXPECT_EQ(menu->coinText->GetText(), "300");
    EXPECT_TRUE(MenuTakesTouchAt(play));
}

// The menu on the game's canvas (1080 x 1920 reference units matched by width) on each screen class: every
// control and counter on screen, clear of the others, and in reach of a tap.
class MenuLayoutTest : public MenuTest, public ::testing::WithParamInterface<qb::Vector2> {};

// Collects the screen rectangle of each listed control, checks it against the screen and against
// those before it, then asks for a few buttons whether a tap reaches them.
TEST_P(MenuLayoutTest, EveryControlIsOnScreenApartFromTheOthersAndInReach) {
    // The size is set before the scaler is added and the menu opened, so the menu is built for the
    // screen under test.
    qb::UISystem::SetScreenSize(GetParam());
    qb::CanvasScaler& scaler = qb::Scene::Current().FindObjectByName("Canvas")->AddComponent<qb::CanvasScaler>();
    scaler.SetReferenceResolution({1080, 1920});
    ASSERT_NE(OpenMenu(), nullptr);
    const std::string_view controls[] = {
        MainMenuUI::PlayButtonPath,
        MainMenuUI::UpgradeButtonPath,
        MainMenuUI::SkillsButtonPath,
        MainMenuUI::SkinsButtonPath,
        MainMenuUI::StatsButtonPath,
        MainMenuUI::SettingButtonPath,
        MainMenuUI::DailyLoginButtonPath,
        MainMenuUI::PlayerNamePath,
        "TopBar/CoinHUD",
        "TopBar/DiamondHUD",
        "TopBar/RankHUD",
    };
    // The rectangles are read directly below, without another frame, so the layout has to be
    // brought up to date here.
    qb::UISystem::UpdateLayout();
    const qb::UIRect screen{{0, 0}, GetParam()};
    std::vector<qb::UIRect> rects;
    for (std::string_view path : controls) {
        qb::RectTransform* rect = ui.Get<qb::RectTransform>(Path(path));
        ASSERT_NE(rect, nullptr) << path;
        qb::UIRect r = rect->ScreenRect();
        // The intersection keeps the full size only if the rectangle lies wholly inside the
        // screen.
        EXPECT_EQ(r.Intersect(screen).Size(), r.Size()) << path << " leaves the screen";
        // Comparing with the earlier rectangles alone still covers each pair once. Index i fits
        // both lists because one rectangle is added per path, in the same order.
        for (std::size_t i = 0; i < rects.size(); ++i)
            EXPECT_FALSE(r.Overlaps(rects[i])) << path << " overlaps " << controls[i];
        rects.push_back(r);
    }
    for (std::string_view path :
         {MainMenuUI::PlayButtonPath, MainMenuUI::SkinsButtonPath, MainMenuUI::AddCoinButtonPath,
          MainMenuUI::AddDiamondButtonPath, MainMenuUI::DailyLoginButtonPath})
        EXPECT_TRUE(ui.CanClick(Path(path))) << path;
}

// Matched by width, the scale is width / 1080, which leaves different heights in reference units.
// 1536 x 2048 has scale 1.422 and just 1440 units of height, the tightest case; 720 x 1280 has
// 1920 and 1080 x 2400 has 2400.
INSTANTIATE_TEST_SUITE_P(ScreenClasses, MenuLayoutTest,
                         ::testing::Values(qb::Vector2{1080, 1920}, qb::Vector2{1080, 2400}, qb::Vector2{1536, 2048},
                                           qb::Vector2{720, 1280}),
                         [](const ::testing::TestParamInfo<qb::Vector2>& info) {
                             // gtest allows only letters, digits and underscores in this suffix,
                             // so the floats are cast to whole numbers: 1080 by 1920 gives
                             // w1080h1920.
                             return qb::Format("w{0}h{1}", static_cast<int>(info.param.x),
                                               static_cast<int>(info.param.y));
                         });

}  // namespace
}  // namespace quorble

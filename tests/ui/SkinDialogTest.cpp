// The skin shop: which skins are for sale and what the confirmation offers for them; buying and selecting (equip,
// shop closed, the menu's preview reloaded); the tab from the parameter; the offer-wall buttons against the
// facade's answers; the free coins credited once; one free-reward flow at a time; the match's skin loaded to its
// end after an equip; a page's late model load showing nothing of a skin it no longer shows.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ShopTestWorld.h"
#include "data/DataTableManager.h"
#include "gameplay/MapManager.h"
#include "platform/scene/Templates.h"
#include "platform/tasks/TaskCompletionSource.h"
#include "platform/tasks/Tasks.h"
#include "services/IKorvexOfferWall.h"
#include "support/game/ScriptedAds.h"
#include "ui/SkinDialog.h"

namespace quorble::test {
namespace {

// Opens the skin shop on either tab and checks what it sells, equips, previews and credits.
// Scripted doubles let a test decide when slow work ends: ScriptedWall holds an offer wall open,
// SlowSkinMapManager stretches the match's skin load over frames, and HeldModels ends model loads
// in a chosen order. Page i of the pager shows record i of the skin table, which the page numbers
// given to GoTo() rely on. The wall, advert and model hooks are static, so TearDown() clears them.
// Some handlers are called directly, to reach a check that a hidden or disabled button would
// otherwise cover.
constexpr std::string_view Screen = "SkinDialog";

// An offer wall on the test's script: whether the user carries its key, and openings the test answers.
class ScriptedWall final : public korvex::IKorvexOfferWall {
public:
    bool has = false;
    int shows = 0;
    // Holds the newest opening's answer and stays null until the first ShowAsync(), so a test
    // steps until the wall has opened before it answers.
    std::shared_ptr<qb::TaskCompletionSource<bool>> pending;

    bool isHas() const override { return has; }
    qb::Task<bool> ShowAsync() override {
        ++shows;
        pending = std::make_shared<qb::TaskCompletionSource<bool>>();
        // The coroutine keeps its own reference, so a later opening that replaces pending doesn't
        // destroy the source this one waits on.
        auto waiting = pending;
        co_return co_await waiting->GetTask();
    }
};

// A map manager whose skin load takes some frames: what it saw when it began, and whether it ran to its end.
class SlowSkinMapManager final : public MapManager {
    QB_COMPONENT(SlowSkinMapManager)
public:
    // Must stay well above the three frames a test steps before it checks that the load is still
    // running.
    static constexpr int LoadFrames = 8;
    int started = 0;
    int finished = 0;
    int skinAtStart = -1;

    qb::Task<void> LoadSkin() override {
        ++started;
        // Read before the first wait, so it shows whether the record already held the new skin
        // when the load began.
        skinAtStart = GameSave::I()->SkinId();
        co_await qb::Tasks::Frames(LoadFrames);
        // Reached only if the coroutine is resumed after its wait, so a load dropped halfway
        // leaves finished behind started.
        ++finished;
    }
};

// Skin models whose loads the test ends, one at a time, in any order.
class HeldModels {
public:
    using Done = qb::TaskCompletionSource<std::shared_ptr<qb::TemplateAsset>>;
    struct Load {
        std::string prefab;
        std::shared_ptr<Done> done;
    };
    // In order of request. End() removes nothing, so an index stays valid until a test clears the
    // list.
    std::vector<Load> loads;

    SkinItem::ModelSource Source() {
        return [this](std::string prefab) { return Wait(*this, std::move(prefab)); };
    }
    // Ends load i with its model, or with none.
    void End(std::size_t i, bool found = true) {
        std::shared_ptr<qb::TemplateAsset> model;
        // The prefab's name is given to the model as well, which lets a test tell the skins apart
        // by the name of the shown object.
        if (found) model = std::make_shared<qb::TemplateAsset>(qb::TemplateAsset{loads[i].prefab, loads[i].prefab, {}});
        loads[i].done->TrySetResult(model);
    }

private:
    // Being a static function, the coroutine holds prefab and the reference to held in its own
    // frame. A coroutine lambda would reach its captures through the closure, which would have to
    // outlive the wait.
    static qb::Task<std::shared_ptr<qb::TemplateAsset>> Wait(HeldModels& held, std::string prefab) {
        auto done = std::make_shared<Done>();
        held.loads.push_back({std::move(prefab), done});
        co_return co_await done->GetTask();
    }
};

class SkinDialogTest : public ShopTest {
protected:
    // The hooks are cleared before the base class tears the world down, so no later test starts
    // with a wall, adverts or models of this one.
    void TearDown() override {
        SkinItem::SetModelSource(nullptr);
        korvex::KorvexSupport::SetKorvexAds(nullptr);
        korvex::KorvexSupport::SetTapjoyOfferWall(nullptr);
        korvex::KorvexSupport::SetFyberOfferWall(nullptr);
        ShopTest::TearDown();
    }
    // Goes by identifier instead of a menu button, because the parameter picks the tab. The result
    // is null if the shop isn't open after the wait.
    SkinDialog* Open(bool freeRewards = false) {
        Start(Screen, UIParameters{freeRewards}).Forget();
        StepUntil([&] { return IsOpen(Screen); }, 2);
        ui.Step(3);
        return dynamic_cast<SkinDialog*>(CanvasManager::IsSpecificUIShown(Screen));
    }
    static std::string At(std::string_view below) { return PopupPath(Screen, below); }
    void GoTo(SkinDialog& dialog, int page) {
        dialog.skillScrollSnap->GoToPanel(page);
        ASSERT_TRUE(ui.WaitPagerAtRest(At("Panel/Skins/Pager")));
        ASSERT_EQ(dialog.CurrentSelctedIdx(), page);
    }
    static int PageOf(int skinId) {
        const auto& records = DataTableManager::I()->SkinConfig().records;
        for (std::size_t i = 0; i < records.size(); ++i)
            if (records[i].id == skinId) return static_cast<int>(i);
        return -1;
    }
};

// Doubled braces come out as single ones in the JSON, and {0} is used twice: id 3 gives the name
// "Skin 3". The strings are inserted as they are, so they must not contain quotes or backslashes.
std::string SkinRecord(int id, const char* prefab, const char* unlockRequire, int diamondCost) {
    return qb::Format(R"({{"id": {0}, "name": "Skin {0}", "prefabName": "{1}", "bonusStats": {{}}, "colorList": [],
        "unlockRequire": "{2}", "unlockDesc": "", "diamondCost": {3}}})",
                      id, prefab, unlockRequire, diamondCost);
}

TEST_F(SkinDialogTest, ForSaleFollowsOwnershipAndBothPricesAndTheConfirmationOffersOnlyPositivePrices) {
    struct Case {
        const char* unlockRequire;
        int diamondCost;
        bool owned;
        bool forSale;
        bool coinShown, diamondShown;
        const char* coinText;
    };
    // An unowned skin is for sale when either price is above zero. " 7 " is read as 7, "abc" gives
    // no coin price, and "-5" with 5 diamonds sells for diamonds alone. coinText is compared only
    // in the cases where coinShown is true.
    const Case cases[] = {
        {"150", 0, false, true, true, false, "150"}, {"abc", 0, false, false, false, false, ""},
        {"abc", 5, false, true, false, true, "0"},   {"0", 0, false, false, false, false, ""},
        {" 7 ", 0, false, true, true, false, "7"},   {"-5", 0, false, false, false, false, ""},
        {"-5", 5, false, true, false, true, "-5"},   {"150", 5, false, true, true, true, "150"},
        {"150", 5, true, false, false, false, ""},   {"0", 5, false, true, false, true, "0"},
    };
    // Record 1 is the skin the player wears. Case i becomes record i + 2 on page i + 1, so case 4
    // has id 6 and stands on page 5.
    std::string records = SkinRecord(1, "Skin_Pinky", "Default", 0);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        records +=
            "," + SkinRecord(static_cast<int>(i) + 2, "Skin_Minty", cases[i].unlockRequire, cases[i].diamondCost);
    UseTables({{"SkinConfig", R"({"primaryKeyName": "id", "records": [)" + records + "]}"}});
    for (std::size_t i = 0; i < std::size(cases); ++i)
        if (cases[i].owned) save->UnlockSkin(*DataTableManager::I()->SkinConfig().GetRecord(static_cast<int>(i) + 2));
    save->SetSkinId(1);
    save->EarnCoin(1000);
    const int coins = save->Coin();

    SkinDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->SkinList().size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string("'") + c.unlockRequire + "' " + std::to_string(c.diamondCost) +
                     (c.owned ? " owned" : ""));
        GoTo(*dialog, static_cast<int>(i) + 1);
        EXPECT_EQ(ui.IsActive(At("Panel/Skins/ButtonBuy")), c.forSale);
        EXPECT_EQ(SkinDialog::IsForSale(dialog->SkinList()[i + 1]->CurrentSkin()), c.forSale);
        // Called directly because the button is hidden for a skin that isn't for sale. An unowned
        // skin such as ("abc", 0) still gets its confirmation, with neither price shown.
        dialog->OnClickButtonBuy();
        if (c.owned) {
            ui.Step(3);
            EXPECT_FALSE(IsOpen(Confirmation)) << "an owned skin is not bought again";
            continue;
        }
        ASSERT_NE(WaitForConfirmation(), nullptr);
        EXPECT_EQ(ui.IsActive(PopupPath(Confirmation, "Panel/ButtonCoin")), c.coinShown);
        EXPECT_EQ(ui.IsActive(PopupPath(Confirmation, "Panel/ButtonDiamond")), c.diamondShown);
        if (c.coinShown) {
            EXPECT_EQ(ui.TextOf(PopupPath(Confirmation, "Panel/ButtonCoin/Price")), c.coinText);
        }
        ASSERT_TRUE(ui.Click(PopupPath(Confirmation, "Panel/ButtonClose")));
        ui.Step(3);
    }
    EXPECT_EQ(save->Coin(), coins) << "nothing paid, nothing added";
}

TEST_F(SkinDialogTest, BuyingEquipsClosesTheShopAndReloadsThePreview) {
    const SkinData& minty = DataTableManager::I()->SkinConfig().records[1];
    const int price = *SkinDialog::CoinPrice(minty);
    // Leaves exactly the price, so a balance of 0 after the purchase proves that it was paid once.
    save->EarnCoin(price - save->Coin());
    SkinDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ui.TextOf(At("Panel/Skins/ButtonSelect/Label")), "Selected") << "the equipped first skin";
    EXPECT_FALSE(ui.IsInteractable(At("Panel/Skins/ButtonSelect")));
    EXPECT_TRUE(dialog->SkinList()[0]->checkIcon->ActiveSelf());
    GoTo(*dialog, 1);
    EXPECT_FALSE(ui.IsInteractable(At("Panel/Skins/ButtonSelect"))) << "not owned";
    ASSERT_TRUE(ui.Click(At("Panel/Skins/ButtonBuy")));
    ASSERT_NE(WaitForConfirmation(), nullptr);
    Pick("ButtonCoin");
    ui.Step(10);
    EXPECT_TRUE(save->IsOwnedSkin(minty));
    EXPECT_EQ(save->SkinId(), minty.id);
    EXPECT_EQ(save->Coin(), 0);
    EXPECT_FALSE(IsOpen(Screen)) << "buying closes the shop";
    ASSERT_TRUE(StepUntil([&] { return menu->object3D->ShownObject() != nullptr; }, 3));
    EXPECT_NE(menu->object3D->ShownObject()->Name().find(minty.prefabName), std::string::npos)
        << "the preview shows the new skin";
}

TEST_F(SkinDialogTest, SelectingEquipsAnOwnedSkinAndClosesTheShop) {
    const SkinData& tangerine = DataTableManager::I()->SkinConfig().records[2];
    save->UnlockSkin(tangerine);
    // Set after the unlock, so skin 1 is the equipped one whatever unlocking does to the
    // selection.
    save->SetSkinId(1);
    SkinDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    GoTo(*dialog, 2);
    EXPECT_EQ(ui.TextOf(At("Panel/Skins/ButtonSelect/Label")), "Select");
    EXPECT_FALSE(ui.IsActive(At("Panel/Skins/ButtonBuy"))) << "owned";
    EXPECT_FALSE(dialog->SkinList()[2]->checkIcon->ActiveSelf());
    ASSERT_TRUE(ui.Click(At("Panel/Skins/ButtonSelect")));
    ui.Step(5);
    EXPECT_EQ(save->SkinId(), tangerine.id);
    EXPECT_FALSE(IsOpen(Screen));

    // Reopened: the same pages, the tick moved.
    ASSERT_EQ(Open(), dialog);
    EXPECT_TRUE(dialog->SkinList()[2]->checkIcon->ActiveSelf());
    EXPECT_FALSE(dialog->SkinList()[0]->checkIcon->ActiveSelf());
    GoTo(*dialog, 3);
    // The handler is called past its disabled button, so the refusal has to come from the handler.
    dialog->OnClickButtonSelect();  // not owned: nothing
    ui.Step(3);
    EXPECT_EQ(save->SkinId(), tangerine.id);
    EXPECT_TRUE(IsOpen(Screen));
}

TEST_F(SkinDialogTest, TheParameterPicksTheTabAndTheTabButtonsSwitch) {
    for (bool freeRewards : {true, false}) {
        SCOPED_TRACE(freeRewards);
        ASSERT_NE(Open(freeRewards), nullptr);
        EXPECT_EQ(ui.IsActive(At("Panel/FreeRewards")), freeRewards);
        EXPECT_EQ(ui.IsActive(At("Panel/Tabs/ButtonFreeReward/Marker")), freeRewards);
        EXPECT_EQ(ui.IsActive(At("Panel/Skins")), !freeRewards);
        EXPECT_EQ(ui.IsActive(At("Panel/Tabs/ButtonSkin/Marker")), !freeRewards);
        EXPECT_EQ(ui.TextOf(At("Panel/FreeRewards/ButtonFreeCoin/Amount")), "2000");
        ASSERT_TRUE(ui.Click(At(freeRewards ? "Panel/Tabs/ButtonSkin" : "Panel/Tabs/ButtonFreeReward")));
        EXPECT_EQ(ui.IsActive(At("Panel/FreeRewards")), !freeRewards);
        EXPECT_EQ(ui.IsActive(At("Panel/Skins")), freeRewards);
        ASSERT_TRUE(ui.Click(At("Panel/ButtonClose")));
        ui.Step(3);
    }
    // The menu's buttons: Skins and add-coin on the skins tab, add-diamond on the free rewards.
    const std::pair<std::string_view, bool> buttons[] = {{MainMenuUI::SkinsButtonPath, false},
                                                         {MainMenuUI::AddCoinButtonPath, false},
                                                         {MainMenuUI::AddDiamondButtonPath, true}};
    for (const auto& [button, freeRewards] : buttons) {
        ASSERT_NE(OpenFromMenu<SkinDialog>(button, Screen), nullptr) << button;
        EXPECT_EQ(ui.IsActive(At("Panel/FreeRewards")), freeRewards) << button;
        ASSERT_TRUE(ui.Click(At("Panel/ButtonClose")));
        ui.Step(3);
    }
}

TEST_F(SkinDialogTest, TheOfferWallButtonsFollowTheFacadeAndOneFreeRewardRunsAtATime) {
    // A user must exist first, because the cases write the Tapjoy key into GetUser().
    LogIn(0);
    ScriptedWall tapjoy, fyber;
    korvex::KorvexSupport::SetTapjoyOfferWall(&tapjoy);
    korvex::KorvexSupport::SetFyberOfferWall(&fyber);
    struct Case {
        bool tapjoyKey, fyberKey;
    };
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::to_string(c.tapjoyKey) + std::to_string(c.fyberKey));
        // The two buttons have different sources: Tapjoy's follows the key on the user, Fyber's
        // follows the wall's isHas(). tapjoy.has stays false throughout, and the button shows all
        // the same.
        korvex::KorvexSupport::GetUser()->tapJoy =
            c.tapjoyKey ? std::optional<korvex::TapJoyKey>(korvex::TapJoyKey{"key"}) : std::nullopt;
        fyber.has = c.fyberKey;
        ASSERT_NE(Open(true), nullptr);
        EXPECT_EQ(ui.IsActive(At("Panel/FreeRewards/ButtonTapjoy")), c.tapjoyKey);
        EXPECT_EQ(ui.IsActive(At("Panel/FreeRewards/ButtonFyber")), c.fyberKey);
        ASSERT_TRUE(ui.Click(At("Panel/ButtonClose")));
        ui.Step(3);
    }
    SkinDialog* dialog = Open(true);
    ASSERT_NE(dialog, nullptr);
    dialog->OnClickButtonFyber();
    ui.Step(3);
    // The Fyber flow is still waiting for its answer, so its own second tap, the Tapjoy tap and
    // the free coins tap all have to be ignored.
    dialog->OnClickButtonFyber();
    dialog->OnClickButtonTapjoy();
    dialog->OnClickButtonFreeCoin();
    ui.Step(3);
    EXPECT_EQ(fyber.shows, 1) << "a double tap opens one wall";
    EXPECT_EQ(tapjoy.shows, 0);
    EXPECT_TRUE(dialog->FreeRewardInFlight());
    // Even an answer of false has to end the flow, or the Tapjoy tap below would be ignored.
    fyber.pending->TrySetResult(false);
    StepUntil([&] { return !dialog->FreeRewardInFlight(); }, 3);
    EXPECT_FALSE(dialog->FreeRewardInFlight()) << "cleared when the flow ends";
    dialog->OnClickButtonTapjoy();
    ui.Step(3);
    EXPECT_EQ(tapjoy.shows, 1);
}

TEST_F(SkinDialogTest, FreeCoinsAreCreditedOnceForOneRewardedAdvertAndNotForAFailedOne) {
    ScriptedAds ads;
    ads.interstitialShown = false;
    korvex::KorvexSupport::SetKorvexAds(&ads);
    const int start = save->Coin();
    SkinDialog* dialog = Open(true);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(ui.Click(At("Panel/FreeRewards/ButtonFreeCoin")));
    dialog->OnClickButtonFreeCoin();  // a second tap while the advert plays
    // Diamond adverts share the one-at-a-time rule with the free coins, so shows stays at 1.
    dialog->OnClickButtonDiamondAds();
    ui.Step(3);
    ASSERT_EQ(ads.shows, 1);
    ads.Answer(true);
    StepUntil([&] { return !dialog->FreeRewardInFlight(); }, 5);
    ui.Step(10);
    EXPECT_EQ(save->Coin(), start + SkinDialog::FreeCoin) << "credited exactly once";

    ASSERT_TRUE(ui.Click(At("Panel/FreeRewards/ButtonFreeCoin")));
    ui.Step(3);
    ASSERT_EQ(ads.shows, 2);
    ads.Answer(false);
    StepUntil([&] { return !dialog->FreeRewardInFlight(); }, 5);
    ui.Step(10);
    EXPECT_EQ(save->Coin(), start + SkinDialog::FreeCoin) << "a failed advert credits nothing";
}

TEST_F(SkinDialogTest, AnEquipClosesTheShopReloadsThePreviewAndLoadsTheMatchSkinToItsEnd) {
    auto& maps = qb::GameObject::Create("MapManager").AddComponent<SlowSkinMapManager>();
    // Makes sure that the dialog will reach this manager and not another instance.
    ASSERT_EQ(MapManager::I(), &maps);
    const auto& records = DataTableManager::I()->SkinConfig().records;
    const SkinData& minty = records[1];
    const SkinData& tangerine = records[2];
    save->UnlockSkin(tangerine);
    save->SetSkinId(records[0].id);
    save->EarnCoin(*SkinDialog::CoinPrice(minty) - save->Coin());
    struct Case {
        const char* how;
        const SkinData& skin;
        int page;
    };
    // Selecting comes first and equips tangerine, so buying minty afterwards is again a change of
    // skin.
    for (const Case& c : {Case{"select", tangerine, 2}, Case{"buy", minty, 1}}) {
        SCOPED_TRACE(c.how);
        maps.started = maps.finished = 0;
        SkinDialog* dialog = Open();
        ASSERT_NE(dialog, nullptr);
        GoTo(*dialog, c.page);
        if (std::string_view(c.how) == "select") {
            ASSERT_TRUE(ui.Click(At("Panel/Skins/ButtonSelect")));
        } else {
            ASSERT_TRUE(ui.Click(At("Panel/Skins/ButtonBuy")));
            ASSERT_NE(WaitForConfirmation(), nullptr);
            // Pick() isn't used here, because it steps extra frames and the 8-frame load could be
            // over before the checks below.
            ASSERT_TRUE(ui.Click(PopupPath(Confirmation, "Panel/ButtonCoin")));
        }
        ASSERT_TRUE(StepUntil([&] { return maps.started == 1; }, 0.05f)) << "the match's skin load begins";
        EXPECT_EQ(maps.skinAtStart, c.skin.id) << "and sees the new skin";
        // Three of the eight frames: enough for the shop to close, too few for the load to end.
        ui.Step(3);
        EXPECT_EQ(maps.finished, 0) << "still loading";
        EXPECT_FALSE(IsOpen(Screen)) << "the shop closed without waiting for the load";
        ASSERT_NE(menu->object3D->ShownObject(), nullptr);
        EXPECT_NE(menu->object3D->ShownObject()->Name().find(c.skin.prefabName), std::string::npos)
            << "the preview reloaded without waiting for it";
        ASSERT_TRUE(StepUntil([&] { return maps.finished == 1; }, 2)) << "the load runs to its end";
        // Runs long enough for a second load to have started, so the count of 1 below is
        // meaningful.
        ui.Step(SlowSkinMapManager::LoadFrames);
        EXPECT_EQ(maps.started, 1) << "loaded once";
        EXPECT_EQ(save->SkinId(), c.skin.id);
    }
}

TEST_F(SkinDialogTest, AModelLoadThatEndsAfterThePageMovedOnShowsNothingOfTheOldSkin) {
    HeldModels models;
    SkinItem::SetModelSource(models.Source());
    const auto& records = DataTableManager::I()->SkinConfig().records;
    const SkinData& minty = records[1];
    const SkinData& tangerine = records[2];
    // Pages are made from the shop's template under the menu, without a dialog, so the test itself
    // decides when loads start on them.
    auto newPage = [&] {
        qb::GameObject* made = qb::Templates::Instantiate(ShopScreenTemplates::SkinItemTemplate, &menu->transform());
        return made ? made->GetComponent<SkinItem>() : nullptr;
    };
    // Gives an empty string when nothing is shown, so a search for a skin's name in it fails.
    auto shows = [](SkinItem& page) -> std::string {
        qb::GameObject* shown = page.object3D->ShownObject();
        return shown ? shown->Name() : std::string();
    };

    // Ends in the order asked for, and in the other.
    for (bool oldEndsFirst : {true, false}) {
        SCOPED_TRACE(oldEndsFirst ? "the old load ends first" : "the old load ends last");
        // Cleared so that index 0 is minty's load and index 1 is tangerine's in both passes.
        models.loads.clear();
        SkinItem* page = newPage();
        ASSERT_NE(page, nullptr);
        // Two requests with no frame between them: the second replaces the first while its load is
        // still open.
        page->DoInitialize(minty, false);
        page->DoInitialize(tangerine, false);
        ASSERT_EQ(models.loads.size(), 2u);
        EXPECT_TRUE(page->Loading());
        // With oldEndsFirst the loads end as 0, 1, otherwise as 1, 0. In the second order minty's
        // model arrives last and has to be dropped.
        models.End(oldEndsFirst ? 0 : 1);
        ui.Step(2);
        models.End(oldEndsFirst ? 1 : 0);
        ui.Step(2);
        EXPECT_FALSE(page->Loading());
        EXPECT_NE(shows(*page).find(tangerine.prefabName), std::string::npos) << shows(*page);
        EXPECT_EQ(shows(*page).find(minty.prefabName), std::string::npos) << "nothing of the old skin";
        qb::Destroy(page->gameObject());
        ui.Step(1);
    }

    // A page that showed one skin and is given another: the old model goes at once, and stays gone when the new
    // one cannot be loaded.
    models.loads.clear();
    SkinItem* page = newPage();
    ASSERT_NE(page, nullptr);
    // From here the load indexes run on: 0 minty, 1 tangerine without a model, 2 tangerine again,
    // 3 the reload.
    page->DoInitialize(minty, false);
    models.End(0);
    ui.Step(2);
    ASSERT_NE(shows(*page).find(minty.prefabName), std::string::npos);
    page->DoInitialize(tangerine, false);
    EXPECT_EQ(page->object3D->ShownObject(), nullptr) << "the old skin gone while the new one loads";
    models.End(1, false);
    ui.Step(2);
    EXPECT_EQ(page->object3D->ShownObject(), nullptr);
    // The failed load left the page empty, so asking for the same skin again has to start a new
    // load, number 2.
    page->DoInitialize(tangerine, false);
    models.End(2);
    ui.Step(2);
    EXPECT_NE(shows(*page).find(tangerine.prefabName), std::string::npos);
    // Starts load 3, which is left open until the page is gone.
    page->DoInitialize(tangerine, true);
    EXPECT_NE(page->object3D->ShownObject(), nullptr) << "the same skin again keeps its model while it reloads";

    // A page gone before its load ends: the load's end changes nothing.
    qb::Destroy(page->gameObject());
    ui.Step(1);
    models.End(3);
    ui.Step(2);
}

}  // namespace
}  // namespace quorble::test

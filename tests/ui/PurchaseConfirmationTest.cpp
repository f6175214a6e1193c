// The purchase confirmation and the character upgrade: one button per price above 0 with its action, the chosen
// action after closing and only once; the upgrade's rows, "MAX" at the top, paying exactly the balance, the
// not-enough notice and its road to the shop, and a diamond spend that the backend refuses or that is tapped twice.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ShopTestWorld.h"
#include "data/DataTableManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/UISystem.h"
#include "ui/ShopPayment.h"
#include "ui/UpgradePlayerDialog.h"

namespace quorble::test {
namespace {

// Opens the shop popups on the test canvas, taps their buttons and reads the outcome back from the
// save, the labels and the set of open popups. The first suite checks the confirmation alone, with
// actions that record when they ran. The second goes through the upgrade dialog, which opens that
// same confirmation with the prices of the next level's row. Expected prices and stats come from
// the loaded upgrade table, so the balances are set relative to a row's cost and the tests follow
// the data.
class PurchaseConfirmationTest : public ShopTest {};

TEST_F(PurchaseConfirmationTest, OffersOneButtonPerPriceAboveZeroWithAnActionAndRunsTheChoiceOnceAfterClosing) {
    struct Case {
        const char* name;
        int coins;
        bool coinAction;
        int diamonds;
        bool diamondAction;
        bool coinShown, diamondShown;
    };
    // The last two columns are the expected buttons: one shows when its price is above 0 and its
    // action is set. A coin price of 300 without an action hides the coin button, and so does -5
    // with one.
    const Case cases[] = {
        {"both", 300, true, 5, true, true, true},
        {"coins only", 300, true, 0, false, true, false},
        {"diamonds only", 0, false, 5, true, false, true},
        {"free: only closing", 0, false, 0, false, false, false},
        {"a price without its action", 300, false, 5, true, false, true},
        {"a negative price", -5, true, 5, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> ran;
        // Each action notes whether the confirmation was still open when it ran, so the entry
        // "diamond closed" proves both the choice and the order: close first, then act.
        auto action = [&](const char* what) -> std::function<void()> {
            return
                [&ran, what, this] { ran.push_back(std::string(what) + (IsOpen(Confirmation) ? " open" : " closed")); };
        };
        // The typed variable matters because the parameters are read back by exact type: a missing
        // action travels as an empty std::function, not as a bare nullptr.
        std::function<void()> coinAction = c.coinAction ? action("coin") : nullptr;
        std::function<void()> diamondAction = c.diamondAction ? action("diamond") : nullptr;
        Start(Confirmation, UIParameters{c.coins, coinAction, c.diamonds, diamondAction}).Forget();
        ASSERT_NE(WaitForConfirmation(), nullptr);
        EXPECT_EQ(ui.IsActive(PopupPath(Confirmation, "Panel/ButtonCoin")), c.coinShown);
        EXPECT_EQ(ui.IsActive(PopupPath(Confirmation, "Panel/ButtonDiamond")), c.diamondShown);
        if (c.coinShown) {
            EXPECT_EQ(ui.TextOf(PopupPath(Confirmation, "Panel/ButtonCoin/Price")), std::to_string(c.coins));
        }
        if (c.diamondShown) {
            EXPECT_EQ(ui.TextOf(PopupPath(Confirmation, "Panel/ButtonDiamond/Price")), std::to_string(c.diamonds));
        }

        SpendCurrencyDialog* dialog =
            dynamic_cast<SpendCurrencyDialog*>(CanvasManager::IsSpecificUIShown(Confirmation));
        if (c.diamondShown) {
            // The handlers are called directly with no frame in between, so all three taps arrive
            // before the dialog has had a step to close. Exactly one entry may result, and it must
            // be the first choice.
            dialog->OnClickButtonDiamond();
            dialog->OnClickButtonDiamond();  // a second tap before it has closed
            dialog->OnClickButtonCoin();
            ui.Step(3);
            EXPECT_EQ(ran, std::vector<std::string>{"diamond closed"});
        } else {
            // Closing is a choice too: with a coin action on offer ("coins only") it must still
            // run nothing.
            ASSERT_TRUE(ui.Click(PopupPath(Confirmation, "Panel/ButtonClose")));
            ui.Step(3);
            EXPECT_TRUE(ran.empty());
        }
        // The next case pushes the same popup, so this one has to be gone by then.
        EXPECT_FALSE(IsOpen(Confirmation));
    }
}

class UpgradePlayerDialogTest : public ShopTest {
protected:
    UpgradePlayerDialog* Open() {
        return OpenFromMenu<UpgradePlayerDialog>(MainMenuUI::UpgradeButtonPath, "UpgradePlayerDialog");
    }
    static std::string At(std::string_view below) { return PopupPath("UpgradePlayerDialog", below); }
    // Returns a reference into the loaded table, so the tables must stay loaded while it is used.
    static const UpgradeCharacterData& Row(int level) {
        const UpgradeCharacterData* row = DataTableManager::I()->UpgradeCharacterConfig().GetCharacterData(level);
        EXPECT_NE(row, nullptr) << level;
        return *row;
    }
    // Uses the row count as the highest level, which holds as long as levels are numbered from 1
    // without gaps.
    static int TopLevel() { return static_cast<int>(DataTableManager::I()->UpgradeCharacterConfig().records.size()); }
    // The assertions end only this helper when they fail; the calling test carries on with its
    // next line.
    void TapUpgrade() {
        ASSERT_TRUE(ui.Click(At("Panel/ButtonUpgrade")));
        ASSERT_NE(WaitForConfirmation(), nullptr);
    }
    // Whether the upgrade button is drawn with the switched-off look (desaturated).
    bool UpgradeLooksOff() const {
        qb::GameObject* button = ui.Find(At("Panel/ButtonUpgrade"));
        qb::Image* image = button ? button->GetComponent<qb::Image>() : nullptr;
        if (!image) return false;
        // Looks for the button's own image in a freshly built draw list. A button that is missing
        // or not drawn gives false, so true means it was really drawn gray.
        for (const qb::UIDrawCommand& c : qb::UISystem::BuildDrawList().commands)
            if (c.source == image->Id()) return c.grayscale;
        return false;
    }
};

TEST_F(UpgradePlayerDialogTest, ShowsTheCurrentAndNextRowAndMaxAtTheTop) {
    save->SetUpgradeLevel(1);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(ui.TextOf(At("Panel/Speed/Current")), qb::Format("{0}", Row(1).speed));
    EXPECT_EQ(ui.TextOf(At("Panel/Mass/Current")), qb::Format("{0}", Row(1).mass));
    EXPECT_EQ(ui.TextOf(At("Panel/Speed/Next")), qb::Format("{0}", Row(2).speed));
    EXPECT_EQ(ui.TextOf(At("Panel/Mass/Next")), qb::Format("{0}", Row(2).mass));
    EXPECT_EQ(ui.TextOf(At("Panel/ButtonUpgrade/Label")), "Upgrade");
    EXPECT_TRUE(ui.IsInteractable(At("Panel/ButtonUpgrade")));
    EXPECT_FALSE(UpgradeLooksOff());
    ASSERT_TRUE(ui.Click(At("Panel/ButtonClose")));
    ui.Step(3);

    // The level changes in the save while the dialog is closed; opening it again is what brings
    // the new rows onto the screen.
    save->SetUpgradeLevel(TopLevel());
    UpgradePlayerDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr) << "reopened";
    EXPECT_EQ(ui.TextOf(At("Panel/Speed/Current")), qb::Format("{0}", Row(TopLevel()).speed));
    for (const char* path : {"Panel/ButtonUpgrade/Label", "Panel/Speed/Next", "Panel/Mass/Next"})
        EXPECT_EQ(ui.TextOf(At(path)), "MAX") << path;
    EXPECT_FALSE(ui.IsInteractable(At("Panel/ButtonUpgrade")));
    EXPECT_TRUE(UpgradeLooksOff()) << "a disabled button looks disabled";
    // Calls the handler directly because the button no longer takes clicks; this checks that the
    // handler itself stops at the top level.
    dialog->OnClickButtonUpgrade();
    ui.Step(5);
    EXPECT_FALSE(IsOpen(Confirmation)) << "nothing to buy";
}

TEST_F(UpgradePlayerDialogTest, PayingExactlyTheBalanceRaisesOneLevelAndStaysOpenForTheNext) {
    save->SetUpgradeLevel(1);
    // Earning the difference lands on the cost whatever the balance was: with 120 on hand and a
    // cost of 300 it adds 180.
    save->EarnCoin(Row(2).cost - save->Coin());
    ASSERT_NE(Open(), nullptr);
    TapUpgrade();
    EXPECT_EQ(ui.TextOf(PopupPath(Confirmation, "Panel/ButtonCoin/Price")), std::to_string(Row(2).cost));
    EXPECT_EQ(ui.TextOf(PopupPath(Confirmation, "Panel/ButtonDiamond/Price")), std::to_string(Row(2).diamondCost));
    Pick("ButtonCoin");
    EXPECT_EQ(save->UpgradeLevel(), 2);
    EXPECT_EQ(save->Coin(), 0);
    EXPECT_TRUE(IsOpen("UpgradePlayerDialog")) << "open for the next level";
    EXPECT_EQ(ui.TextOf(At("Panel/Speed/Current")), qb::Format("{0}", Row(2).speed));
    EXPECT_EQ(ui.TextOf(At("Panel/Speed/Next")), qb::Format("{0}", Row(3).speed));
    // No notice here means that a balance equal to the price counts as enough.
    EXPECT_FALSE(IsOpen(Notice));
}

TEST_F(UpgradePlayerDialogTest, AShortBalanceOpensTheNoticeWhoseConfirmGoesToTheShop) {
    RegisterSkinShop();
    // Both balances sit one below the price, the closest amount that must still be refused.
    LogIn(Row(2).diamondCost - 1);
    save->SetUpgradeLevel(1);
    save->EarnCoin(Row(2).cost - 1 - save->Coin());
    ASSERT_NE(Open(), nullptr);
    struct Case {
        const char* button;
        const char* text;
    };
    // Each round starts with the upgrade dialog open and the list of shop openings empty; the end
    // of the loop restores both.
    for (const Case& c : {Case{"ButtonCoin", NotifyDialog::NotEnoughCoinsText},
                          Case{"ButtonDiamond", NotifyDialog::NotEnoughDiamondsText}}) {
        SCOPED_TRACE(c.button);
        TapUpgrade();
        Pick(c.button);
        ASSERT_TRUE(StepUntil([&] { return IsOpen(Notice); }, 2));
        ui.Step(30);
        EXPECT_EQ(NoticeText(), c.text);
        EXPECT_EQ(save->UpgradeLevel(), 1);
        EXPECT_EQ(save->Coin(), Row(2).cost - 1);
        EXPECT_EQ(save->Diamond(), Row(2).diamondCost - 1);
        ASSERT_TRUE(ui.Click(PopupPath(Notice, "Panel/ButtonConfirm")));
        ASSERT_TRUE(StepUntil([&] { return !TestSkinDialog::openedWith.empty(); }, 5)) << "the road to the shop";
        EXPECT_EQ(TestSkinDialog::openedWith, std::vector<bool>{true}) << "on its free-rewards tab";
        EXPECT_FALSE(IsOpen("UpgradePlayerDialog")) << "the road closed the popups";
        // The list is static and outlives the round. Left filled, it would satisfy the next
        // round's wait before the shop had opened.
        TestSkinDialog::openedWith.clear();
        CanvasManager::IsSpecificUIShown("SkinDialog")->Hide().Forget();
        ui.Step(3);
        ASSERT_NE(Open(), nullptr);
    }
}

TEST_F(UpgradePlayerDialogTest, ADiamondUpgradeWaitsForTheBackendAndASecondTapMeanwhileDoesNothing) {
    // Enough for two levels, so a second purchase would be affordable. With costs of 5 and 8 the
    // user starts with 13 and must end with 8, which shows that the second tap was ignored and not
    // merely short of money.
    LogIn(Row(2).diamondCost + Row(3).diamondCost);
    save->SetUpgradeLevel(1);
    UpgradePlayerDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    TapUpgrade();
    // The state is checked straight after the click, with no frame run in between, to catch the
    // spend while it is still pending.
    ASSERT_TRUE(ui.Click(PopupPath(Confirmation, "Panel/ButtonDiamond")));
    ASSERT_TRUE(ShopPayment::InFlight()) << "the spend waits for the backend";
    EXPECT_EQ(save->UpgradeLevel(), 1) << "nothing granted before the backend accepted";
    dialog->OnClickButtonUpgrade();  // the second tap
    ui.Step(3);
    StepUntil([] { return !ShopPayment::InFlight(); }, 3);
    ui.Step(3);
    EXPECT_FALSE(IsOpen(Confirmation)) << "the second tap opened nothing";
    EXPECT_EQ(save->UpgradeLevel(), 2);
    EXPECT_EQ(save->Diamond(), Row(3).diamondCost);
    EXPECT_EQ(korvex::DataSave::GetInt("__money", 0), Row(3).diamondCost) << "debited on the backend for good";
}

TEST_F(UpgradePlayerDialogTest, ADiamondSpendTheBackendRefusesGrantsNothing) {
    // The login comes first so that the save holds the full price; zeroing the backend's balance
    // afterwards makes the two disagree. The local check then passes and the refusal comes from
    // the backend.
    LogIn(Row(2).diamondCost);
    korvex::DataSave::SetInt("__money", 0);  // the backend's balance ran out behind the user's back
    world.ExpectError("Spent diamond error:Not enough money.");
    save->SetUpgradeLevel(1);
    ASSERT_NE(Open(), nullptr);
    TapUpgrade();
    Pick("ButtonDiamond");
    ASSERT_TRUE(StepUntil([&] { return IsOpen(Notice); }, 3));
    ui.Step(30);
    EXPECT_EQ(NoticeText(), ShopPayment::SpendFailedText);
    EXPECT_EQ(save->UpgradeLevel(), 1);
    EXPECT_EQ(save->Diamond(), Row(2).diamondCost) << "nothing spent";
    // The loading popup has to go away on failure as well, or it would stay over the notice.
    EXPECT_FALSE(IsOpen("LoadingDialog"));
}

}  // namespace
}  // namespace quorble::test

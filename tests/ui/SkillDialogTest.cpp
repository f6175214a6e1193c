// The skill shop: its buttons over the owned level, the next entry and the selection; unlocking (selects at once)
// and upgrading (keeps the selection) at the shown entry's prices; the confirmation's choices for free prices; a
// short balance; pages reused for the same library and rebuilt for another; the pager's buttons and dots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShopTestWorld.h"
#include "data/DataTableManager.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollSnap.h"
#include "platform/ui/UIObject3D.h"
#include "platform/window/PreviewDraws.h"
#include "ui/PaginationDot.h"
#include "ui/SkillDialog.h"

namespace quorble::test {
namespace {

// Runs the skill shop from the menu's button to the purchase confirmation and checks labels,
// record and pager along the way. A test prepares ownership and coins in the record first, since
// the dialog reads them when it opens, then TapUpgrade() brings up the confirmation and Pick()
// pays in it. Paths built by At() reach the dialog's widgets, while the dialog pointer gives
// access to its pages and handlers. Tests that need other prices or another page count reload the
// tables with FreePricesLibrary() before opening the shop.
constexpr std::string_view Screen = "SkillDialog";

class SkillDialogTest : public ShopTest {
protected:
    SkillDialog* Open() { return OpenFromMenu<SkillDialog>(MainMenuUI::SkillsButtonPath, Screen); }
    // A failed ASSERT here ends this helper and not the test that called it, which goes on with
    // the failure recorded.
    void Close() {
        ASSERT_TRUE(ui.Click(At("Panel/ButtonClose")));
        ui.Step(3);
        ASSERT_FALSE(IsOpen(Screen));
    }
    static std::string At(std::string_view below) { return PopupPath(Screen, below); }
    static std::string FirstSkill() { return DataTableManager::I()->SkillLibraryConfig().library.front().first; }
    // The id and level must exist in the loaded library, as the lookup's result is dereferenced
    // straight away.
    static const SkillInfo& Entry(const std::string& id, int level) {
        return *DataTableManager::I()->SkillLibraryConfig().GetSkill(id, level);
    }
    // Level 0 leaves the skill locked. Unlocking gives level 1 and each further level takes one
    // upgrade, so level 3 means one unlock and two upgrades.
    void Own(const std::string& id, int level) {
        if (level <= 0) return;
        save->UnlockSkill(id, false);
        for (int l = 1; l < level; ++l) save->UpgradeSkill(id);
    }
    std::string UpgradeLabel() const { return ui.TextOf(At("Panel/ButtonUpgrade/Label")); }
    std::string SelectLabel() const { return ui.TextOf(At("Panel/ButtonSelect/Label")); }
    // Leaves the confirmation open, so the caller has to follow it with Pick() or a tap on the
    // confirmation's close button.
    void TapUpgrade() {
        ASSERT_TRUE(ui.Click(At("Panel/ButtonUpgrade")));
        ASSERT_NE(WaitForConfirmation(), nullptr);
    }
    std::string Price(const char* button) const {
        return ui.TextOf(PopupPath(Confirmation, std::string("Panel/") + button + "/Price"));
    }
};

TEST_F(SkillDialogTest, ButtonsFollowTheOwnedLevelTheNextEntryAndTheSelection) {
    const std::string id = FirstSkill();
    // Taken from the table so that the MAX cases follow its size. The skill needs at least two
    // levels, or the level 1 cases and the top cases would contradict each other.
    const int top = static_cast<int>(DataTableManager::I()->SkillLibraryConfig().GetLevels(id)->size());
    struct Case {
        int level;
        bool selected;
        const char* upgrade;
        bool upgradeEnabled;
        const char* select;
        bool selectEnabled;
    };
    const Case cases[] = {
        {0, false, "Unlock", true, "Select", false},   {1, false, "Upgrade", true, "Select", true},
        {1, true, "Upgrade", true, "Selected", false}, {top, true, "MAX", false, "Selected", false},
        {top, false, "MAX", false, "Select", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + (c.selected ? " selected" : ""));
        // A fresh record for each case, so the level and selection of the one before don't carry
        // over.
        save->SetData("");
        Own(id, c.level);
        if (c.selected) save->ChangeSkill(id);
        SkillDialog* dialog = Open();
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->CurrentSelctedIdx(), 0);
        EXPECT_EQ(UpgradeLabel(), c.upgrade);
        EXPECT_EQ(ui.IsInteractable(At("Panel/ButtonUpgrade")), c.upgradeEnabled);
        EXPECT_EQ(SelectLabel(), c.select);
        EXPECT_EQ(ui.IsInteractable(At("Panel/ButtonSelect")), c.selectEnabled);
        SkillItem* page = dialog->SkillList().front().Get();
        // Level 0 has no entry of its own: max(0, 1) picks level 1, whose price is the price of
        // unlocking.
        EXPECT_EQ(page->CurrentSkillInfo().level, std::max(c.level, 1))
            << "the owned level's entry, level 1 while locked";
        EXPECT_EQ(page->skillIcon->Grayscale(), c.level == 0) << "grey while locked";
        EXPECT_EQ(page->levelText->GetText(), "Level " + std::to_string(std::max(c.level, 1)));
        // Calling the handler goes past the disabled button, so at the top level it is the handler
        // itself that must refuse.
        dialog->OnClickButtonUpgrade();
        ui.Step(3);
        EXPECT_EQ(IsOpen(Confirmation), c.upgradeEnabled) << "nothing to buy at the top";
        if (IsOpen(Confirmation)) {
            ASSERT_TRUE(ui.Click(PopupPath(Confirmation, "Panel/ButtonClose")));
            ui.Step(3);
        }
        Close();
    }
}

TEST_F(SkillDialogTest, UnlockSelectsAtOnceUpgradeKeepsTheSelectionAndEachPaysTheShownEntrysPrice) {
    const std::string id = FirstSkill();
    const std::string other = DataTableManager::I()->SkillLibraryConfig().library.back().first;
    // Another skill is owned and selected first, so that a change of selection shows. The
    // library's first and last skills must differ for this.
    Own(other, 1);
    save->ChangeSkill(other);
    // Pays for the unlock and the first upgrade, which both cost the level 1 entry's price, and
    // leaves 7. At a cost of 100 the balance goes 207, 107, 7.
    const int start = Entry(id, 1).cost * 2 + 7;
    // Earning the difference sets the balance exactly, also when the record already holds coins.
    save->EarnCoin(start - save->Coin());
    SkillDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);

    TapUpgrade();
    EXPECT_EQ(Price("ButtonCoin"), std::to_string(Entry(id, 1).cost));
    EXPECT_EQ(Price("ButtonDiamond"), std::to_string(Entry(id, 1).diamondCost));
    Pick("ButtonCoin");
    EXPECT_EQ(save->SkillLevel(id), 1);
    EXPECT_EQ(save->SelectedSkill().id, id) << "unlocking selects at once";
    EXPECT_EQ(save->Coin(), start - Entry(id, 1).cost);
    EXPECT_EQ(SelectLabel(), "Selected");
    EXPECT_FALSE(ui.IsInteractable(At("Panel/ButtonSelect")));
    EXPECT_EQ(UpgradeLabel(), "Upgrade");
    EXPECT_FALSE(dialog->SkillList().front()->skillIcon->Grayscale());
    ASSERT_TRUE(dialog->upgradeEffect) << "the template's effect";
    EXPECT_TRUE(dialog->upgradeEffect->gameObject().ActiveSelf()) << "played";

    // Moves the selection away again, so the upgrade has something to keep.
    save->ChangeSkill(other);
    TapUpgrade();
    // The shown entry's price: the owned level 1's, which buys level 2.
    EXPECT_EQ(Price("ButtonCoin"), std::to_string(Entry(id, 1).cost));
    Pick("ButtonCoin");
    EXPECT_EQ(save->SkillLevel(id), 2);
    EXPECT_EQ(save->SelectedSkill().id, other) << "upgrading keeps the selection";
    EXPECT_EQ(save->Coin(), 7);
    EXPECT_EQ(dialog->SkillList().front()->levelText->GetText(), "Level 2");
    EXPECT_EQ(SelectLabel(), "Select");

    ASSERT_TRUE(ui.Click(At("Panel/ButtonSelect")));
    EXPECT_EQ(save->SelectedSkill().id, id);
    EXPECT_EQ(SelectLabel(), "Selected");

    // The page now shows level 2, whose price is above the 7 coins left. The button must still be
    // open for this, so the skill needs a third level.
    TapUpgrade();
    Pick("ButtonCoin");
    ASSERT_TRUE(StepUntil([&] { return IsOpen(Notice); }, 2));
    ui.Step(30);
    EXPECT_EQ(NoticeText(), NotifyDialog::NotEnoughCoinsText);
    EXPECT_EQ(save->SkillLevel(id), 2) << "a short balance changes nothing";
    EXPECT_EQ(save->Coin(), 7);
}

// A library of three skills whose level-1 prices are (0, 5), (300, 0) and (0, 0).
std::string FreePricesLibrary() {
    // A locked skill shows its level 1 entry, so the first prices of each list are the ones a new
    // record is offered.
    return R"({"library": [
        {"id": "Mine", "levels": [{"level": 1, "skill": "MineSkill_Lv1", "cost": 0, "diamondCost": 5},
                                  {"level": 2, "skill": "MineSkill_Lv2", "cost": 0, "diamondCost": 5}]},
        {"id": "Hidden", "levels": [{"level": 1, "skill": "HiddenSkill_Lv1", "cost": 300, "diamondCost": 0},
                                    {"level": 2, "skill": "HiddenSkill_Lv2", "cost": 300, "diamondCost": 0}]},
        {"id": "Giantize", "levels": [{"level": 1, "skill": "GiantizeSkill_Lv1", "cost": 0, "diamondCost": 0}]}]})";
}

// The UI draws over the scene: an effect among the dialog's own objects would stay under its dim and panel.
TEST_F(SkillDialogTest, TheUpgradeEffectPlaysInTheViewOverThePagesAndLeavesItWhenDone) {
    const std::string id = FirstSkill();
    save->EarnCoin(Entry(id, 1).cost);
    SkillDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    qb::UIObject3D* view = ui.Get<qb::UIObject3D>(At("Panel/EffectView"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(dialog->upgradeEffect);
    EXPECT_EQ(view->ShownObject(), &dialog->upgradeEffect->gameObject());
    // What the view draws this frame.
    qb::PreviewDraws drawn;
    // Takes the draws of the last frame afresh and returns true when there are none. The checks on
    // drawn therefore describe the latest look() and not the current frame.
    auto look = [&] {
        drawn.Select(qb::RenderSystem::Headless().LastFrame(), view->PreviewRoot()->transform().Position());
        return drawn.Empty();
    };
    EXPECT_TRUE(look()) << "nothing before a purchase";

    TapUpgrade();
    Pick("ButtonCoin");
    ASSERT_EQ(save->SkillLevel(id), 1);
    EXPECT_FALSE(look());
    ASSERT_EQ(drawn.particles.size(), 1u);
    EXPECT_EQ(drawn.particles.front()->system, dialog->upgradeEffect->GetParticleSystem()->Id());
    EXPECT_GT(drawn.particles.front()->particleCount, 0);
    EXPECT_EQ(drawn.meshes.size(), 1u) << "its ring";

    // Pick() has already run some frames of the effect, so stepping its full duration from here
    // goes past its end.
    world.StepSeconds(dialog->upgradeEffect->Duration());
    EXPECT_FALSE(dialog->upgradeEffect->gameObject().ActiveSelf()) << "hidden after its duration";
    EXPECT_TRUE(look()) << "and no longer drawn";
}

TEST_F(SkillDialogTest, TheConfirmationOffersOnlyThePricesAboveZero) {
    // The tables are replaced before the dialog opens, because its pages are filled from the
    // library at that time.
    UseTables({{"SkillLibraryConfig", FreePricesLibrary()}});
    SkillDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->SkillList().size(), 3u);
    // By page: (0, 5) offers diamonds, (300, 0) offers coins, and (0, 0) opens the confirmation
    // with neither button.
    const struct { bool coin, diamond; } expected[] = {{false, true}, {true, false}, {false, false}};
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        if (page > 0) {
            ASSERT_TRUE(ui.Click(At("Panel/ButtonNext")));
            ASSERT_TRUE(ui.WaitPagerAtRest(At("Panel/Pager")));
        }
        ASSERT_EQ(dialog->CurrentSelctedIdx(), page);
        TapUpgrade();
        EXPECT_EQ(ui.IsActive(PopupPath(Confirmation, "Panel/ButtonCoin")), expected[page].coin);
        EXPECT_EQ(ui.IsActive(PopupPath(Confirmation, "Panel/ButtonDiamond")), expected[page].diamond);
        ASSERT_TRUE(ui.Click(PopupPath(Confirmation, "Panel/ButtonClose")));
        ui.Step(3);
    }
}

TEST_F(SkillDialogTest, ReopeningReusesThePagesAndAnotherLibrarySizeRebuildsThem) {
    SkillDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    const std::size_t skills = DataTableManager::I()->SkillLibraryConfig().library.size();
    ASSERT_EQ(dialog->SkillList().size(), skills);
    // Kept as addresses to compare with later ones. After the rebuild they are not dereferenced.
    std::vector<SkillItem*> first;
    for (const auto& page : dialog->SkillList()) first.push_back(page.Get());
    Close();

    ASSERT_EQ(Open(), dialog) << "the instance is reused";
    std::vector<SkillItem*> again;
    for (const auto& page : dialog->SkillList()) again.push_back(page.Get());
    EXPECT_EQ(again, first) << "the same pages";
    EXPECT_EQ(dialog->pagination->transform().ChildCount(), skills) << "no dot added";
    Close();

    UseTables({{"SkillLibraryConfig", FreePricesLibrary()}});
    ASSERT_EQ(Open(), dialog);
    ui.Step(2);
    ASSERT_EQ(dialog->SkillList().size(), 3u);
    EXPECT_NE(dialog->SkillList().front().Get(), first.front()) << "rebuilt";
    EXPECT_EQ(dialog->skillScrollSnap->PageCount(), 3);
    EXPECT_EQ(dialog->pagination->transform().ChildCount(), 3u);
}

TEST_F(SkillDialogTest, ThePagerButtonsAndDotsFollowTheCentredPage) {
    SkillDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    const int pages = static_cast<int>(dialog->SkillList().size());
    ASSERT_GE(pages, 3);
    // Dots are children of the pagination in page order, so dot i belongs to page i.
    auto dotOn = [&](int i) {
        qb::Transform* dot = dialog->pagination->transform().Children()[static_cast<std::size_t>(i)];
        return dot->gameObject().GetComponent<qb::Toggle>()->IsOn();
    };
    EXPECT_TRUE(dotOn(0)) << "the first page rests centred at the opening";
    // Together with dotOn(0) this proves that no other dot is on.
    EXPECT_EQ(dialog->paginationToggleGroup->ActiveToggles().size(), 1u);
    EXPECT_FALSE(ui.IsInteractable(At("Panel/ButtonPrevious"))) << "nothing before the first page";
    EXPECT_TRUE(ui.IsInteractable(At("Panel/ButtonNext")));
    ASSERT_TRUE(ui.Click(At("Panel/ButtonNext")));
    ASSERT_TRUE(ui.WaitPagerAtRest(At("Panel/Pager")));
    // With three pages or more, page 1 has a neighbour on both sides, so both buttons are enabled.
    EXPECT_EQ(dialog->CurrentSelctedIdx(), 1);
    EXPECT_TRUE(ui.IsInteractable(At("Panel/ButtonPrevious")));
    EXPECT_TRUE(ui.IsInteractable(At("Panel/ButtonNext")));
    EXPECT_TRUE(dotOn(1));
    EXPECT_FALSE(dotOn(0));
    qb::RectTransform* dot1 = qb::RectTransform::Of(dialog->pagination->transform().Children()[1]->gameObject());
    // The expected width comes from a default PaginationDot, so it assumes that the template keeps
    // that size.
    EXPECT_EQ(dot1->SizeDelta().x, PaginationDot{}._activeSize.x) << "the centred page's dot is the large one";

    dialog->skillScrollSnap->GoToPanel(pages - 1);
    ASSERT_TRUE(ui.WaitPagerAtRest(At("Panel/Pager")));
    EXPECT_EQ(dialog->CurrentSelctedIdx(), pages - 1);
    EXPECT_FALSE(ui.IsInteractable(At("Panel/ButtonNext")));
    EXPECT_TRUE(dotOn(pages - 1));
    EXPECT_EQ(dialog->SkillList().back()->SkillId(), DataTableManager::I()->SkillLibraryConfig().library.back().first);

    ASSERT_TRUE(ui.SwipePager(At("Panel/Pager"), -1));
    ASSERT_TRUE(ui.SwipePager(At("Panel/Pager"), -1));
    // Issued without a wait after the two swipes, so the jump to page 0 has to win over any
    // movement they leave.
    dialog->skillScrollSnap->GoToPanel(0);
    ASSERT_TRUE(ui.WaitPagerAtRest(At("Panel/Pager")));
    EXPECT_EQ(dialog->CurrentSelctedIdx(), 0);
    EXPECT_FALSE(ui.IsInteractable(At("Panel/ButtonPrevious")));
}

}  // namespace
}  // namespace quorble::test

// The shops on a real match manager: a character upgrade, a skill and a skin bought with coins in the shops are
// what the next match's player carries, and the coins are as spent.
#include <gtest/gtest.h>

#include <string>

#include "MatchTestWorld.h"
#include "data/DataTableManager.h"
#include "flow/GameManager.h"
#include "gameplay/Skill.h"
#include "gameplay/SkillConfig.h"
#include "gameplay/StatSystem.h"
#include "ui/MainMenuUI.h"
#include "ui/MenuScreenTemplates.h"
#include "ui/PopupScreenTemplates.h"
#include "ui/ShopScreenTemplates.h"
#include "ui/SkillDialog.h"
#include "ui/SkinDialog.h"
#include "ui/SpendCurrencyDialog.h"
#include "ui/UpgradePlayerDialog.h"

namespace quorble::test {
namespace {

class ShopToMatchFlowTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        ASSERT_TRUE(PopupScreenTemplates::RegisterTemplates());
        ASSERT_TRUE(MenuScreenTemplates::RegisterTemplates());
        ASSERT_TRUE(ShopScreenTemplates::RegisterTemplates());
        GameManager::I();
        qb::Task<qb::Ref<BaseUIComp>> open = CanvasManager::Init("", "MainMenuUI", true);
        ASSERT_TRUE(world.StepUntil([&] { return open.IsCompleted(); }, 3000));
        world.StepSeconds(0.5f);
    }

    template <typename T>
    T* Open(const char* identifier, UIParameters parameters = {}) {
        CanvasManager::Push(identifier, std::move(parameters)).Forget();
        world.StepFrames(5);
        return dynamic_cast<T*>(CanvasManager::IsSpecificUIShown(identifier));
    }
    // Pays with coins in the confirmation the last tap opened.
    void PayWithCoins() {
        world.StepFrames(5);
        auto* confirmation =
            dynamic_cast<SpendCurrencyDialog*>(CanvasManager::IsSpecificUIShown("SpendCurrencyDialog"));
        ASSERT_NE(confirmation, nullptr);
        confirmation->OnClickButtonCoin();
        world.StepFrames(10);
    }
};

TEST_F(ShopToMatchFlowTest, TheUpgradeTheSkillAndTheSkinBoughtAreWhatTheNextMatchsPlayerCarries) {
    const auto& tables = *DataTableManager::I();
    const UpgradeCharacterData& row2 = *tables.UpgradeCharacterConfig().GetCharacterData(2);
    const std::string skillId = tables.SkillLibraryConfig().library.front().first;
    const SkillInfo& skill1 = *tables.SkillLibraryConfig().GetSkill(skillId, 1);
    const SkinData& tangerine = tables.SkinConfig().records[2];  // no speed or mass bonus
    const int price = row2.cost + skill1.cost + *SkinDialog::CoinPrice(tangerine);
    save->EarnCoin(price + 50 - save->Coin());

    UpgradePlayerDialog* upgrade = Open<UpgradePlayerDialog>("UpgradePlayerDialog");
    ASSERT_NE(upgrade, nullptr);
    upgrade->OnClickButtonUpgrade();
    PayWithCoins();
    upgrade->OnClickButtonClose();
    world.StepFrames(3);

    SkillDialog* skills = Open<SkillDialog>("SkillDialog");
    ASSERT_NE(skills, nullptr);
    skills->OnClickButtonUpgrade();
    PayWithCoins();
    skills->OnClickButtonClose();
    world.StepFrames(3);

    SkinDialog* skins = Open<SkinDialog>("SkinDialog", UIParameters{false});
    ASSERT_NE(skins, nullptr);
    skins->skillScrollSnap->GoToPanel(2);
    world.StepSeconds(1.0f);
    ASSERT_EQ(skins->CurrentSelctedIdx(), 2);
    skins->OnClickButtonBuy();
    PayWithCoins();
    world.StepFrames(10);
    EXPECT_EQ(CanvasManager::IsSpecificUIShown("SkinDialog"), nullptr) << "buying closed the shop";

    EXPECT_EQ(save->Coin(), 50) << "every price paid once";
    EXPECT_EQ(save->UpgradeLevel(), 2);
    EXPECT_EQ(save->SelectedSkill().id, skillId);
    EXPECT_EQ(save->SkinId(), tangerine.id);

    StartMatch();
    BaseCharacter* player = manager->Player();
    ASSERT_NE(player, nullptr);
    StatSystem* stats = player->GetStatSystem();
    ASSERT_NE(stats, nullptr);
    ASSERT_EQ(stats->kill, 0) << "no kill yet, so nothing has grown the mass";
    // The row replaces the base speed and mass; then the skin's bonus multiplies the speed by b/100 + 1 and adds
    // b/100 + 1 to the mass, so a skin with no mass bonus still leaves the mass 1 above the row's.
    ASSERT_EQ(tangerine.bonusStats.speed, 0);
    ASSERT_EQ(tangerine.bonusStats.mass, 0);
    EXPECT_FLOAT_EQ(stats->characterStats.speed, row2.speed);
    EXPECT_FLOAT_EQ(stats->characterStats.mass, row2.mass + 1) << "the row's mass plus the skin's 0 / 100 + 1";
    ASSERT_TRUE(stats->skill);
    EXPECT_EQ(stats->skill->skill->name, skill1.skill);
    ASSERT_NE(player->GetSkin(), nullptr);
    EXPECT_EQ(player->GetSkin()->id, tangerine.id);
}

}  // namespace
}  // namespace quorble::test

// The shops' purchases survive a restart: a character upgrade and a skin paid with coins and a skill paid with
// diamonds in one run of the game are in the record of the next run on the same data folder, with the coins
// and the diamonds as spent.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GameManagerTestWorld.h"
#include "data/DataTableManager.h"
#include "data/GameSave.h"
#include "services/DataSave.h"
#include "ui/CanvasManager.h"
#include "ui/ShopPayment.h"
#include "ui/SkillDialog.h"
#include "ui/SkinDialog.h"
#include "ui/SpendCurrencyDialog.h"
#include "ui/UpgradePlayerDialog.h"

namespace quorble::test {
namespace {

// One run of the game: its own engine, the shipped offline services, the given data folder.
class GameRun : public GameStart {
public:
    explicit GameRun(const std::filesystem::path& folder)
        : GameStart("shop-restart-device", {.dataFolder = folder, .splashScreen = false}) {}

    template <typename T>
    T* Open(eUIID id, UIParameters parameters = {}) {
        const std::string identifier = game->GetUIString(id);
        CanvasManager::Push(identifier, std::move(parameters)).Forget();
        world.StepFrames(5);
        return dynamic_cast<T*>(CanvasManager::IsSpecificUIShown(identifier));
    }
    // Picks a currency in the confirmation the last tap opened and runs frames until `paid` holds.
    bool Pay(ShopCurrency currency, const std::function<bool()>& paid) {
        world.StepFrames(5);
        auto* confirmation = dynamic_cast<SpendCurrencyDialog*>(
            CanvasManager::IsSpecificUIShown(game->GetUIString(eUIID::SpendCurrencyDialog)));
        if (!confirmation) return false;
        if (currency == ShopCurrency::Coin)
            confirmation->OnClickButtonCoin();
        else
            confirmation->OnClickButtonDiamond();
        return world.StepUntil(paid, 600) && world.StepUntil([] { return !ShopPayment::InFlight(); }, 600);
    }
};

TEST(ShopRestartTest, TheUpgradeTheSkillAndTheSkinBoughtAndTheBalancesAreKeptAfterARestart) {
    qb::test::TempFolder folder;
    std::string skillId;
    int skinId = 0;
    int coins = 0;
    int diamonds = 0;
    {
        GameRun run(folder.Path());
        korvex::DataSave::SetInt("__money", 100);  // the offline backend's balance, read at the start-up's login
        ASSERT_TRUE(run.RunStartupToMenu());
        GameSave* save = GameSave::I();
        ASSERT_EQ(save->Diamond(), 100);
        const auto& tables = *DataTableManager::I();
        const UpgradeCharacterData& row2 = *tables.UpgradeCharacterConfig().GetCharacterData(2);
        skillId = tables.SkillLibraryConfig().library.front().first;
        const SkillInfo& skill1 = *tables.SkillLibraryConfig().GetSkill(skillId, 1);
        const SkinData& minty = tables.SkinConfig().records[1];
        skinId = minty.id;
        ASSERT_FALSE(save->IsOwnedSkin(minty));
        ASSERT_GT(skill1.diamondCost, 0);
        save->EarnCoin(row2.cost + *SkinDialog::CoinPrice(minty) + 30 - save->Coin());

        auto* upgrade = run.Open<UpgradePlayerDialog>(eUIID::UpgradePlayerDialog);
        ASSERT_NE(upgrade, nullptr);
        upgrade->OnClickButtonUpgrade();
        ASSERT_TRUE(run.Pay(ShopCurrency::Coin, [&] { return save->UpgradeLevel() == 2; }));
        upgrade->OnClickButtonClose();
        run.world.StepFrames(3);

        auto* skills = run.Open<SkillDialog>(eUIID::SkillDialog);
        ASSERT_NE(skills, nullptr);
        ASSERT_EQ(skills->SkillList().front()->SkillId(), skillId);
        skills->OnClickButtonUpgrade();
        ASSERT_TRUE(run.Pay(ShopCurrency::Diamond, [&] { return save->SkillLevel(skillId) == 1; }));
        skills->OnClickButtonClose();
        run.world.StepFrames(3);

        auto* skins = run.Open<SkinDialog>(eUIID::SkinDialog, UIParameters{false});
        ASSERT_NE(skins, nullptr);
        skins->skillScrollSnap->GoToPanel(1);
        run.world.StepSeconds(1.0f);
        ASSERT_EQ(skins->CurrentSelctedIdx(), 1);
        skins->OnClickButtonBuy();
        ASSERT_TRUE(run.Pay(ShopCurrency::Coin, [&] { return save->SkinId() == skinId; }));
        run.world.StepFrames(10);

        coins = save->Coin();
        diamonds = save->Diamond();
        EXPECT_EQ(coins, 30) << "both coin prices paid once";
        EXPECT_EQ(diamonds, 100 - skill1.diamondCost) << "the diamond price paid once";
        run.Quit();
    }
    GameRun again(folder.Path());
    ASSERT_TRUE(again.RunStartupToMenu());
    GameSave* save = GameSave::I();
    EXPECT_EQ(save->UpgradeLevel(), 2);
    EXPECT_EQ(save->SkillLevel(skillId), 1);
    EXPECT_EQ(save->SelectedSkill().id, skillId) << "unlocking selected it";
    EXPECT_EQ(save->SkinId(), skinId);
    EXPECT_TRUE(save->IsOwnedSkin(*DataTableManager::I()->SkinConfig().GetRecord(skinId)));
    EXPECT_EQ(save->Coin(), coins);
    EXPECT_EQ(save->Diamond(), diamonds);
}

}  // namespace
}  // namespace quorble::test

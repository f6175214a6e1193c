// The shops' content: each opens from its theme identifier on the popup layer with a clean log, every part of it
// inside its panel (a pager's pages inside the pager's view) and the panel on the portrait screen, also on a
// 540 x 960 window; and the shipped catalogue opens them, as the game loads them.
#include <gtest/gtest.h>

#include <string>

#include "ShopTestWorld.h"
#include "support/game/ScreenTestWorld.h"
#include "ui/SkillDialog.h"
#include "ui/SkinDialog.h"
#include "ui/UpgradePlayerDialog.h"

namespace quorble::test {
namespace {

class ShopScreenTemplatesTest : public ShopTest {};

TEST_F(ShopScreenTemplatesTest, EachShopOpensOnThePopupLayerWithEveryPartInsideItsPanel) {
    const ThemedScreen screens[] = {
        {eUIID::UpgradePlayerDialog, UIParameters{}},
        {eUIID::SkillDialog, UIParameters{}},
        {eUIID::SkinDialog, UIParameters{false}},
        {eUIID::SkinDialog, UIParameters{true}},
        {eUIID::SpendCurrencyDialog, UIParameters{300, std::function<void()>([] {}), 5, std::function<void()>([] {})}}};
    ExpectEachOpensAtTwoSizes(screens, 0.5f, 2, [](BaseUIComp& opened) { ExpectPanelOnScreen(opened, "Pager"); });
}

TEST_F(ShopScreenTemplatesTest, TheShippedCatalogueOpensTheShops) {
    CanvasManager::SetTemplateSource(nullptr);  // the asset front, as the game loads them
    world.log.Clear();
    EXPECT_NE(Push<UpgradePlayerDialog>("UpgradePlayerDialog"), nullptr);
    EXPECT_NE(Push<SkillDialog>("SkillDialog"), nullptr);
    EXPECT_NE(Push<SkinDialog>("SkinDialog", UIParameters{true}), nullptr);
    EXPECT_NE(Push<SpendCurrencyDialog>("SpendCurrencyDialog", UIParameters{0, nullptr, 0, nullptr}), nullptr);
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error), 0);
}

}  // namespace
}  // namespace quorble::test

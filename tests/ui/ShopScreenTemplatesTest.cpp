// The shops' content: each opens from its theme identifier on the popup layer with a clean log, every part of it
// inside its panel (a pager's pages inside the pager's view) and the panel on the portrait screen, also on a
// 540 x 960 window; and the shipped catalogue opens them, as the game loads them.
#include <gtest/gtest.h>

#include <string>

#include "ShopTestWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UISystem.h"
#include "support/game/ScreenTestWorld.h"
#include "ui/SkillDialog.h"
#include "ui/SkinDialog.h"
#include "ui/UITheme.h"
#include "ui/UpgradePlayerDialog.h"

namespace quorble::test {
namespace {

class ShopScreenTemplatesTest : public ShopTest {};

TEST_F(ShopScreenTemplatesTest, EachShopOpensOnThePopupLayerWithEveryPartInsideItsPanel) {
    const UITheme theme = UITheme::Load();
    struct Screen {
        eUIID id;
        UIParameters parameters;
    };
    const Screen screens[] = {
        {eUIID::UpgradePlayerDialog, {}},
        {eUIID::SkillDialog, {}},
        {eUIID::SkinDialog, {false}},
        {eUIID::SkinDialog, {true}},
        {eUIID::SpendCurrencyDialog, {300, std::function<void()>([] {}), 5, std::function<void()>([] {})}}};
    CanvasManager::UICanvas()->gameObject().AddComponent<qb::CanvasScaler>();
    for (qb::Vector2 size : {qb::Vector2(1080, 1920), qb::Vector2(540, 960)}) {
        qb::UISystem::SetScreenSize(size);
        world.Step();
        world.log.Clear();
        for (const Screen& s : screens) {
            const std::string identifier = theme.GetUIPrefab(s.id);
            SCOPED_TRACE(identifier + " on " + std::to_string(static_cast<int>(size.x)));
            BaseUIComp* opened = Push<BaseUIComp>(identifier, s.parameters);
            ASSERT_NE(opened, nullptr);
            ui.StepSeconds(0.5f);
            EXPECT_EQ(opened->UILayer(), eUILayer::Popup);
            ExpectPanelOnScreen(*opened, "Pager");
            opened->Pop();
            ui.Step(2);
        }
        for (const auto& line : world.log.Lines()) EXPECT_EQ(line.level, qb::LogLevel::Info) << line.text;
    }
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

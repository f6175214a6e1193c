// The menu dialogs' content: each opens from its theme identifier on the popup layer with a clean log, every
// part of it inside its panel and the panel on the portrait screen (also on a 540 x 960 window), the shipped
// catalogue opens them, and unreadable content is refused with log lines.
#include <gtest/gtest.h>

#include <string>

#include "DialogTestWorld.h"
#include "platform/assets/ContentFolder.h"
#include "support/game/ScreenTestWorld.h"
#include "ui/DailyLoginDialog.h"
#include "ui/PlayerStatsDialog.h"
#include "ui/RatingPopup.h"
#include "ui/SettingDialog.h"

namespace quorble::test {
namespace {

class DialogScreenTemplatesTest : public DialogTest {};

TEST_F(DialogScreenTemplatesTest, EachDialogOpensOnThePopupLayerWithEveryPartInsideItsPanel) {
    const ThemedScreen dialogs[] = {
        {eUIID::DailyLoginDialog}, {eUIID::PlayerStatsDialog}, {eUIID::SettingDialog}, {eUIID::RatingPopup}};
    save->SetDailyLoginCount(2);  // a current day, with its frame
    ExpectEachOpensAtTwoSizes(dialogs, 0.1f, 0, [](BaseUIComp& opened) {
        EXPECT_TRUE(opened.IsUnique());
        ExpectPanelOnScreen(opened);
    });
}

TEST_F(DialogScreenTemplatesTest, TheShippedCatalogueOpensTheDialogs) {
    CanvasManager::SetTemplateSource(nullptr);  // the asset front, as the game loads them
    world.log.Clear();
    EXPECT_NE(Push<DailyLoginDialog>("DailyLoginDialog"), nullptr);
    EXPECT_NE(Push<PlayerStatsDialog>("PlayerStatsDialog"), nullptr);
    EXPECT_NE(Push<SettingDialog>("SettingDialog"), nullptr);
    EXPECT_NE(Push<RatingPopup>("RatingPopup"), nullptr);
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error), 0);
}

TEST_F(DialogScreenTemplatesTest, UnreadableContentIsRefusedWithLogLines) {
    world.ExpectError("UITheme: built-in resource 'UITheme.json': Cannot read");
    world.ExpectError("Layout 'ui/DailyLoginNode.json' cannot be read: built-in resource");
    world.ExpectError("Popups: animation 'ui/DailyLoginNode.anim.json' cannot be read: built-in resource");
    world.ExpectError("Screen layout 'DailyLoginDialog' not registered: built-in resource");
    world.ExpectError("Layout 'ui/StatItem.json' cannot be read: built-in resource 'ui/StatItem.json': Cannot");
    world.ExpectError("Template 'StatItem' not registered");
    world.ExpectError("Screen layout 'PlayerStatsDialog' not registered: built-in resource");
    world.ExpectError("Screen layout 'SettingDialog' not registered: built-in resource 'ui/SettingDialog.json'");
    world.ExpectError("Popups: animation 'ui/RatingPopup.anim.json' cannot be read: built-in resource");
    world.ExpectError("Screen layout 'RatingPopup' not registered: built-in resource 'ui/RatingPopup.json'");
    qb::test::TempFolder empty;
    qb::ContentFolder::SetPath(empty.Path());
    EXPECT_FALSE(DialogScreenTemplates::RegisterTemplates());
    qb::ContentFolder::Reset();
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Screen layout 'SettingDialog' not registered"));
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Layout 'ui/DailyLoginNode.json' cannot be read"));
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "animation 'ui/RatingPopup.anim.json' cannot be read"));
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Template 'StatItem' not registered"));
}

}  // namespace
}  // namespace quorble::test

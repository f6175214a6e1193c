// The end screens' templates from content: they build without a complaint, open through the shipped
// catalogue, lay out on portrait phone screens with all nine rows, and unreadable content is refused with a
// log line.
#include <gtest/gtest.h>

#include <string>

#include "EndScreenTestWorld.h"
#include "platform/assets/ContentFolder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UILayoutReader.h"
#include "platform/ui/UISystem.h"
#include "support/ui/ScreenRects.h"
#include "ui/FlyMoneyUI.h"
#include "ui/RankHUD.h"

namespace quorble::test {
namespace {

// Opens the two end screens on the fixture's canvas and inspects the live objects: first that
// their fields are wired, then where their parts lie at five window sizes. The finishing order in
// `match` supplies the result screen's rows, so a test that counts or measures them fills the
// board before opening that screen. Two further tests change where templates come from, one by
// clearing the template source, the other by pointing the content folder at an empty directory.
// OpenScreen steps the world until a screen is active and returns null on failure, so the pointer
// is asserted before anything is read through it.
class EndScreenTemplatesTest : public EndScreenTest {
protected:
    qb::UIRect RectOf(BaseUIComp& screen, std::string_view path) {
        return qb::test::ScreenRectOf(screen.gameObject(), path);
    }
    static bool Inside(const qb::UIRect& inner, const qb::UIRect& outer) { return qb::test::RectInside(inner, outer); }
    // Appends eight NPCs and then the player, who is therefore ninth and last, and sets the total
    // to match. It doesn't clear the board first: a second call in one test would leave 18 entries
    // against a total of 9.
    void UseFullBoard() {
        for (int i = 0; i < 8; ++i) match.leaderBoard.emplace_back(&MakeCharacter("NPC " + std::to_string(i)));
        match.leaderBoard.emplace_back(&MakePlayer());
        match.totalPlayer = 9;
    }
};

TEST_F(EndScreenTemplatesTest, BothScreensBuildEveryPartWithoutAComplaint) {
    UseFullBoard();
    ReviveDialog* revive = OpenScreen<ReviveDialog>("ReviveDialog", UIParameters{});
    ASSERT_NE(revive, nullptr);
    // The animators and fields are tested for presence only; what they play or show is not looked
    // at here.
    EXPECT_TRUE(revive->animator && revive->countdownAnimator);
    CanvasManager::Pop("ReviveDialog");

    ResultDialog* result = OpenScreen<ResultDialog>("ResultDialog", UIParameters{});
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->UILayer(), eUILayer::Popup);
    EXPECT_TRUE(result->animator && result->containerRect && result->rankHUD && result->coinText &&
                result->diamondText);
    EXPECT_TRUE(result->flyCoinUI && result->flyExpUI && result->playerRankText && result->leaderboardContainer);
    EXPECT_TRUE(result->buttonsContainer && result->freeCoinButton && result->freeCoinText &&
                result->doubleCoinButton && result->doubleCoinText);
    // A flight needs its icons as well as a target and a bar, so `initialized` is checked apart
    // from the two references below.
    EXPECT_TRUE(result->flyCoinUI->initialized && result->flyExpUI->initialized) << "each flight has its icon";
    EXPECT_TRUE(result->flyCoinUI->_target && result->flyCoinUI->_moneyBar);
    EXPECT_TRUE(result->flyExpUI->_target && result->flyExpUI->_moneyBar);
    // One row per board entry, 8 NPCs plus the player. The count is fatal on a mismatch, as is an
    // empty row in the loop, because the row's fields are read straight after.
    ASSERT_EQ(result->RankItems().size(), 9u);
    for (const auto& row : result->RankItems()) {
        ASSERT_TRUE(row);
        EXPECT_TRUE(row->rankText && row->nameText && row->expText && row->expIcon && row->rankIcon &&
                    row->highlightPlayerObject);
    }
    world.log.Clear();  // the parameters above were left out on purpose
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error), 0);
}

// Lays both screens out afresh at each window size. The board is filled once, outside the loop,
// because filling it appends.
TEST_F(EndScreenTemplatesTest, PartsLieOnPortraitPhoneScreensAndStayApart) {
    UseFullBoard();
    struct Case {
        qb::Vector2 screen;
        bool scaled;  // a canvas scaler on the 1080 x 1920 reference, matching the height
    };
    // With the height matched, the scaled cases give factors of 2560 / 1920 = 1.33, 960 / 1920 =
    // 0.5 and 2048 / 1920 = 1.07. The last window is 3:4, so it is about 1440 canvas units wide
    // rather than 1080, which tests the sideways anchoring.
    for (const Case c : {Case{{1080, 1920}, false}, Case{{1080, 2400}, false}, Case{{1440, 2560}, true},
                         Case{{540, 960}, true}, Case{{1536, 2048}, true}}) {
        SCOPED_TRACE(testing::Message() << c.screen.x << " x " << c.screen.y << (c.scaled ? " scaled" : ""));
        // The size is set before the screens are pushed, so they open at the size being measured.
        qb::UISystem::SetScreenSize(c.screen);
        qb::Canvas* canvas = CanvasManager::UICanvas();
        ASSERT_NE(canvas, nullptr);
        qb::CanvasScaler* scaler = canvas->GetComponent<qb::CanvasScaler>();
        // The scaler is added at the first scaled case and found again by the later ones. The
        // enabled flag follows the case, so an unscaled size placed after a scaled one would still
        // run without scaling.
        if (c.scaled && !scaler) scaler = &canvas->gameObject().AddComponent<qb::CanvasScaler>();
        if (scaler) {
            scaler->SetEnabled(c.scaled);
            scaler->SetMode(qb::CanvasScaler::ScaleMode::ScaleWithScreenSize);
            scaler->SetMatchWidthOrHeight(1);
        }
        const qb::UIRect all{{0, 0}, c.screen};

        // The parameters go by position: two empty values hold the first places so that the
        // numbers land in the third to fifth.
        ResultDialog* result =
            OpenScreen<ResultDialog>("ResultDialog", UIParameters{std::any{}, std::any{}, 0, 0, 100});
        ASSERT_NE(result, nullptr);
        // The buttons are forced active and to full scale, so their rectangles and the click
        // checks below don't depend on how far the screen's own opening has got.
        result->buttonsContainer->SetActive(true);
        result->buttonsContainer->transform().SetLocalScale(qb::Vector3(1));
        for (const char* part : {"Container/TopBar/CoinBar", "Container/TopBar/DiamondBar", "Container/PlayerRankText",
                                 "Container/RankBar", "Container/Leaderboard", "Container/Buttons/FreeCoinButton",
                                 "Container/Buttons/DoubleCoinButton"})
            EXPECT_TRUE(Inside(RectOf(*result, part), all)) << part;
        // The board's rectangle serves two opposite checks: the rows must lie inside it, and the
        // parts around it must not touch it.
        const qb::UIRect rows = RectOf(*result, "Container/Leaderboard");
        for (const auto& row : result->RankItems())
            EXPECT_TRUE(Inside(row->GetComponent<qb::RectTransform>()->ScreenRect(), rows))
                << "every row fits the board";
        for (const char* part : {"Container/TopBar/CoinBar", "Container/TopBar/DiamondBar", "Container/PlayerRankText",
                                 "Container/RankBar", "Container/Buttons"})
            EXPECT_FALSE(RectOf(*result, part).Overlaps(rows)) << part << " covers the rows";
        EXPECT_FALSE(RectOf(*result, "Container/PlayerRankText").Overlaps(RectOf(*result, "Container/RankBar")));
        // The bar is an object of its own, measured against the layout's place for it; the message
        // prints both rectangles, as min and max corners, to show which side sticks out.
        const qb::UIRect bar = result->rankHUD->GetComponent<qb::RectTransform>()->ScreenRect();
        const qb::UIRect place = RectOf(*result, "Container/RankBar");
        EXPECT_TRUE(Inside(bar, place)) << "the rank bar fits its place: " << bar.min.x << "," << bar.min.y << " "
                                        << bar.max.x << "," << bar.max.y << " in " << place.min.x << "," << place.min.y
                                        << " " << place.max.x << "," << place.max.y;
        EXPECT_FALSE(RectOf(*result, "Container/TopBar/CoinBar").Overlaps(RectOf(*result, "Container/PlayerRankText")));
        // CanClick's result works both as the condition and as the message, so it is asked again
        // to print the reason for a refusal.
        EXPECT_TRUE(ui.CanClick("FreeCoinButton")) << ui.CanClick("FreeCoinButton");
        EXPECT_TRUE(ui.CanClick("DoubleCoinButton")) << ui.CanClick("DoubleCoinButton");
        // Closed before the next screen is checked and the next size begins: OpenScreen looks a
        // screen up by identifier, and one left open could satisfy its wait at once.
        CanvasManager::Pop("ResultDialog");

        ReviveDialog* revive = OpenScreen<ReviveDialog>("ReviveDialog", UIParameters{});
        ASSERT_NE(revive, nullptr);
        for (const char* part : {"Panel", "Panel/Countdown", "Panel/ReviveButton", "CloseButton"})
            EXPECT_TRUE(Inside(RectOf(*revive, part), all)) << part;
        EXPECT_FALSE(RectOf(*revive, "CloseButton").Overlaps(RectOf(*revive, "Panel")));
        EXPECT_TRUE(ui.CanClick("ReviveButton")) << ui.CanClick("ReviveButton");
        EXPECT_TRUE(ui.CanClick("CloseButton")) << ui.CanClick("CloseButton");
        // The point is a fraction of the window, so it moves with the size: (540, 1824) at 1080 x
        // 1920 and (270, 912) at 540 x 960.
        EXPECT_TRUE(qb::UISystem::TouchStartsOnImage({c.screen.x * 0.5f, c.screen.y * 0.95f}))
            << "the dimmed background keeps touches from the match below";
        CanvasManager::Pop("ReviveDialog");
    }
}

// SetUp clears the log as its last step, so the error count at the end covers both openings. The
// revive screen is left open while the result screen is pushed.
TEST_F(EndScreenTemplatesTest, TheShippedCatalogueOpensBothScreens) {
    CanvasManager::SetTemplateSource(nullptr);  // the asset front, as the game loads them
    EXPECT_NE(OpenScreen<ReviveDialog>("ReviveDialog", UIParameters{}), nullptr);
    UseFullBoard();
    EXPECT_NE(OpenScreen<ResultDialog>("ResultDialog", UIParameters{}), nullptr);
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error), 0);
}

// The expected errors are listed ahead of the call that logs them. There is one for each
// unreadable item, so registration has to carry on past its first failure and report both screens
// in a single call. The texts break off mid-sentence because they are matched as fragments.
TEST_F(EndScreenTemplatesTest, UnreadableContentIsRefusedWithALogLine) {
    world.ExpectError("UITheme: built-in resource 'UITheme.json': Cannot read");
    world.ExpectError("Template 'LeaderboardItem' not registered: 'ui/LeaderboardItem.json' cannot be read or");
    world.ExpectError("End screens: animation 'ui/ReviveDialog.anim.json' cannot be read: built-in resource");
    world.ExpectError("End screens: animation 'ui/ReviveCountdown.anim.json' cannot be read: built-in resource");
    world.ExpectError("Screen layout 'ReviveDialog' not registered: built-in resource 'ui/ReviveDialog.json'");
    world.ExpectError("End screens: animation 'ui/ResultDialog.anim.json' cannot be read: built-in resource");
    world.ExpectError("Screen layout 'ResultDialog' not registered: built-in resource 'ui/ResultDialog.json'");
    qb::test::TempFolder empty;
    qb::ContentFolder::SetPath(empty.Path());
    // SetUp has already registered the templates once with good content; this second call has to
    // read the folder again and fail. A non-fatal check is used so that the Reset below still
    // runs, before `empty` goes out of scope.
    EXPECT_FALSE(EndScreenTemplates::RegisterTemplates());
    qb::ContentFolder::Reset();
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Screen layout 'ReviveDialog' not registered"));
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Screen layout 'ResultDialog' not registered"));
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Template 'LeaderboardItem' not registered"));
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "animation 'ui/ReviveCountdown.anim.json' cannot be read"));
}

}  // namespace
}  // namespace quorble::test

// The match screens' templates from content: they build without a complaint, their parts lie on a portrait
// phone's screen, and unreadable content is refused with a log line instead of a crash.
#include <gtest/gtest.h>

#include "MatchScreenTestWorld.h"
#include "core/AddressablesManager.h"
#include "platform/assets/ContentFolder.h"
#include "platform/scene/Templates.h"
#include "platform/ui/UI.h"
#include "platform/ui/UILayoutReader.h"
#include "support/ui/ScreenRects.h"
#include "ui/GameplayUI.h"
#include "ui/HeadIndicator.h"
#include "ui/Indicator.h"
#include "ui/IndicatorCanvas.h"
#include "ui/InputCanvas.h"

namespace quorble::test {
namespace {

// Opens the match screens from their content files and checks their wiring, their geometry and
// their log output. MatchScreenTest::SetUp registers the templates and points CanvasManager at
// them, and Open pushes a screen and steps until the push is done. Two of the tests leave that
// path: one removes the template source so that screens load through the asset catalogue, the
// other registers again from an empty content folder. The helpers here turn a part's path below a
// screen into a screen rectangle and test whether it lies inside another.
class MatchScreenTemplatesTest : public MatchScreenTest {
protected:
    qb::UIRect RectOf(BaseUIComp& screen, std::string_view path) {
        return qb::test::ScreenRectOf(screen.gameObject(), path);
    }
    static bool Inside(const qb::UIRect& inner, const qb::UIRect& outer) { return qb::test::RectInside(inner, outer); }
};

TEST_F(MatchScreenTemplatesTest, EveryTemplateBuildsWithoutAComplaint) {
    EXPECT_NE(Open<GameplayUI>("GameplayUI"), nullptr);
    EXPECT_NE(Open<IndicatorCanvas>("IndicatorCanvas"), nullptr);
    EXPECT_NE(Open<InputCanvas>("InputCanvas"), nullptr);
    // The arrow and the head tag are not screens, so they are instantiated directly instead of
    // being pushed through CanvasManager.
    qb::GameObject* arrow = qb::Templates::Instantiate(MatchScreenTemplates::IndicatorTemplate);
    ASSERT_NE(arrow, nullptr);
    Indicator* indicator = arrow->GetComponent<Indicator>();
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->cachedRect && indicator->indicatorImage && indicator->nameText);
    EXPECT_FALSE(indicator->indicatorImage->RaycastTarget()) << "arrows never keep touches from the joystick";
    qb::GameObject* tagObject = qb::Templates::Instantiate(MatchScreenTemplates::HeadIndicatorTemplate);
    ASSERT_NE(tagObject, nullptr);
    HeadIndicator* tag = tagObject->GetComponent<HeadIndicator>();
    ASSERT_NE(tag, nullptr);
    EXPECT_TRUE(tag->positionConstraint && tag->nameText);
    // Checked after everything has been built, so a warning from any of the five templates fails
    // the test.
    EXPECT_EQ(world.log.Count(qb::LogLevel::Warning), 0);
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error), 0);
}

TEST_F(MatchScreenTemplatesTest, PartsLieOnPortraitPhoneScreens) {
    // Two sizes share the 9:16 shape at different resolutions; 540 x 1170 is the taller one.
    for (qb::Vector2 screen : {qb::Vector2(540, 960), qb::Vector2(540, 1170), qb::Vector2(1080, 1920)}) {
        SCOPED_TRACE(testing::Message() << screen.x << " x " << screen.y);
        // Set before the screens open. Both are popped at the end of the round, so the next size
        // starts with neither of them showing.
        qb::UISystem::SetScreenSize(screen);
        const qb::UIRect all{{0, 0}, screen};
        GameplayUI* hud = Open<GameplayUI>("GameplayUI");
        ASSERT_NE(hud, nullptr);
        // Switched on by hand, as no match runs here that would start the countdown or the swipe
        // hint.
        hud->countdownAnimator->gameObject().SetActive(true);
        hud->swipeAnimator->gameObject().SetActive(true);
        for (const char* part : {"KillCounter", "Countdown/Title", "Countdown/Three", "Countdown/Go", "SwipeHint"})
            EXPECT_TRUE(Inside(RectOf(*hud, part), all)) << part;
        qb::UIRect hidden = RectOf(*hud, "BlowState/Panel");
        EXPECT_GE(hidden.min.x, screen.x) << "the knock-away panel waits off the right edge";
        // Anchored x 0 is the panel's slid-in place; setting it directly spares the test from
        // playing the slide.
        hud->blowStateUI->panel->SetAnchoredPositionX(0);
        EXPECT_TRUE(Inside(RectOf(*hud, "BlowState/Panel"), all)) << "and slides fully onto the screen";
        EXPECT_FALSE(RectOf(*hud, "BlowState/Panel").Overlaps(RectOf(*hud, "KillCounter")));
        // Back to the resting place, so the panel is out of the way of the touch checks below.
        hud->blowStateUI->panel->SetAnchoredPositionX(hud->blowStateUI->OriginPos().x);

        InputCanvas* layer = Open<InputCanvas>("InputCanvas");
        ASSERT_NE(layer, nullptr);
        EXPECT_TRUE(Inside(RectOf(*layer, "Joystick"), all));
        EXPECT_TRUE(qb::UISystem::TouchStartsOnImage(screen * 0.5f)) << "the countdown's background catches touches";
        // With the blocker off, the same centre point that caught a touch a moment ago must let it
        // through, as must two points nearer the edges.
        hud->blockBackground->SetActive(false);
        for (qb::Vector2 p : {screen * 0.5f, screen * 0.25f, qb::Vector2(screen.x * 0.5f, screen.y * 0.1f)})
            EXPECT_FALSE(qb::UISystem::TouchStartsOnImage(p)) << "then the screen is the joystick's";
        CanvasManager::Pop("InputCanvas");
        CanvasManager::Pop("GameplayUI");
    }
}

TEST_F(MatchScreenTemplatesTest, TheShippedCatalogueOpensTheMatchScreens) {
    qb::Task<void> startUp = AddressablesManager::I()->DoInialize();
    // The catalogue must be ready before the first screen is asked for, so its start-up task is
    // run to the end here.
    RunToEnd(startUp);
    // SetUp installed a source that looks keys up in ScreenTemplates; with it in place the
    // catalogue would never be consulted.
    CanvasManager::SetTemplateSource(nullptr);  // the asset front, as the game loads them
    EXPECT_NE(Open<GameplayUI>("GameplayUI"), nullptr);
    EXPECT_NE(Open<IndicatorCanvas>("IndicatorCanvas"), nullptr);
    EXPECT_NE(Open<InputCanvas>("InputCanvas"), nullptr);
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error), 0);
}

TEST_F(MatchScreenTemplatesTest, UnreadableContentIsRefusedWithALogLine) {
    world.ExpectError("Match screens: animation 'ui/GetReady.anim.json' cannot be read: built-in resource");
    world.ExpectError("Match screens: animation 'ui/SwipeHint.anim.json' cannot be read: built-in resource");
    world.ExpectError("Screen layout 'GameplayUI' not registered: built-in resource 'ui/GameplayUI.json': Cannot");
    world.ExpectError("Screen layout 'InputCanvas' not registered: built-in resource 'ui/InputCanvas.json'");
    world.ExpectError("Screen layout 'IndicatorCanvas' not registered: built-in resource");
    world.ExpectError("Template 'Indicator' not registered: 'ui/Indicator.json' cannot be read or has no \"root\"");
    world.ExpectError("Template 'HeadIndicator' not registered: 'ui/HeadIndicator.json' cannot be read");
    qb::test::TempFolder empty;
    qb::ContentFolder::SetPath(empty.Path());
    // Registration reports failure but goes on past the first unreadable file: the checks below
    // find errors for an animation, a screen layout and a plain template from this single call.
    EXPECT_FALSE(MatchScreenTemplates::RegisterTemplates());
    // The content path is shared by the whole process, so it is put back at once; later reads
    // would otherwise look in the empty folder.
    qb::ContentFolder::Reset();
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Screen layout 'GameplayUI' not registered"));
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Template 'Indicator' not registered"));
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "animation 'ui/GetReady.anim.json' cannot be read"));
}

}  // namespace
}  // namespace quorble::test

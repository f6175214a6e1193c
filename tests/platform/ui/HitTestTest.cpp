// Hit testing: what covers what, blockers, canvas groups, sorting, clipping; and touches kept from gestures.
#include <gtest/gtest.h>

#include "platform/ui/UI.h"
#include "support/TestWorld.h"
#include "support/ui/UIDriver.h"
#include "support/ui/UITestObjects.h"

namespace qb {
namespace {

using test::MakeCanvas;
using test::MakeImage;
using test::MakeRect;

// Finds out which UI element a touch at a given screen pixel reaches, and why a covered, disabled
// or clipped one is not reached. Some tests ask the UI system for the topmost hit, some click or
// drag elements by name through a driver that gives a reason when it refuses, and some send raw
// pointer events and step the world. Elements are placed around the middle of the screen, so most
// expectations follow from half their sizes.
class HitTestTest : public test::EngineTest {
protected:
    test::UIDriver ui{world};
    std::string TopAt(Vector2 p) {
        // The layout is brought up to date first, so elements made, rescaled or destroyed just
        // before the call count without a frame being stepped.
        UISystem::UpdateLayout();
        auto hit = UISystem::Raycast(p);
        return hit ? hit->object->Name() : "(none)";
    }
};

const Vector2 kCentre{540, 960};

TEST_F(HitTestTest, LaterSiblingsAndHigherCanvasesCoverEarlierOnes) {
    GameObject& low = MakeCanvas("Low", 0);
    GameObject& high = MakeCanvas("High", 5);
    // Made before the images of the other canvas, yet on top of them: the sorting order of the
    // canvases, 5 against 0, outweighs the order of creation. Within one canvas the later sibling
    // wins.
    MakeImage(high, "Dialog", {200, 200});
    MakeImage(low, "Back", {400, 400});
    MakeImage(low, "Front", {400, 400});
    EXPECT_EQ(TopAt(kCentre), "Dialog");
    // 150 pixels to the right is outside the dialog, which reaches 100 from the centre, but inside
    // the two images, which reach 200.
    EXPECT_EQ(TopAt(kCentre + Vector2(150, 0)), "Front");
    high.GetComponent<Canvas>()->SetSortingOrder(-1);
    EXPECT_EQ(TopAt(kCentre), "Front");

    auto all = UISystem::RaycastAll(kCentre);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].object->Name(), "Front");
    EXPECT_EQ(all[2].object->Name(), "Dialog");
}

TEST_F(HitTestTest, BlockersCoverButtonsAndCanvasGroupsLetTouchesThrough) {
    GameObject& canvas = MakeCanvas();
    GameObject& play = MakeImage(canvas, "Play", {200, 100});
    int clicks = 0;
    play.AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
    GameObject& blocker = MakeImage(canvas, "BlockBackground");
    blocker.GetComponent<RectTransform>()->SetFullScreen();

    auto outcome = ui.Click("Play");
    EXPECT_FALSE(outcome);
    EXPECT_EQ(outcome.why, "'Play' is covered by 'BlockBackground'");
    // A raw press on the blocker does not reach the button either.
    UISystem::PointerDown(1, kCentre);
    UISystem::PointerUp(1, kCentre);
    world.Step();
    EXPECT_EQ(clicks, 0);

    blocker.AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
    EXPECT_TRUE(ui.Click("Play"));
    // The group blocks again, so the click below can get through only because the image itself has
    // stopped being a raycast target.
    blocker.GetComponent<CanvasGroup>()->SetBlocksRaycasts(true);
    blocker.GetComponent<Image>()->SetRaycastTarget(false);
    EXPECT_TRUE(ui.Click("Play")) << "an image that is no raycast target blocks nothing";
    // The blocker is taken away so that the refusal names the disabled button as its reason and
    // not the cover.
    blocker.SetActive(false);
    play.GetComponent<Button>()->SetEnabled(false);
    EXPECT_EQ(ui.Click("Play").why, "'Play' is disabled");
    EXPECT_EQ(clicks, 2);

    // A label over the button passes the press up to the button it belongs to.
    play.GetComponent<Button>()->SetEnabled(true);
    MakeRect(play, "Label").AddComponent<Text>().SetText("Play");
    EXPECT_TRUE(ui.Click("Play"));
    EXPECT_EQ(clicks, 3);
}

TEST_F(HitTestTest, ScrollViewClipsHitsAndDrawingToItsViewport) {
    GameObject& canvas = MakeCanvas();
    GameObject& view = MakeImage(canvas, "Scroll", {400, 200});
    GameObject& viewport = MakeRect(view, "Viewport");
    viewport.GetComponent<RectTransform>()->SetFullScreen();
    viewport.AddComponent<RectMask>();
    GameObject& content = MakeRect(viewport, "Content", {400, 600});
    // With pivot and anchors at the top, the content hangs from the viewport's upper edge and its
    // extra 400 pixels run out below.
    content.GetComponent<RectTransform>()->SetPivot({0.5f, 1});
    content.GetComponent<RectTransform>()->SetAnchors({0.5f, 1}, {0.5f, 1});
    ScrollView& scroll = view.AddComponent<ScrollView>();
    scroll.SetContent(content.GetComponent<RectTransform>());
    scroll.SetViewport(viewport.GetComponent<RectTransform>());
    scroll.SetHorizontal(false);
    int clicks[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        // The rows fill the 600 high content exactly. On screen they start out at y 860 to 1060,
        // 660 to 860 and 460 to 660, and the viewport shows only the first of these ranges.
        GameObject& row = MakeImage(content, "Row" + std::to_string(i), {400, 200}, {0, 200.0f - 200.0f * i});
        row.AddComponent<Button>().onClick.AddListener([&clicks, i] { ++clicks[i]; });
    }
    world.Step();
    EXPECT_TRUE(ui.Click("Row0"));
    auto hidden = ui.Click("Row2");
    EXPECT_FALSE(hidden) << "the third row lies below the viewport";
    // This is the middle of the second row, 100 pixels below the viewport's lower edge at 860, so
    // only the clipping keeps it from being hit.
    EXPECT_EQ(TopAt({540, 760}), "(none)") << "a point under the viewport hits nothing inside it";
    UIDrawList list = UISystem::BuildDrawList();
    int rows = 0;
    for (const auto& c : list.commands)
        if (c.clip) {
            ++rows;
            // The viewport's lower left corner: 540 - 200 and 960 - 100.
            EXPECT_EQ(c.clip->min, Vector2(340, 860));
        }
    EXPECT_EQ(rows, 1) << "only the visible row is drawn, clipped to the viewport";

    // Dragging the content up brings the last row in; the press that became a drag clicks nothing.
    ASSERT_TRUE(ui.Drag("Row0", {0, 500}));
    EXPECT_EQ(clicks[0], 1);
    // The content can move by 600 - 200 = 400 pixels at most, so a drag of 500 stops at the end,
    // where the third row fills the viewport.
    EXPECT_NEAR(scroll.NormalizedPosition().y, 0.0f, 1e-4f) << "clamped at the bottom end";
    EXPECT_TRUE(ui.Click("Row2"));
    EXPECT_EQ(clicks[2], 1);
}

TEST_F(HitTestTest, TouchesStartingOnAnImageBelongToTheUi) {
    GameObject& canvas = MakeCanvas();
    MakeImage(canvas, "Button", {200, 200});
    Text& label = MakeRect(canvas, "Title", {200, 50}, {0, 400}).AddComponent<Text>();
    label.SetText("Title");
    world.Step();
    EXPECT_TRUE(UISystem::TouchStartsOnImage(kCentre));
    EXPECT_FALSE(UISystem::TouchStartsOnImage({540, 1360})) << "a label is no image";
    EXPECT_FALSE(UISystem::TouchStartsOnImage({50, 50}));

    // Who owns a pointer is settled where it is pressed: 7 starts on the image and 8 on empty
    // screen.
    UISystem::PointerDown(7, kCentre);
    UISystem::PointerDown(8, {50, 50});
    world.Step();
    EXPECT_TRUE(UISystem::IsPointerOverUI(7));
    EXPECT_FALSE(UISystem::IsPointerOverUI(8));
    UISystem::PointerMove(7, {50, 50});
    world.Step();
    EXPECT_TRUE(UISystem::IsPointerOverUI(7)) << "owned by the UI until released, wherever it moves";
    UISystem::PointerUp(7, {50, 50});
    world.Step();
    EXPECT_FALSE(UISystem::IsPointerOverUI(7));
}

TEST_F(HitTestTest, ElementsScaledFlatOrHiddenAreNeverHit) {
    GameObject& canvas = MakeCanvas();
    GameObject& pop = MakeImage(canvas, "Pop");
    // Scaled to 0 in x and y the image covers no area, so even its own centre misses it.
    pop.transform().SetLocalScale({0, 0, 1});  // a pop-in tween at its start
    EXPECT_EQ(TopAt(kCentre), "(none)");
    pop.transform().SetLocalScale({1, 1, 1});
    EXPECT_EQ(TopAt(kCentre), "Pop");
    Destroy(pop);
    EXPECT_EQ(TopAt(kCentre), "(none)") << "an element being destroyed is out already";
}

}  // namespace
}  // namespace qb

// The pager: pages after deferred deletions, go to / next / previous, drag with snap, the centred event, dots.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/ui/UI.h"
#include "support/TestWorld.h"
#include "support/ui/UIDriver.h"
#include "support/ui/UITestObjects.h"

namespace qb {
namespace {

using test::MakeCanvas;
using test::MakeImage;
using test::MakeRect;

// Drives a pager through calls, swipes and drags, and compares its page numbers, scroll offset,
// lit dot and reported events. SetUp wires the pager, its content, the dot row and the toggle
// group once; Rebuild swaps the pages and dots beneath them, so the same pager and listener live
// on across a rebuild. The listener fills events, which grows over the whole test, so counts taken
// from it include earlier moves. SetUp runs no frame: what depends on the layout needs a
// world.Step() or a wait first.
class ScrollSnapTest : public test::EngineTest {
protected:
    void SetUp() override {
        GameObject& canvas = MakeCanvas();
        GameObject& view = MakeImage(canvas, "Pager", {600, 400});
        GameObject& viewport = MakeRect(view, "Viewport");
        viewport.GetComponent<RectTransform>()->SetFullScreen();
        viewport.AddComponent<RectMask>();
        content = &MakeRect(viewport, "Content");
        pager = &view.AddComponent<ScrollSnap>();
        pager->SetContent(content->GetComponent<RectTransform>());
        dots = &MakeRect(canvas, "Dots", {300, 50}, {0, -300});
        group = &dots->AddComponent<ToggleGroup>();
        pager->SetPagination(&dots->transform());
        pager->onPanelCentered.AddListener([this](int centred, int selected) {
            events.push_back({centred, selected});
        });
        Rebuild(4);
    }
    void Rebuild(int pages) {
        // Destroy takes effect at the end of the frame, so until then the old children stand
        // beside the new ones under the same names: after Rebuild(2) on four pages, content holds
        // six children.
        for (Transform* child : content->transform().Children()) Destroy(child->gameObject());
        for (Transform* child : dots->transform().Children()) Destroy(child->gameObject());
        for (int i = 0; i < pages; ++i) {
            MakeImage(*content, "Page" + std::to_string(i));
            MakeImage(*dots, "Dot" + std::to_string(i), {20, 20}).AddComponent<Toggle>().SetGroup(group);
        }
    }
    int OnDot() {
        auto on = group->ActiveToggles();
        // The page number is read from the last character of the name, 'Dot2' giving 2, so this
        // works for at most ten dots; -1 means that no dot is lit.
        return on.empty() ? -1 : on[0]->gameObject().Name().back() - '0';
    }

    test::UIDriver ui{world};
    GameObject* content = nullptr;
    GameObject* dots = nullptr;
    ToggleGroup* group = nullptr;
    ScrollSnap* pager = nullptr;
    std::vector<std::pair<int, int>> events;
};

TEST_F(ScrollSnapTest, PagesAreTheLiveChildrenAlsoRightAfterADeleteAndRebuild) {
    EXPECT_EQ(pager->PageCount(), 4);
    Rebuild(2);  // the old pages are still there until the end of the frame
    EXPECT_EQ(pager->PageCount(), 2);
    pager->GoToPanel(9);
    EXPECT_EQ(pager->SelectedPanel(), 1) << "clamped to the pages there are";
    ASSERT_TRUE(ui.WaitPagerAtRest("Pager"));
    EXPECT_EQ(pager->CenteredPanel(), 1);
    EXPECT_EQ(OnDot(), 1) << "the dot of the new second page, not of a page being deleted";
    world.Step();
    EXPECT_EQ(content->transform().ChildCount(), 2u);
}

TEST_F(ScrollSnapTest, GoToNextPreviousReportTheCentredPageOnceAtRest) {
    world.Step();
    pager->GoToNextPanel();
    pager->GoToNextPanel();
    EXPECT_EQ(pager->SelectedPanel(), 2);
    ASSERT_TRUE(ui.WaitPagerAtRest("Pager"));
    // Both steps are taken before the pager comes to rest, so page 1 is passed without an event of
    // its own.
    EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{2, 2}}));
    // A page is 600 wide like the pager, so page 2 sits at 2 * 600.
    EXPECT_NEAR(pager->Offset(), 1200, 1e-3f);
    // Page 2 now fills the viewport.
    EXPECT_NEAR(ui.Find("Page2")->GetComponent<RectTransform>()->ScreenCenter().x, 540, 1e-2f);
    EXPECT_EQ(OnDot(), 2);

    pager->GoToPreviousPanel();
    ASSERT_TRUE(ui.WaitPagerAtRest("Pager"));
    EXPECT_EQ(events.back(), std::make_pair(1, 1));
    pager->GoToPanel(-3);
    ASSERT_TRUE(ui.WaitPagerAtRest("Pager"));
    EXPECT_EQ(pager->CenteredPanel(), 0);
    pager->GoToPreviousPanel();
    world.StepFrames(3);
    // The four are page 2, page 1, page 0 from the clamped -3, and page 0 again from the step back
    // that had nowhere to go.
    EXPECT_EQ(events.size(), 4u) << "a move to where it is still reports once it rests";
}

TEST_F(ScrollSnapTest, TheDotOfThePageAtRestIsLitOnceThePagesAreLaidOutAlsoAfterARebuild) {
    EXPECT_EQ(OnDot(), -1) << "nothing lit before the first layout";
    world.Step();
    EXPECT_EQ(OnDot(), 0) << "the first page rests centred";
    EXPECT_TRUE(events.empty()) << "no move, no event";

    pager->GoToPanel(2);
    ASSERT_TRUE(ui.WaitPagerAtRest("Pager"));
    ASSERT_EQ(OnDot(), 2);
    Rebuild(5);  // more pages: the pager stays on page 2
    world.Step();
    EXPECT_EQ(pager->CenteredPanel(), 2);
    EXPECT_EQ(OnDot(), 2) << "the new dot of the page still centred";
    // Old and new dots share one group, so a lit dot left over from the old set would show up here
    // as a second entry.
    EXPECT_EQ(group->ActiveToggles().size(), 1u);
}

TEST_F(ScrollSnapTest, DragsSnapToTheNextPageOrBackToTheNearest) {
    world.Step();
    ASSERT_TRUE(ui.SwipePager("Pager", +1));
    EXPECT_EQ(pager->CenteredPanel(), 1);
    ASSERT_TRUE(ui.Drag("Pager", {-60, 0}));  // a tenth of a page: below the threshold
    ASSERT_TRUE(ui.WaitPagerAtRest("Pager"));
    EXPECT_EQ(pager->CenteredPanel(), 1);
    // The pager returns to 1 * 600 and does not stay at the 60 units away where the drag let go.
    EXPECT_NEAR(pager->Offset(), 600, 1e-3f);
    ASSERT_TRUE(ui.SwipePager("Pager", -1));
    EXPECT_EQ(pager->CenteredPanel(), 0);
    ASSERT_TRUE(ui.SwipePager("Pager", -1));
    EXPECT_EQ(pager->CenteredPanel(), 0) << "no page before the first";
    EXPECT_EQ(events.back(), std::make_pair(0, 0));
}

}  // namespace
}  // namespace qb

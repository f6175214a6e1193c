// Rect transforms, the canvas and its scaler, and the layout groups.
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/UI.h"
#include "support/TestWorld.h"
#include "support/ui/UITestObjects.h"

namespace qb {
namespace {

using test::MakeCanvas;
using test::MakeRect;

// Adds nothing to the base fixture and serves to give the layout tests a suite name of their own.
class LayoutTest : public test::EngineTest {};

// Compares each axis on its own within a thousandth of a unit. The text in what is printed on
// failure, which matters in the table tests, where many rows share one check.
void ExpectNear(Vector2 actual, Vector2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// Drops z, since the expected values in these tests are screen pixels.
Vector2 WorldXY(const GameObject& go) {
    Vector3 p = go.transform().Position();
    return {p.x, p.y};
}

// Anchors span a part of the parent, and sizeDelta is added to that span. "Stretched with margins"
// spans the whole 1080 x 1920 and adds (-40, -100), which gives 1040 x 1820. "Top strip" spans the
// full width but no height, so its 200 comes from sizeDelta alone.
TEST_F(LayoutTest, WorldPositionIsTheScreenPixelOfThePivot) {
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
        Vector2 worldPivot;  // on a 1080 x 1920 screen at scale 1
        Vector2 size;
    };
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {540, 960}, {100, 50}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {10, 20}, {100, 50}},
        {"top-right, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-5, -5}, {1075, 1915}, {100, 50}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -100}, {0, 0}, {540, 960}, {1040, 1820}},
        {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 200}, {0, 0}, {540, 1920}, {1080, 200}},
    };
    GameObject& canvas = MakeCanvas();
    for (const Case& c : cases) {
        GameObject& go = MakeRect(canvas, c.what);
        auto& rect = *go.GetComponent<RectTransform>();
        rect.SetAnchors(c.anchorMin, c.anchorMax);
        rect.SetPivot(c.pivot);
        rect.SetSizeDelta(c.sizeDelta);
        rect.SetAnchoredPosition(c.anchored);
        // Read straight after the setters with no layout pass between, so position and size must
        // be right as soon as they are set.
        ExpectNear(WorldXY(go), c.worldPivot, c.what);
        ExpectNear(rect.Size(), c.size, c.what);
    }
}

TEST_F(LayoutTest, ChildrenFollowAParentResizeAndTransformMovesKeepTheAnchoredPosition) {
    GameObject& canvas = MakeCanvas();
    GameObject& panel = MakeRect(canvas, "Panel", {400, 400});
    GameObject& corner = MakeRect(panel, "Corner", {10, 10});
    auto& cornerRect = *corner.GetComponent<RectTransform>();
    cornerRect.SetAnchors({1, 1}, {1, 1});
    // The panel is centred on (540, 960), so half of 400 puts its top right corner at (740, 1160).
    // At a size of 200 the same corner is at (640, 1060), and the child has to follow although
    // nothing was set on it.
    ExpectNear(WorldXY(corner), {740, 1160}, "top right of a 400 panel");

    panel.GetComponent<RectTransform>()->SetSizeDelta({200, 200});
    ExpectNear(WorldXY(corner), {640, 1060}, "follows the resize at once");

    // A tween moving the Transform moves the anchored position with it, and the layout pass keeps it there.
    corner.transform().SetPosition({600, 1000, 0});
    world.Step();
    ExpectNear(WorldXY(corner), {600, 1000}, "the pass keeps a transform move");
    // The anchor point is the panel's corner at (640, 1060). Moving the Transform to (600, 1000)
    // therefore turns into an anchored position of (-40, -60). If it were not taken up there, the
    // next pass would put the child back on the corner.
    ExpectNear(cornerRect.AnchoredPosition(), {-40, -60}, "anchored position took up the move");
}

TEST_F(LayoutTest, ScalerMaths) {
    world.ExpectError("UISystem: screen size 0 x 100 refused");
    struct Case {
        Vector2 screen, reference;
        float match;
        float scale;
    };
    // Match 0 takes the width ratio and match 1 the height ratio, with values between blending the
    // two on a logarithmic scale. In the last row the ratios are about 1.422 and 1.067, and their
    // geometric mean is about 1.232.
    const Case cases[] = {
        {{1080, 1920}, {1080, 1920}, 0.0f, 1.0f},
        {{540, 960}, {1080, 1920}, 1.0f, 0.5f},
        {{1080, 2400}, {1080, 1920}, 0.0f, 1.0f},                                            // width matched
        {{1080, 2400}, {1080, 1920}, 1.0f, 1.25f},                                           // height matched
        {{1536, 2048}, {1080, 1920}, 0.5f, std::sqrt((1536.0f / 1080) * (2048.0f / 1920))},  // geometric mean
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CanvasScaler::ScaleWithScreenSize(c.screen, c.reference, c.match), c.scale, 1e-4f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;

    // The screen is taller than the 1920 reference, and the height is matched, so the scale is
    // 2400 / 1920 = 1.25. The canvas then measures 1080 / 1.25 = 864 by 1920 units.
    UISystem::SetScreenSize({1080, 2400});
    GameObject& canvas = MakeCanvas();
    auto& scaler = canvas.AddComponent<CanvasScaler>();
    scaler.SetMatchWidthOrHeight(1);
    // The scaler acts during the layout pass, so a frame has to run before the scale factor and
    // the size can be read.
    world.Step();
    Canvas& c = *canvas.GetComponent<Canvas>();
    EXPECT_NEAR(c.ScaleFactor(), 1.25f, 1e-4f);
    ExpectNear(c.Size(), {864, 1920}, "canvas units keep the reference height");
    // A child at the top right in canvas units lands on the top right pixel.
    GameObject& corner = MakeRect(canvas, "Corner", {0, 0});
    corner.GetComponent<RectTransform>()->SetAnchors({1, 1}, {1, 1});
    ExpectNear(WorldXY(corner), {1080, 2400}, "screen corner");

    // Emptied first, so the check below finds the error raised by this refusal and nothing logged
    // earlier.
    world.log.Clear();
    UISystem::SetScreenSize({0, 100});
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "screen size 0 x 100 refused"));
    // A refused size changes nothing, and the last valid one stays in force. Both sides must be
    // above 0, as the scale is worked out from them.
    EXPECT_EQ(UISystem::ScreenSize(), Vector2(1080, 2400));
}

TEST_F(LayoutTest, LayoutGroupsPlaceLiveActiveChildren) {
    GameObject& canvas = MakeCanvas();
    GameObject& row = MakeRect(canvas, "Row", {500, 100});
    auto& h = row.AddComponent<HorizontalLayoutGroup>();
    h.SetSpacing(10);
    // The 20 is padding on the left. It moves the first child from 290 to 310, and the next one
    // follows after 100 of width and 10 of spacing, at 420.
    h.SetPadding({20, 0, 0, 0});
    GameObject& a = MakeRect(row, "A", {100, 50});
    GameObject& hidden = MakeRect(row, "Hidden", {100, 50});
    GameObject& b = MakeRect(row, "B", {100, 50});
    GameObject& gone = MakeRect(row, "Gone", {100, 50});
    hidden.SetActive(false);
    // The layout is updated directly below, without a frame that would sweep the object away. The
    // group must therefore leave out a child that is marked for destruction but still there.
    Destroy(gone);
    UISystem::UpdateLayout();
    // Row spans x 290..790, top at y 1010: children from the top left, padding 20, spacing 10.
    ExpectNear(a.GetComponent<RectTransform>()->ScreenRect().min, {310, 960}, "first child");
    ExpectNear(b.GetComponent<RectTransform>()->ScreenRect().min, {420, 960}, "inactive and destroyed skipped");

    // With size control and forced expansion the group sets its children's sizes itself. The inner
    // width is 500 - 20 = 480, less one gap of 10, and two children share the remaining 470, which
    // makes 235 each. The height is the full 100 of the row.
    h.SetChildControlSize(true, true);
    h.SetChildForceExpand(true, true);
    UISystem::UpdateLayout();
    ExpectNear(a.GetComponent<RectTransform>()->Size(), {235, 100}, "equal shares of the inner width");

    GameObject& grid = MakeRect(canvas, "Grid", {330, 500});
    auto& g = grid.AddComponent<GridLayoutGroup>();
    g.SetCellSize({100, 100});
    g.SetSpacing({10, 10});
    std::vector<GameObject*> cells;
    // The cells are made 1 x 1 on purpose. The grid must give them its own cell size, or the
    // expected corner below would not come out.
    for (int i = 0; i < 5; ++i) cells.push_back(&MakeRect(grid, "Cell", {1, 1}));
    UISystem::UpdateLayout();
    EXPECT_EQ(g.ShapeFor(5).columns, 3) << "flexible: three 100 cells and two 10 gaps fit 330";
    // Grid spans x 375..705, top 1210; the fourth cell starts the second row.
    ExpectNear(cells[3]->GetComponent<RectTransform>()->ScreenRect().min, {375, 1000}, "second row");
    // With the number of rows fixed at 1, the width no longer limits the columns, and all five
    // cells go in one line.
    g.SetConstraint(GridLayoutGroup::Constraint::FixedRowCount, 1);
    EXPECT_EQ(g.ShapeFor(5).columns, 5);

    GameObject& list = MakeRect(canvas, "List", {200, 10});
    auto& v = list.AddComponent<VerticalLayoutGroup>();
    v.SetSpacing(5);
    // The list starts 10 high and the group resizes it to its content: three rows of 40 and two
    // gaps of 5 make 130.
    v.SetFitContent(true);
    for (int i = 0; i < 3; ++i) MakeRect(list, "Row", {200, 40});
    UISystem::UpdateLayout();
    EXPECT_NEAR(list.GetComponent<RectTransform>()->Size().y, 130, 1e-3f) << "fits three rows and two gaps";
}

// A UI with every kind of element the layout pass keeps up to date, laid out once (1080 x 1920, scale 1).
struct PassScene {
    GameObject* canvas;
    GameObject* left;    // 400 x 400, centre (340, 960)
    GameObject* corner;  // 10 x 10 on left's top right corner
    GameObject* right;   // 200 x 200, centre (840, 960), children p and q of 50 x 50 at its centre
    GameObject* p;
    GameObject* q;
    GameObject* plain;  // no RectTransform, at the canvas centre; child inner anchored to its top right
    GameObject* inner;
    GameObject* column;  // 100 x 300, centre (540, 460), a vertical group of a, b and c (100 x 50)
    GameObject* a;
    GameObject* b;
    GameObject* c;
    GameObject* top;    // 10 x 10 on the canvas's top right corner
    GameObject* aside;  // a scene root filling its (absent) parent, with mark on its top right corner
    GameObject* mark;
};

// Builds the scene that each case starts from. The numbers in the struct hold on a 1080 x 1920
// screen at scale 1, so a case that changes either must put it back. The objects belong to the
// scene, not to the struct, and the test destroys them itself.
PassScene MakePassScene() {
    PassScene s{};
    s.canvas = &MakeCanvas("Pass");
    s.left = &MakeRect(*s.canvas, "Left", {400, 400}, {-200, 0});
    s.corner = &MakeRect(*s.left, "Corner", {10, 10});
    // Anchored to the parent's top right corner, so that a change in the parent's size or position
    // shows up in the child.
    s.corner->GetComponent<RectTransform>()->SetAnchors({1, 1}, {1, 1});
    s.right = &MakeRect(*s.canvas, "Right", {200, 200}, {300, 0});
    s.p = &MakeRect(*s.right, "P", {50, 50});
    s.q = &MakeRect(*s.right, "Q", {50, 50});
    s.plain = &GameObject::Create("Plain");
    // Passing false keeps the local values instead of the world position, which places the object
    // at the canvas centre. It has no RectTransform, so inner has no rectangle above it to anchor
    // to until a case adds one.
    s.plain->transform().SetParent(&s.canvas->transform(), false);
    s.inner = &MakeRect(*s.plain, "Inner", {10, 10});
    s.inner->GetComponent<RectTransform>()->SetAnchors({1, 1}, {1, 1});
    s.column = &MakeRect(*s.canvas, "Column", {100, 300}, {0, -500});
    // The group is switched on or off by each case before anything is measured. With it off, no
    // live controller is left in the scene, and a pass may skip its walk.
    s.column->AddComponent<VerticalLayoutGroup>();
    s.a = &MakeRect(*s.column, "A", {100, 50});
    s.b = &MakeRect(*s.column, "B", {100, 50});
    s.c = &MakeRect(*s.column, "C", {100, 50});
    s.top = &MakeRect(*s.canvas, "Top", {10, 10});
    s.top->GetComponent<RectTransform>()->SetAnchors({1, 1}, {1, 1});
    s.aside = &GameObject::Create("Aside");
    // It is a scene root and fills nothing yet. Cases that put it under a parent check that the
    // whole branch then takes its size from that parent.
    s.aside->AddComponent<RectTransform>().SetFullScreen();
    s.mark = &MakeRect(*s.aside, "Mark", {10, 10});
    s.mark->GetComponent<RectTransform>()->SetAnchors({1, 1}, {1, 1});
    return s;
}

// Counts its calls; laid out like nothing (a controller of the test's own).
class CountingController final : public Component, public ILayoutController {
    QB_COMPONENT(CountingController)
public:
    int applied = 0;
    void ApplyLayout() override { ++applied; }
};

// The pass works from caches (each element's parent rectangle, each object's layout controllers), skips
// setters that change nothing and, with no live layout controller, skips the walk when nothing it depends
// on changed; every change that moves an element must still reach it.
TEST_F(LayoutTest, EveryChangeThatMovesAnElementReachesItInTheNextPasses) {
    // One row is one kind of change. It is applied to a fresh scene, and afterwards the element
    // named by the member pointer must have its screen rectangle's lower left corner at
    // expectedMin.
    struct Case {
        const char* what;
        std::function<void(PassScene&)> change;
        GameObject* PassScene::*element;
        Vector2 expectedMin;         // of its screen rectangle afterwards
        bool columnLaidOut = false;  // the column's group on (a live controller: every pass walks)
        // Two frames are for cases that destroy a component. It is swept only at the end of the
        // first frame, so the layout without it shows in the second.
        int frames = 1;
    };
    // Shortens the lookups in the table. The cases that use it capture it by reference, and they
    // run while this function is still active, so that is sound.
    auto rect = [](GameObject* go) { return go->GetComponent<RectTransform>(); };
    const Case cases[] = {
        {"reparented through its Transform",
         [](PassScene& s) { s.corner->transform().SetParent(&s.right->transform(), false); },
         &PassScene::corner,
         {935, 1055}},
        {"its parent gains a RectTransform",
         [](PassScene& s) { s.plain->AddComponent<RectTransform>(); },
         &PassScene::inner,
         {585, 1005}},
        {"its parent loses its RectTransform",
         [](PassScene& s) { Destroy(*s.left->GetComponent<RectTransform>()); },
         &PassScene::corner,
         {335, 955},
         false,
         2},
        {"its parent's size changes",
         [&](PassScene& s) {
             // Left stays centred on (340, 960), so its new top right corner is (440, 1260). The
             // corner element is 10 x 10 around that point, which puts its lower left at (435,
             // 1255).
             rect(s.left)->SetSizeDelta({200, 600});
         },
         &PassScene::corner,
         {435, 1255}},
        {"a layout group added to its parent",
         [](PassScene& s) { s.right->AddComponent<HorizontalLayoutGroup>(); },
         &PassScene::q,
         {790, 1010}},
        {"its group swapped for another",
         [](PassScene& s) {
             // For one frame the old group is marked for destruction while the new one is already
             // there. After the sweep only the horizontal one places the children, so b stands
             // beside a at x = 590 instead of below it.
             Destroy(*s.column->GetComponent<VerticalLayoutGroup>());
             s.column->AddComponent<HorizontalLayoutGroup>();
         },
         &PassScene::b,
         {590, 560},
         true,
         2},
        {"moved by a tween inside a group",
         [](PassScene& s) { s.b->transform().SetLocalPosition(s.b->transform().LocalPosition() + Vector3(100, 0, 0)); },
         &PassScene::b,
         {490, 510},
         true},
        {"moved while its group is disabled",
         [&](PassScene& s) {
             // With its group off, nothing holds the child in place, so the move must stay. While
             // the group is on, a similar move is undone by the next pass, as the case before this
             // one shows.
             s.column->GetComponent<VerticalLayoutGroup>()->SetEnabled(false);
             rect(s.b)->SetAnchoredPosition(rect(s.b)->AnchoredPosition() + Vector2(100, 0));
         },
         &PassScene::b,
         {590, 510},
         true},
        {"siblings reordered in a group",
         [](PassScene& s) { s.c->transform().SetSiblingIndex(0); },
         &PassScene::c,
         {490, 560},
         true},
        {"a sibling above deactivated", [](PassScene& s) { s.a->SetActive(false); }, &PassScene::b, {490, 560}, true},
        {"a sibling above destroyed", [](PassScene& s) { Destroy(*s.a); }, &PassScene::b, {490, 560}, true},
        {"a sibling added to the group",
         [](PassScene& s) {
             // The new row goes in at index 0 and pushes a down by its height of 50, from 560 to
             // 510.
             MakeRect(*s.column, "D", {100, 50}).transform().SetSiblingIndex(0);
         },
         &PassScene::a,
         {490, 510},
         true},
        {"the group's spacing changes",
         [](PassScene& s) { s.column->GetComponent<VerticalLayoutGroup>()->SetSpacing(10); },
         &PassScene::b,
         {490, 500},
         true},
        {"the group grows",
         [&](PassScene& s) {
             // The column grows around its centre at y = 460, so its top rises from 610 to 660 and
             // the first child goes up with it.
             rect(s.column)->SetSizeDelta({100, 400});
         },
         &PassScene::a,
         {490, 610},
         true},
        {"the screen grows",
         [](PassScene&) {
             // Nothing in the scene itself is touched here. The pass has to notice that the
             // screen, which the canvas takes its size from, has changed.
             UISystem::SetScreenSize({2160, 3840});
         },
         &PassScene::top,
         {2155, 3835}},
        {"the canvas scale changes",
         [](PassScene& s) { s.canvas->GetComponent<Canvas>()->SetScaleFactor(0.5f); },
         &PassScene::top,
         {1077.5f, 1917.5f}},
        {"a scaler added to the canvas",
         [](PassScene& s) {
             // The reference is twice the screen in both directions, so the scale becomes 0.5, the
             // same as in the case above that sets it by hand. The 10 x 10 element is then 5
             // pixels wide and starts 2.5 before the corner.
             s.canvas->AddComponent<CanvasScaler>().SetReferenceResolution({2160, 3840});
         },
         &PassScene::top,
         {1077.5f, 1917.5f}},
        {"the canvas moved by its Transform",
         [](PassScene& s) {
             // The expected corner is the one from before the change, since the pass puts the
             // canvas back in its place on the screen.
             s.canvas->transform().SetPosition({0, 0, 0});
         },
         &PassScene::corner,
         {535, 1155}},
        {"a tree built aside, then put under the canvas",
         [](PassScene& s) { s.aside->transform().SetParent(&s.right->transform(), false); },
         &PassScene::mark,
         {935, 1055}},
        {"put under a closed canvas that then opens",
         [&](PassScene& s) {
             // The frames stepped in here matter. The branch is attached while its canvas is
             // inactive and passes run without it, so opening the canvas must be enough for it to
             // be laid out.
             GameObject& second = MakeCanvas("Second");
             second.SetActive(false);
             world.Step();
             s.aside->transform().SetParent(&second.transform(), false);
             world.Step();
             second.SetActive(true);
         },
         &PassScene::mark,
         {1075, 1915}},
        {"a group's object activated",
         [](PassScene& s) {
             // The group is added while its object is inactive, and a pass runs in that state.
             // Activating the object must then count as a change, or q would stay at its old place
             // in the centre.
             s.right->SetActive(false);
             s.right->AddComponent<VerticalLayoutGroup>();
             UISystem::UpdateLayout();
             s.right->SetActive(true);
         },
         &PassScene::q,
         {740, 960}},
    };
    for (const Case& c : cases) {
        PassScene scene = MakePassScene();
        scene.column->GetComponent<VerticalLayoutGroup>()->SetEnabled(c.columnLaidOut);
        // Lets the first layout settle, so that what is measured afterwards comes from the change
        // alone.
        world.StepFrames(2);
        GameObject& element = *(scene.*c.element);
        auto differs = [&](Vector2 at) { return glm::length(at - c.expectedMin) > 1.0f; };
        // Notes whether the element stands away from its expected place before the change.
        // Together with the check after the change, this guards against a row that would pass
        // without any layout work. Some rows start on the expected spot and are pushed off it by
        // the change itself, so either one is enough.
        const bool movedByTheChange = differs(element.GetComponent<RectTransform>()->ScreenRect().min);
        c.change(scene);
        EXPECT_TRUE(movedByTheChange || differs(element.GetComponent<RectTransform>()->ScreenRect().min))
            << c.what << ": the case must move the element";
        world.StepFrames(c.frames);
        ExpectNear(element.GetComponent<RectTransform>()->ScreenRect().min, c.expectedMin, c.what);
        // Nothing changes in later passes.
        world.StepFrames(2);
        ExpectNear(element.GetComponent<RectTransform>()->ScreenRect().min, c.expectedMin, c.what);
        // One case enlarges the screen, and the scene's numbers hold only at this size.
        UISystem::SetScreenSize({1080, 1920});
        Destroy(*scene.canvas);
        // By now aside may be a root of its own, or sit under the scene's canvas or the second
        // canvas. Destroying its root covers all three and also removes the second canvas where a
        // case made one.
        Destroy(scene.aside->transform().Root()->gameObject());
        world.Step();
    }
}

TEST_F(LayoutTest, ALiveControllerRunsInEveryPass) {
    GameObject& canvas = MakeCanvas();
    GameObject& panel = MakeRect(canvas, "Panel", {200, 200});
    auto& counter = panel.AddComponent<CountingController>();
    world.Step();
    int before = counter.applied;
    // A live controller keeps the pass from being skipped even when nothing changes. There are two
    // passes in a frame, so three frames add 6 calls.
    world.StepFrames(3);
    EXPECT_EQ(counter.applied, before + 6) << "the Input and the Render stage of each frame";

    // Switched off, it no longer runs, and nothing else asks for a walk; switched on, it runs again.
    counter.SetEnabled(false);
    world.StepFrames(3);
    // Taken after the frames with the controller off, so the difference checked below belongs to
    // the one frame after it is switched on again.
    before = counter.applied;
    counter.SetEnabled(true);
    world.Step();
    EXPECT_EQ(counter.applied, before + 2);
    // The same check through the object instead of the component: reactivating it must bring the
    // controller back into both passes of the next frame.
    panel.SetActive(false);
    world.Step();
    before = counter.applied;
    panel.SetActive(true);
    world.Step();
    EXPECT_EQ(counter.applied, before + 2);
}

// With only live controllers to serve, a pass walks just their subtrees: each still runs once a pass, the
// outermost first, and what they place is what a walk of everything gives.
TEST_F(LayoutTest, APassForLiveControllersRunsEachOnceAndPlacesAsAFullWalk) {
    GameObject& canvas = MakeCanvas();
    GameObject& left = MakeRect(canvas, "Left", {200, 200}, {-300, 0});
    // Sits on a branch of its own, apart from the nested groups, so a pass that walked only one
    // controller's subtree would miss it.
    auto& leftCounter = left.AddComponent<CountingController>();
    GameObject& list = MakeRect(canvas, "List", {200, 10}, {200, 0});
    auto& outer = list.AddComponent<VerticalLayoutGroup>();
    outer.SetFitContent(true);
    GameObject& first = MakeRect(list, "First", {200, 40});
    GameObject& nested = MakeRect(list, "Nested", {200, 10});
    auto& inner = nested.AddComponent<VerticalLayoutGroup>();
    inner.SetFitContent(true);
    // Shares its object with the inner group and lies inside the outer group's subtree. If a pass
    // walked both subtrees separately, this counter would be called twice in each.
    auto& innerCounter = nested.AddComponent<CountingController>();
    GameObject& row = MakeRect(nested, "Row", {200, 30});
    GameObject& last = MakeRect(list, "Last", {200, 40});
    world.StepFrames(2);
    const int leftBefore = leftCounter.applied;
    const int innerBefore = innerCounter.applied;
    world.StepFrames(3);
    EXPECT_EQ(leftCounter.applied, leftBefore + 6) << "a controller in another branch";
    EXPECT_EQ(innerCounter.applied, innerBefore + 6) << "a controller under another runs once, not twice";

    // The list spans y 1015..905 (centre 960, 40 + 30 + 40 tall); the inner group grows by a second row.
    ExpectNear(last.GetComponent<RectTransform>()->ScreenRect().min, {640, 905}, "before");
    // The change is made at the deepest level, and its effect has to travel upwards. The inner
    // group grows from 30 to 60, and the outer one must use that new height to go from 110 to 140.
    MakeRect(nested, "Second", {200, 30});
    world.Step();
    EXPECT_NEAR(nested.GetComponent<RectTransform>()->Size().y, 60, 1e-3f) << "the inner group fits two rows";
    EXPECT_NEAR(list.GetComponent<RectTransform>()->Size().y, 140, 1e-3f) << "the outer group takes it up";
    // The row grows from 30 to 50, which makes the inner group 80 and the list 40 + 80 + 40 = 160.
    // Centred on 960 it now spans 1040 down to 880, so the first row's lower edge is at 1000 and
    // the last row's at 880.
    row.GetComponent<RectTransform>()->SetSizeDelta({200, 50});
    world.StepFrames(2);
    EXPECT_NEAR(list.GetComponent<RectTransform>()->Size().y, 160, 1e-3f) << "a row's own resize";
    ExpectNear(first.GetComponent<RectTransform>()->ScreenRect().min, {640, 1000}, "the first row at the top");
    ExpectNear(last.GetComponent<RectTransform>()->ScreenRect().min, {640, 880}, "the last row at the bottom");
}

}  // namespace
}  // namespace qb

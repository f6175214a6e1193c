// Widget trees from JSON layouts, and how bad layout data is reported.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/ui/UI.h"
#include "platform/ui/UILayoutReader.h"
#include "support/TestWorld.h"
#include "support/ui/UIDriver.h"

namespace qb {
namespace {

// Builds widget trees from JSON text and looks them up again by path to check values, links,
// geometry and log lines. Two kinds of bad input are kept apart: a known name with a bad value
// gives a warning and the rest is built, while an unknown name gives an error and nothing is
// built. Paths given to the driver, such as 'Settings/Music', can start at the layout's root,
// while links inside a layout, such as 'Music/Check', start below it. Log counts cover what was
// logged since the last Clear.
class UILayoutReaderTest : public test::EngineTest {
protected:
    test::UIDriver ui{world};
};

TEST_F(UILayoutReaderTest, BuildsWidgetsAndLinksPaths) {
    // 'check' names a child of the very widget that holds the link, so it can be resolved only
    // once the children exist.
    auto layout = nlohmann::ordered_json::parse(R"({
      "name": "Settings", "canvas": {"sortingOrder": 2},
      "children": [
        {"name": "Group", "toggleGroup": {}, "rect": {"size": [400, 100]}},
        {"name": "Music", "rect": {"size": [100, 100], "position": [-200, 0]}, "image": {"color": "#00FF00"},
         "toggle": {"isOn": true, "group": "Group", "check": "Music/Check"},
         "children": [{"name": "Check", "image": {"raycastTarget": false}}]},
        {"name": "Title", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 80]},
         "text": {"text": "<color=yellow>Settings</color>", "fontSize": 48, "alignment": "UpperCenter"}},
        {"name": "Hidden", "active": false, "image": {"type": "Filled", "fillAmount": 0.25}}
      ]})");
    GameObject* root = UILayoutReader::Build(layout);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetComponent<Canvas>()->SortingOrder(), 2);
    Toggle* music = ui.Get<Toggle>("Settings/Music");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->IsOn());
    EXPECT_EQ(music->Group(), ui.Get<ToggleGroup>("Settings/Group"));
    EXPECT_EQ(music->CheckGraphic().Get(), ui.Get<Graphic>("Settings/Music/Check"));
    EXPECT_EQ(ui.Get<Image>("Music")->GetColor(), Color(0, 1, 0, 1));
    EXPECT_EQ(ui.Get<Text>("Title")->FontSize(), 48);
    EXPECT_EQ(ui.TextOf("Title"), "<color=yellow>Settings</color>");
    EXPECT_FALSE(ui.IsActive("Hidden"));
    // The node is inactive, yet the driver still finds it, so its values can be read.
    EXPECT_EQ(ui.Get<Image>("Hidden")->FillAmount(), 0.25f);
    world.Step();
    // Title hangs from the top edge: both anchors at y 1, pivot y 1 and no offset put its upper
    // side at 1920, with its 80 units below that.
    EXPECT_NEAR(ui.Find("Title")->GetComponent<RectTransform>()->ScreenRect().max.y, 1920, 1e-3f);
    // The empty 'toggleGroup' section leaves switching off disallowed, so the one lit toggle
    // cannot be turned off and the driver gives the group as the reason.
    EXPECT_TRUE(ui.SetToggle("Music", false).why.find("group keeps it") != std::string::npos);
    EXPECT_EQ(world.log.Count(LogLevel::Warning), 0);
}

TEST_F(UILayoutReaderTest, ANodeWithoutAPositionSitsAtItsAnchorsUnderAnyParentPivot) {
    // A corner-pivoted bar whose fill stretches over it: the fill must cover the bar, not start at its pivot.
    auto layout = nlohmann::ordered_json::parse(R"({
      "name": "Hud",
      "children": [
        {"name": "Bar", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "size": [600, 60],
                                 "position": [100, 40]},
         "children": [{"name": "Fill", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}},
                      {"name": "Label", "rect": {"size": [100, 20]}}]}
      ]})");
    ASSERT_NE(UILayoutReader::Build(layout), nullptr);
    world.Step();
    UIRect bar = ui.Find("Hud/Bar")->GetComponent<RectTransform>()->ScreenRect();
    UIRect fill = ui.Find("Hud/Bar/Fill")->GetComponent<RectTransform>()->ScreenRect();
    UIRect label = ui.Find("Hud/Bar/Label")->GetComponent<RectTransform>()->ScreenRect();
    // Anchors from 0 to 1 with size 0 make the fill's edges those of the bar, although the bar's
    // own pivot is its lower left corner.
    EXPECT_NEAR(fill.min.x, bar.min.x, 1e-3f);
    EXPECT_NEAR(fill.max.x, bar.max.x, 1e-3f);
    EXPECT_NEAR(fill.min.y, bar.min.y, 1e-3f);
    // The bar is 600 wide, so its centre lies 300 from the left edge and the 100 wide label spans
    // 250 to 350. Placed at the bar's corner pivot, the label would be 300 off.
    EXPECT_NEAR((label.min.x + label.max.x) / 2, (bar.min.x + bar.max.x) / 2, 1e-3f) << "centred on the bar";
}

TEST_F(UILayoutReaderTest, BadDataIsLoggedAndTheRestIsBuilt) {
    struct Case {
        const char* json;
        const char* warning;
    };
    // Each sample uses known names and has one bad value: a short list, an unknown type word, a
    // word for a number, a malformed colour, a link to nowhere, a child that is no object, and
    // 'children' that is no list. The expected line names the node; for the child 3, which has no
    // name, it names the parent.
    const Case cases[] = {
        {R"({"name": "A", "rect": {"size": [1]}})", "'size' is not a list of 2 numbers at 'A'"},
        {R"({"name": "A", "image": {"type": "Round"}})", "unknown type 'Round' at 'A'"},
        {R"({"name": "A", "text": {"fontSize": "big"}})", "'fontSize' is not a number at 'A'"},
        {R"({"name": "A", "image": {"color": "#12"}})", "unknown colour '#12' at 'A'"},
        {R"({"name": "A", "toggle": {"group": "Nowhere"}})", "no node at path 'Nowhere' at 'A'"},
        {R"({"name": "A", "children": [3, {"name": "B"}]})", "a node is not an object at 'A'"},
        {R"({"name": "A", "children": {}})", "'children' is not a list at 'A'"},
    };
    for (const Case& c : cases) {
        // Clearing per sample ties the warning to this sample and not to an earlier one.
        world.log.Clear();
        GameObject* root = UILayoutReader::Build(nlohmann::ordered_json::parse(c.json));
        ASSERT_NE(root, nullptr) << c.json;
        EXPECT_TRUE(world.log.Contains(LogLevel::Warning, c.warning)) << c.json;
        Destroy(root);
    }
    world.log.Clear();
    // A layout that is itself no object offers nothing to build a root from, so this is the one
    // warning here that comes with a null result.
    EXPECT_EQ(UILayoutReader::Build(nlohmann::ordered_json::parse("[1, 2]")), nullptr);
    EXPECT_TRUE(world.log.Contains(LogLevel::Warning, "a node is not an object"));
}

// A name the reader does not know is a typo: the layout is refused before anything is built, with a line naming
// the name, the node and the layout.
TEST_F(UILayoutReaderTest, AnUnknownNameRefusesTheLayoutWithALineNamingItTheNodeAndTheLayout) {
    struct Case {
        const char* what;
        const char* json;
        const char* error;
    };
    // An unknown section counts once and its contents are not reported: 'tooltip' holds 'text' and
    // 'sound' holds 'clip', yet the count below stays 1. Matching minds the case, as 'Image' is
    // refused where 'image' is known. A nested member is placed by its section path, as in
    // 'image/sprite'.
    const Case cases[] = {
        {"an unknown section at the top", R"({"name": "Dialog", "tooltip": {"text": "Hi"}})",
         "unknown section 'tooltip' at 'Dialog' of layout 'ui/Test.json'"},
        {"an unknown section in a widget below",
         R"({"name": "Dialog", "children": [{"name": "Panel", "children": [
              {"name": "Ok", "button": {}, "sound": {"clip": "tap"}}]}]})",
         "unknown section 'sound' at 'Dialog/Panel/Ok' of layout 'ui/Test.json'"},
        {"a near miss of 'children'", R"({"name": "Dialog", "childern": [{"name": "Panel"}]})",
         "unknown section 'childern' at 'Dialog'"},
        {"a near miss of 'image'", R"({"name": "Dialog", "Image": {"color": "#FFFFFF"}})",
         "unknown section 'Image' at 'Dialog'"},
        {"an unknown member of a section", R"({"name": "Dialog", "image": {"colour": "#FFFFFF"}})",
         "unknown member 'colour' in 'image' at 'Dialog'"},
        {"an unknown member of the rectangle", R"({"name": "Dialog", "rect": {"ancorMin": [0, 0]}})",
         "unknown member 'ancorMin' in 'rect' at 'Dialog'"},
        {"an unknown member of a sprite",
         R"({"name": "Dialog", "children": [{"name": "Icon", "image": {"sprite": {"atlas": "a", "nme": "b"}}}]})",
         "unknown member 'nme' in 'image/sprite' at 'Dialog/Icon'"},
    };
    for (const Case& c : cases) {
        // The error is announced before the build that logs it, and the Clear that follows lets
        // the count of 1 below cover this sample alone.
        world.ExpectError(c.error);
        world.log.Clear();
        const auto layout = nlohmann::ordered_json::parse(c.json);
        // Taken before the build for comparison afterwards. In the nested samples the bad name
        // sits below nodes that are fine, so the whole layout has to be checked before the first
        // object is made.
        const std::size_t objects = Scene::Current().FindObjectsOfType<RectTransform>().size();
        // The third argument is the layout's name as the error line shows it.
        EXPECT_EQ(UILayoutReader::Build(layout, nullptr, "ui/Test.json"), nullptr) << c.what;
        EXPECT_TRUE(world.log.Contains(LogLevel::Error, c.error)) << c.what;
        EXPECT_EQ(world.log.Count(LogLevel::Error), 1) << c.what << ": one line per unknown name";
        EXPECT_EQ(Scene::Current().FindObjectsOfType<RectTransform>().size(), objects) << c.what << ": nothing built";
        // UnknownNames gives the findings without building anything, one string per unknown name.
        ASSERT_EQ(UILayoutReader::UnknownNames(layout).size(), 1u) << c.what;
    }
    // Every unknown name gets its line.
    world.log.Clear();
    // 'colour' sits on the root and 'x' on its child: the search goes on after the first find and
    // down into the children.
    EXPECT_EQ(UILayoutReader::UnknownNames(
                  nlohmann::ordered_json::parse(R"({"name": "A", "colour": 1, "children": [{"name": "B", "x": 2}]})"))
                  .size(),
              2u);
}

// Every name of the header's list is known: a layout using all of them builds with a clean log.
TEST_F(UILayoutReaderTest, EveryKnownSectionAndMemberBuildsWithoutAWarning) {
    // Links may point forward: 'Scroll' and 'Pages' name 'Row' and 'Column', which come later in
    // the list, so links have to be resolved after the nodes exist. Both also share 'Row' as their
    // content. Colours appear in two accepted forms, '#FFFFFF' and a list of four numbers. A
    // section or member added to the reader belongs in here too, or this test no longer covers the
    // full list.
    auto layout = nlohmann::ordered_json::parse(R"({
      "name": "All", "active": true, "scale": [1, 1, 1],
      "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "size": [0, 0], "position": [0, 0]},
      "canvas": {"sortingOrder": 1},
      "canvasScaler": {"referenceResolution": [1080, 1920], "match": 0.5, "mode": "ScaleWithScreenSize"},
      "canvasGroup": {"alpha": 1, "interactable": true, "blocksRaycasts": true, "ignoreParentGroups": false},
      "children": [
        {"name": "Image", "image": {"color": "#FFFFFF", "sprite": {"atlas": "", "name": ""}, "type": "Filled",
                                     "fillMethod": "Radial360", "fillOrigin": 0, "fillAmount": 1,
                                     "fillClockwise": true, "grayscale": false, "preserveAspect": false,
                                     "raycastTarget": true},
         "button": {"interactable": true, "disabledColor": [0.5, 0.5, 0.5, 1]}, "mask": true},
        {"name": "Label", "text": {"text": "a", "fontSize": 20, "color": [1, 1, 1, 1], "alignment": "MiddleCenter",
                                   "richText": true, "raycastTarget": false}},
        {"name": "Group", "toggleGroup": {"allowSwitchOff": true}},
        {"name": "Toggle", "toggle": {"isOn": true, "interactable": true, "disabledColor": [0.25, 0.25, 0.25, 1],
                                      "group": "Group", "check": "Label"}},
        {"name": "Slider", "slider": {"min": 0, "max": 10, "value": 5, "wholeNumbers": true,
                                      "direction": "LeftToRight", "fill": "Image", "handle": "Label"}},
        {"name": "Field", "textField": {"text": "b", "characterLimit": 8, "textComponent": "Label",
                                        "placeholder": "Image"}},
        {"name": "Preview", "object3D": {}},
        {"name": "Scroll", "scrollView": {"content": "Row", "viewport": "Image", "horizontal": false,
                                          "vertical": true}},
        {"name": "Pages", "scrollSnap": {"content": "Row", "viewport": "Image", "pagination": "Column",
                                         "spacing": 10, "snapSpeed": 5}},
        {"name": "Row", "horizontalLayout": {"spacing": 1, "padding": [0, 0, 0, 0], "childAlignment": "UpperLeft",
                                             "controlSize": [1, 1], "forceExpand": [0, 0], "fitContent": false}},
        {"name": "Column", "verticalLayout": {"spacing": 1, "padding": [0, 0, 0, 0], "childAlignment": "UpperLeft",
                                              "controlSize": [1, 1], "forceExpand": [0, 0], "fitContent": false}},
        {"name": "Grid", "gridLayout": {"cellSize": [10, 10], "spacing": [1, 1], "constraint": "FixedColumnCount",
                                        "count": 2, "padding": [0, 0, 0, 0], "childAlignment": "UpperLeft",
                                        "fitContent": false}}
      ]})");
    // Names are checked before the build, so a failure here points at the known names and a later
    // one at values or links.
    EXPECT_EQ(UILayoutReader::UnknownNames(layout), std::vector<std::string>{});
    GameObject* root = UILayoutReader::Build(layout, nullptr, "ui/All.json");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(ui.Get<Slider>("All/Slider"), nullptr);
    EXPECT_NE(ui.Get<GridLayoutGroup>("All/Grid"), nullptr);
    // Button and toggle get different greys, so a colour that ended up on the wrong widget would
    // show.
    EXPECT_EQ(ui.Get<Button>("All/Image")->DisabledColor(), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(ui.Get<Toggle>("All/Toggle")->DisabledColor(), Color(0.25f, 0.25f, 0.25f, 1));
    // Warnings would come from bad values or dead links, errors from unknown names.
    EXPECT_EQ(world.log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(world.log.Count(LogLevel::Error), 0);
}

TEST_F(UILayoutReaderTest, Object3DKeepsItsModelInAPrivatePreviewSpace) {
    // Meant for the ShowTemplate call with 'NoSuchSkin' further down.
    world.ExpectError("Templates.Instantiate: no template named 'NoSuchSkin'");
    // The template makes a bare object and sets neither layer nor position, so the layer and place
    // checked below are the widget's doing.
    Templates::Register("TestSkin", [](Scene& scene) -> GameObject& { return scene.CreateObject("Skin"); });
    GameObject* root = UILayoutReader::Build(nlohmann::ordered_json::parse(R"({"name": "Menu", "canvas": {},
        "children": [{"name": "Preview", "object3D": {}}]})"));
    ASSERT_NE(root, nullptr);
    UIObject3D* preview = ui.Get<UIObject3D>("Menu/Preview");
    ASSERT_TRUE(preview->ShowTemplate("TestSkin"));
    GameObject* first = preview->ShownObject();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Layer(), UIObject3D::PreviewLayer);
    EXPECT_FALSE(first->transform().IsChildOf(root->transform())) << "not inside the canvas tree";
    EXPECT_LT(first->transform().Position().y, -1000.0f);
    // The Ref can be asked later whether the object still exists; the raw pointer 'first' must not
    // be used once the step below has removed the object.
    Ref<GameObject> firstRef = first;
    // Showing the same name again replaces the model instead of keeping it. The old one is gone
    // after the next step, which is why the Ref is checked after it.
    ASSERT_TRUE(preview->ShowTemplate("TestSkin"));
    world.Step();
    EXPECT_FALSE(firstRef.IsValid()) << "the previous model goes";
    EXPECT_FALSE(preview->ShowTemplate("NoSuchSkin"));
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "no template named 'NoSuchSkin'"));
    EXPECT_NE(preview->ShownObject(), nullptr) << "a failed load keeps the shown model";
    world.Step();
    bool drawn = false;
    // The menu has one 'object3D', so the last command of that kind decides the flag, matched by
    // the id of the preview root. The loop binds straight to a member of the returned list, which
    // keeps a temporary list alive until the loop ends; a function call put in between would not.
    for (const auto& c : UISystem::BuildDrawList().commands)
        if (c.kind == UIDrawCommand::Kind::Object3D) drawn = c.previewRoot == preview->PreviewRoot()->Id();
    EXPECT_TRUE(drawn);
    // The model hangs outside the menu's tree, so destroying the menu does not reach it as a child
    // and the widget has to take the space down itself. The Ref is taken first because 'preview'
    // goes with the root.
    Ref<GameObject> space = preview->PreviewRoot();
    Destroy(root);
    world.Step();
    EXPECT_FALSE(space.IsValid()) << "the preview space goes with the widget";
    // Templates are registered through a static call and not through the test's world, so the name
    // is taken back by hand.
    Templates::Unregister("TestSkin");
}

}  // namespace
}  // namespace qb

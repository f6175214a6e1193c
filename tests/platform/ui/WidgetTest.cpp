// Widget semantics: toggles and groups, sliders, text fields, rich text, canvas groups.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/UI.h"
#include "support/TestWorld.h"
#include "support/ui/UIDriver.h"
#include "support/ui/UITestObjects.h"

namespace qb {
namespace {

using test::MakeCanvas;
using test::MakeImage;

// Exercises widgets through their own calls and through simulated input, and compares what
// listeners heard, what the widgets hold and what the draw list contains. Listeners append to
// lists local to the test, so the order of notifications is checked along with their number.
// Setters act at once, without a frame step, while ui.Click refuses a widget that is not
// interactable and says why. A widget made without a position sits at the centre of its parent,
// which for the canvas is 540, 960 on the screen.
class WidgetTest : public test::EngineTest {
protected:
    test::UIDriver ui{world};
};

TEST_F(WidgetTest, ToggleTellsOnlyTheListenersRegisteredWhenItChangesAndOnlyOnAChange) {
    GameObject& canvas = MakeCanvas();
    Toggle& toggle = MakeImage(canvas, "Sound").AddComponent<Toggle>();
    std::vector<std::string> heard;
    // 0 stands for not yet registered; the guard on it keeps later changes from adding further
    // copies of the late listener.
    ListenerId late = 0;
    toggle.onValueChanged.AddListener([&](bool on) {
        heard.push_back(std::string("first:") + (on ? "on" : "off"));
        // Registered during a change: must not hear this change.
        if (!late)
            late = toggle.onValueChanged.AddListener(
                [&](bool v) { heard.push_back(std::string("late:") + (v ? "on" : "off")); });
    });

    toggle.SetIsOn(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"first:on"}));
    toggle.SetIsOn(true);
    EXPECT_EQ(heard.size(), 1u) << "setting the same value is no change";
    // Back to off in silence, so that the click below is a real change to on. The late listener,
    // registered by now, hears its first change there.
    toggle.SetIsOnWithoutNotify(false);
    EXPECT_EQ(heard.size(), 1u);
    ASSERT_TRUE(ui.Click("Sound"));
    EXPECT_EQ(heard, (std::vector<std::string>{"first:on", "first:on", "late:on"}));

    // A toggle set while nobody listens (a screen's Init before its enable hook registers) tells nobody later.
    toggle.onValueChanged.RemoveAllListeners();
    // The click left the toggle on, so this is a real change, made with no listener left.
    toggle.SetIsOn(false);
    int after = 0;
    toggle.onValueChanged.AddListener([&](bool) { ++after; });
    EXPECT_EQ(after, 0);
}

TEST_F(WidgetTest, AThrowingClickListenerIsLoggedAndTheOthersStillHearTheClick) {
    world.ExpectError("UI event listener failed: broken handler");
    GameObject& canvas = MakeCanvas();
    Button& button = MakeImage(canvas, "Ok").AddComponent<Button>();
    std::vector<std::string> heard;
    // Filled in after the first listener is added; that listener captures it by reference and so
    // reads the real id when the click runs.
    ListenerId removed = 0;
    button.onClick.AddListener([&] {
        heard.push_back("first");
        button.onClick.RemoveListener(removed);  // skipped from here on, in this click too
        // Thrown with the removal already done. The failure stays with this one listener: 'last'
        // still runs and the click itself succeeds.
        throw std::runtime_error("broken handler");
    });
    removed = button.onClick.AddListener([&] { heard.push_back("removed"); });
    button.onClick.AddListener([&] { heard.push_back("last"); });
    ASSERT_TRUE(ui.Click("Ok"));
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "last"}));
}

TEST_F(WidgetTest, ToggleGroupKeepsOneOnAndReportsTheSwitchOffFirst) {
    GameObject& canvas = MakeCanvas();
    ToggleGroup& group = canvas.AddComponent<ToggleGroup>();
    std::vector<Toggle*> dots;
    std::vector<std::string> heard;
    for (int i = 0; i < 3; ++i) {
        // The dots are 50 wide and 100 apart, so they do not overlap and a click on one cannot
        // land on another.
        Toggle& t = MakeImage(canvas, "Dot" + std::to_string(i), {50, 50}, {i * 100.0f, 0}).AddComponent<Toggle>();
        t.SetGroup(&group);
        // The index is captured by value, since i changes with the loop and is gone after it.
        t.onValueChanged.AddListener([&heard, i](bool on) { heard.push_back(std::to_string(i) + (on ? "+" : "-")); });
        dots.push_back(&t);
    }
    dots[0]->SetIsOn(true);
    dots[2]->SetIsOn(true);
    // Dot 0 goes on alone, '0+'. Turning on dot 2 then switches dot 0 off, '0-', before dot 2
    // tells its own listener, '2+'.
    EXPECT_EQ(heard, (std::vector<std::string>{"0+", "0-", "2+"}));
    EXPECT_EQ(group.ActiveToggles(), (std::vector<Toggle*>{dots[2]}));

    heard.clear();
    // Neither the setter nor the click can turn off the last one, yet the click counts as
    // delivered: a successful Click does not prove that the value changed.
    dots[2]->SetIsOn(false);
    ASSERT_TRUE(ui.Click("Dot2"));
    EXPECT_TRUE(dots[2]->IsOn()) << "the last one on stays on when switching off is not allowed";
    EXPECT_TRUE(heard.empty()) << "and since nothing changed, nobody hears anything";

    group.SetAllowSwitchOff(true);
    ASSERT_TRUE(ui.Click("Dot2"));
    EXPECT_FALSE(group.AnyTogglesOn());
    EXPECT_EQ(heard, (std::vector<std::string>{"2-"}));
}

TEST_F(WidgetTest, SliderClampsRoundsAndFollowsThePointer) {
    GameObject& canvas = MakeCanvas();
    GameObject& go = MakeImage(canvas, "Bar", {200, 20});
    Slider& slider = go.AddComponent<Slider>();
    GameObject& fill = test::MakeRect(go, "Fill");
    // The slider shows its value by moving the right anchor of this rectangle to the value's share
    // of the range.
    slider.SetFillRect(fill.GetComponent<RectTransform>());
    std::vector<float> heard;
    slider.onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    // The range is 0 to 1 until SetRange is called, so 2 ends as 1, and the listener hears the
    // clamped value.
    slider.SetValue(2);
    EXPECT_EQ(slider.Value(), 1.0f) << "clamped to the range (the splash bar's end)";
    EXPECT_EQ(fill.GetComponent<RectTransform>()->AnchorMax().x, 1.0f);
    slider.SetValue(7);
    EXPECT_EQ(heard, (std::vector<float>{1.0f})) << "a clamp to the same value is no change";
    slider.SetRange(0, 100);
    slider.SetWholeNumbers(true);
    slider.SetValue(42.6f);
    EXPECT_EQ(slider.Value(), 43.0f);
    // 43 in a range of 0 to 100 is 0.43: the fill follows the rounded value, not 42.6.
    EXPECT_NEAR(fill.GetComponent<RectTransform>()->AnchorMax().x, 0.43f, 1e-5f);

    // Pressing a quarter along the bar (x 440..640) sets a quarter of the range.
    UISystem::PointerDown(1, {490, 960});
    UISystem::PointerUp(1, {490, 960});
    world.Step();
    // (490 - 440) / 200 is 0.25, and 0.25 of 0 to 100 is 25. Press and release are at the same
    // point, so no drag is needed to set the value.
    EXPECT_EQ(slider.Value(), 25.0f);

    slider.SetInteractable(false);
    EXPECT_FALSE(ui.Click("Bar")) << "not interactable";
}

TEST_F(WidgetTest, TextFieldTypingReplacesThenAppendsRespectsTheLimitAndEndsTheEdit) {
    GameObject& canvas = MakeCanvas();
    GameObject& go = MakeImage(canvas, "Name", {300, 60});
    TextField& field = go.AddComponent<TextField>();
    Text& shown = test::MakeRect(go, "Label").AddComponent<Text>();
    // The label lies over the field; as it is no raycast target, presses go through to the field's
    // image.
    shown.SetRaycastTarget(false);
    field.SetTextComponent(shown);
    field.SetCharacterLimit(6);
    // These six characters fill the limit exactly, so appended input would find no room and the
    // typing below has to replace them.
    field.SetTextWithoutNotify("Player");
    std::vector<std::string> ended;
    int changes = 0;
    field.onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
    field.onValueChanged.AddListener([&](const std::string&) { ++changes; });

    // The driver's TypeText covers a whole edit, from focus to end, whereas the UISystem::TypeText
    // calls below feed the field in focus and leave the edit open.
    ASSERT_TRUE(ui.TypeText("Name", "Zoë"));
    EXPECT_EQ(field.GetText(), "Zoë") << "the first input replaces the text";
    EXPECT_EQ(shown.GetText(), "Zoë");
    EXPECT_EQ(ended, (std::vector<std::string>{"Zoë"}));
    EXPECT_FALSE(field.IsFocused());

    ASSERT_TRUE(ui.Click("Name"));
    UISystem::TypeText("x");  // replaces again after a new focus
    // This piece is appended and cut to fit: 'x' plus its first five letters make six, and 'fgh'
    // is dropped.
    UISystem::TypeText("abcdefgh");
    world.Step();
    EXPECT_EQ(field.GetText(), "xabcde") << "six characters at most";
    // A backspace removes the last character, so 'xabcde' loses 'e' and then 'd'.
    UISystem::TypeText("\b\b");
    world.Step();
    EXPECT_EQ(field.GetText(), "xabc");
    // A press elsewhere ends the edit too.
    UISystem::PointerDown(2, {10, 10});
    // The point 10, 10 is far outside the field, which covers x 390 to 690 and y 930 to 990.
    UISystem::PointerUp(2, {10, 10});
    world.Step();
    EXPECT_EQ(ended.back(), "xabc");
    // A lower bound, which leaves open whether a piece of input counts as one change or as
    // several.
    EXPECT_GT(changes, 2);
}

TEST_F(WidgetTest, RichTextColourTagsAndBadTagsKeptAsText) {
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    const Color white{1, 1, 1, 1};
    // Tags nest: after '</color>' the enclosing colour returns, so 'd' is red again, with the hex
    // alpha 80 read as 128 of 255. An unknown colour name turns the opening tag into text, and the
    // closing tag with it, as nothing is open to close; all of it comes out as one run. A tag
    // without its '>' is text too, while a colour left unclosed holds to the end.
    const Case cases[] = {
        {"plain", {{"plain", white}}},
        {"<color=yellow>Completed</color> load", {{"Completed", {1, 1, 0, 1}}, {" load", white}}},
        {"a<color=#FF000080>b<color=blue>c</color>d</color>",
         {{"a", white}, {"b", {1, 0, 0, 128 / 255.0f}}, {"c", {0, 0, 1, 1}}, {"d", {1, 0, 0, 128 / 255.0f}}}},
        {"<color=nope>x</color>", {{"<color=nope>x</color>", white}}},
        {"</color>odd<color=red", {{"</color>odd<color=red", white}}},
        {"<color=red>unclosed", {{"unclosed", {1, 0, 0, 1}}}},
    };
    for (const Case& c : cases) EXPECT_EQ(RichText::Parse(c.text, white), c.runs) << c.text;
    EXPECT_EQ(RichText::Strip("<color=green>Addressables has been updated</color>"), "Addressables has been updated");

    GameObject& canvas = MakeCanvas();
    Text& label = test::MakeRect(canvas, "Label").AddComponent<Text>();
    label.SetText("<color=red>3</color> Kill");
    EXPECT_EQ(label.GetText(), "<color=red>3</color> Kill") << "the label keeps its tags";
    EXPECT_EQ(label.PlainText(), "3 Kill");
}

TEST_F(WidgetTest, CanvasGroupsFadeAndSwitchOffInteraction) {
    GameObject& canvas = MakeCanvas();
    GameObject& panel = test::MakeRect(canvas, "Panel", {600, 600});
    CanvasGroup& group = panel.AddComponent<CanvasGroup>();
    GameObject& go = MakeImage(panel, "Ok", {100, 100});
    go.GetComponent<Image>()->SetColor({1, 1, 1, 0.5f});
    Button& button = go.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    group.SetAlpha(0.5f);
    world.Step();
    UIDrawList list = UISystem::BuildDrawList();
    // The panel has nothing to draw itself, so the image of 'Ok' is the sole command. Its own
    // alpha 0.5 times the group's 0.5 gives the 0.25 below.
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_NEAR(list.commands[0].color.a, 0.25f, 1e-6f);

    group.SetInteractable(false);
    // The button's own switch is untouched; the group above it is enough to block it.
    EXPECT_FALSE(button.IsInteractable());
    auto outcome = ui.Click("Ok");
    EXPECT_FALSE(outcome);
    EXPECT_EQ(outcome.why, "'Ok' is not interactable");
    group.SetInteractable(true);
    ASSERT_TRUE(ui.Click("Ok"));
    // One click in total: the refused one did not reach the listener.
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, ASwitchedOffButtonAndItsLabelLookOffAndABlockingCanvasGroupLeavesTheLook) {
    GameObject& canvas = MakeCanvas();
    GameObject& panel = test::MakeRect(canvas, "Panel", {600, 600});
    CanvasGroup& group = panel.AddComponent<CanvasGroup>();
    GameObject& go = MakeImage(panel, "Upgrade", {200, 100});
    const Color green{0.2f, 0.8f, 0.3f, 1};
    go.GetComponent<Image>()->SetColor(green);
    Button& button = go.AddComponent<Button>();
    Text& label = test::MakeRect(go, "Label").AddComponent<Text>();
    label.SetText("MAX");
    world.Step();

    struct Case {
        const char* what;
        bool interactable, groupInteractable;
        Color tint;
        bool grey;
    };
    // The four parts differ, so a mixed up channel would show.
    const Color off{0.5f, 0.4f, 0.3f, 0.6f};
    button.SetDisabledColor(off);
    const Case cases[] = {
        {"on", true, true, Color{1}, false},
        {"switched off", false, true, off, true},
        {"blocked by its canvas group", true, false, Color{1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both switches are set on each pass, because the cases share one button and one group and
        // must not inherit the state of the case before.
        button.SetInteractable(c.interactable);
        group.SetInteractable(c.groupInteractable);
        UIDrawList list = UISystem::BuildDrawList();
        ASSERT_EQ(list.commands.size(), 2u);
        // The parent is drawn before its child, so the image comes first and the label second. The
        // label has no button of its own, yet takes the tint of the one above it.
        EXPECT_EQ(list.commands[0].color, green * c.tint);
        EXPECT_EQ(list.commands[0].grayscale, c.grey) << "the image desaturated";
        EXPECT_EQ(list.commands[1].color, Color{1} * c.tint) << "the label dimmed with it";
        // Looking disabled follows the button's own switch, unlike IsInteractable, which a group
        // can turn off as well.
        EXPECT_EQ(button.LooksDisabled(), c.grey);
    }
    // A new button is needed here, since the one above had its disabled colour replaced.
    EXPECT_EQ(MakeImage(panel, "Other").AddComponent<Button>().DisabledColor(), Selectable::DefaultDisabledColor);
    EXPECT_NE(Selectable::DefaultDisabledColor, Color{1}) << "the default look differs from the enabled one";
}

}  // namespace
}  // namespace qb

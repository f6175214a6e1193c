// SDL events into the engine: keys, stick, mouse as touch and UI pointer, text, focus and close. No display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "platform/input/InputDevices.h"
#include "platform/ui/UI.h"
#include "platform/window/WindowEvents.h"
#include "support/TestWorld.h"
#include "support/ui/UITestObjects.h"

namespace qb {
namespace {

// SDL events are built by hand and passed straight to WindowEvents::Handle, and the effect is then
// read from InputDevices, the UI or a component's hooks, so SDL's own event queue takes no part.
// The small builders start from a zeroed event and fill in just the fields a test varies. Key,
// touch and stick changes can be read right after Handle returns, while clicks and typed text are
// checked after a world.Step(). Handle's return value tells the caller whether the event was used,
// ignored, or asks for a resize or a close.
SDL_Event KeyEvent(SDL_Keycode key, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// Coordinates are window units counted from the top left. SDL_Event is a union whose motion and
// button members lay x and y out differently, so the position must be written through the member
// that matches the type.
SDL_Event MouseEvent(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// SDL reports window changes under one type, SDL_WINDOWEVENT, so the argument is one of the
// SDL_WINDOWEVENT_ codes and not an event type.
SDL_Event WindowChange(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// One event carries one axis, so a full stick position takes two of them. The value spans -32768
// to 32767.
SDL_Event Axis(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

// Notes the application hooks it receives.
class AppHooks final : public Component {
    QB_COMPONENT(AppHooks)
public:
    // Each hook appends its word and a space, so a single comparison checks which hooks ran, in
    // what order and how often.
    std::string notes;

protected:
    void OnApplicationFocus(bool focus) override { notes += focus ? "focus " : "blur "; }
    void OnApplicationPause(bool paused) override { notes += paused ? "pause " : "resume "; }
    void OnApplicationQuit() override { notes += "quit "; }
};

class WindowEventsTest : public test::EngineTest {
protected:
    InputDevices& devices = InputDevices::Current();
    // Members are initialised after the EngineTest base, so world is ready when its engine is
    // taken here.
    WindowEvents events{world.engine};
};

TEST_F(WindowEventsTest, ArrowKeysSetTheDefinitionsKeyNamesAndRepeatsChangeNothing) {
    struct Case {
        SDL_Keycode key;
        const char* name;
    };
    for (Case c : {Case{SDLK_UP, "upArrow"}, Case{SDLK_DOWN, "downArrow"}, Case{SDLK_LEFT, "leftArrow"},
                   Case{SDLK_RIGHT, "rightArrow"}}) {
        SCOPED_TRACE(c.name);
        // The checks use the engine's key names, not SDL's codes, because those names are what the
        // devices are asked for.
        EXPECT_EQ(events.Handle(KeyEvent(c.key, true)), WindowEvent::Handled);
        EXPECT_TRUE(devices.Key(c.name));
        // A repeat of a release that the window missed must not press the key again.
        events.Handle(KeyEvent(c.key, false));
        events.Handle(KeyEvent(c.key, true, /*repeat=*/true));
        EXPECT_FALSE(devices.Key(c.name));
    }
    // A key outside the four arrows is reported back as not used.
    EXPECT_EQ(events.Handle(KeyEvent(SDLK_a, true)), WindowEvent::Ignored);
}

TEST_F(WindowEventsTest, MouseIsTouchZeroInDrawablePixelsFromTheBottomLeft) {
    // A HiDPI window: 540 x 960 units drawn on 1080 x 1920 pixels.
    events.SetScreen({1080, 1920}, {2, 2});
    // The position is scaled, then flipped: x is 100 * 2 = 200, and y is 1920 - 200 * 2 = 1520
    // from the bottom.
    events.Handle(MouseEvent(SDL_MOUSEBUTTONDOWN, 100, 200));
    // This must stop the test on failure, since the lines below index the first touch.
    ASSERT_EQ(devices.Touches().size(), 1u);
    EXPECT_EQ(devices.Touches()[0].id, WindowEvents::kMouseTouchId);
    EXPECT_EQ(devices.Touches()[0].startPosition, Vector2(200, 1520));

    events.Handle(MouseEvent(SDL_MOUSEMOTION, 150, 100));
    EXPECT_EQ(devices.Touches()[0].position, Vector2(300, 1720));
    // Dragged past the window's edge: kept on the screen.
    events.Handle(MouseEvent(SDL_MOUSEMOTION, -40, 2000));
    // Scaled and flipped, the point would be (-80, 1920 - 4000 = -2080); both sides are clamped to
    // 0.
    EXPECT_EQ(devices.Touches()[0].position, Vector2(0, 0));

    events.Handle(MouseEvent(SDL_MOUSEBUTTONUP, 150, 100));
    // A release marks the touch as ended and keeps it in the list for now, with the release
    // position, so that code polling touches can see the end. The frames stepped below take it
    // out.
    EXPECT_TRUE(devices.Touches()[0].ended);
    EXPECT_EQ(devices.Touches()[0].position, Vector2(300, 1720));
    world.StepFrames(2);
    EXPECT_TRUE(devices.Touches().empty());
    // Moving without a press is no touch.
    EXPECT_EQ(events.Handle(MouseEvent(SDL_MOUSEMOTION, 10, 10)), WindowEvent::Ignored);
    EXPECT_TRUE(devices.Touches().empty());
}

TEST_F(WindowEventsTest, MouseClickPressesAButtonThroughTheUIPointer) {
    GameObject& canvas = test::MakeCanvas();
    GameObject& play = test::MakeImage(canvas, "Play", {200, 100}, {0, 300});
    int clicks = 0;
    play.AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
    events.SetScreen({1080, 1920}, {1, 1});
    // The button's centre is 300 above the screen's centre: window y 960 - 300 from the top.
    events.Handle(MouseEvent(SDL_MOUSEBUTTONDOWN, 540, 660));
    // The release is 5 units right of and 2 below the press, still over the button, so the pair
    // counts as one click.
    events.Handle(MouseEvent(SDL_MOUSEBUTTONUP, 545, 662));
    world.Step();
    EXPECT_EQ(clicks, 1);
    // A press below it misses.
    events.Handle(MouseEvent(SDL_MOUSEBUTTONDOWN, 540, 1500));
    // 1920 - 1500 puts this press 420 above the screen's bottom, while the button's centre is at
    // 960 + 300 = 1260.
    events.Handle(MouseEvent(SDL_MOUSEBUTTONUP, 540, 1500));
    world.Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(WindowEventsTest, TypedTextBackspaceAndReturnReachTheFocusedField) {
    GameObject& canvas = test::MakeCanvas();
    TextField& field = test::MakeImage(canvas, "Name", {400, 80}).AddComponent<TextField>();
    std::string ended;
    field.onEndEdit.AddListener([&](const std::string& text) { ended = text; });
    // Text and key events name no target, so the field needs the focus before they are handled.
    UISystem::SetFocus(&field);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The text travels inside the event in a small fixed array; snprintf keeps to its size and
    // ends it with a zero.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "Quorb");
    events.Handle(text);
    events.Handle(KeyEvent(SDLK_BACKSPACE, true));
    world.Step();
    EXPECT_EQ(field.GetText(), "Quor");
    // Return finishes the edit, and the listener gets the text as it stands after the backspace.
    events.Handle(KeyEvent(SDLK_RETURN, true));
    world.Step();
    EXPECT_EQ(ended, "Quor");
}

TEST_F(WindowEventsTest, FocusReachesTheHooksAndLosingItLiftsHeldKeysAndTheMouse) {
    AppHooks& hooks = GameObject::Create("Hooks").AddComponent<AppHooks>();
    events.Handle(KeyEvent(SDLK_LEFT, true));
    events.Handle(MouseEvent(SDL_MOUSEBUTTONDOWN, 10, 10));
    // Both the key and the mouse button are still down here, and no release event follows for
    // either.
    events.Handle(WindowChange(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_EQ(hooks.notes, "blur ");
    EXPECT_FALSE(devices.Key("leftArrow")) << "the release goes to another window";
    ASSERT_EQ(devices.Touches().size(), 1u);
    // The touch is ended, not erased, so it finishes the same way as one whose button was let go.
    EXPECT_TRUE(devices.Touches()[0].ended);
    EXPECT_FALSE(events.MouseHeld());
    events.Handle(WindowChange(SDL_WINDOWEVENT_FOCUS_GAINED));
    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    events.Handle(background);
    background.type = SDL_APP_DIDENTERFOREGROUND;
    events.Handle(background);
    // The notes pile up over the whole test, so this also shows that no hook ran twice.
    EXPECT_EQ(hooks.notes, "blur focus pause resume ");
}

TEST_F(WindowEventsTest, ClosingQuitsTheEngineOnceAndResizesAreReported) {
    AppHooks& hooks = GameObject::Create("Hooks").AddComponent<AppHooks>();
    // A resize is passed on through the return value alone; the final check on the notes shows
    // that it calls none of the hooks.
    EXPECT_EQ(events.Handle(WindowChange(SDL_WINDOWEVENT_RESIZED)), WindowEvent::Resized);
    EXPECT_EQ(events.Handle(WindowChange(SDL_WINDOWEVENT_CLOSE)), WindowEvent::CloseRequested);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL follows the last window's close with SDL_QUIT: the game must not save twice.
    EXPECT_EQ(events.Handle(quit), WindowEvent::Handled);
    EXPECT_TRUE(world.engine.QuitRequested());
    EXPECT_TRUE(events.CloseRequested());
    // Two requests to quit arrived, the window's close and SDL_QUIT, but the quit hook ran for the
    // first one only.
    EXPECT_EQ(hooks.notes, "quit ");
}

// The dead zone applies to the stick's length, not to each axis: 3000 / 32767 is about 0.092 per
// axis, which gives a length of 0.13 and reads as zero. Beyond the edge the length is stretched to
// start again from 0, so 0.5 becomes (0.5 - 0.15) / (1 - 0.15) = 0.4118.
TEST(WindowEventsStick, DeadZoneAndScaling) {
    struct Case {
        int x, y;
        Vector2 expected;
    };
    const Case cases[] = {
        {0, 0, {0, 0}},
        {3000, -3000, {0, 0}},  // inside the dead zone (0.13)
        {32767, 0, {1, 0}},
        {0, -32768, {0, 1}},                    // SDL's y points down; ours up
        {16384, 0, {0.4118f, 0}},               // 0.5 rescaled from the dead zone's edge
        {-32768, 32767, {-0.7071f, -0.7071f}},  // a corner: length kept at 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        Vector2 v = WindowEvents::StickFromAxes(c.x, c.y);
        // The tolerance covers the rounded expected values and the axis range, which is one step
        // longer on the negative side.
        EXPECT_NEAR(v.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-3f);
    }
}

TEST_F(WindowEventsTest, LeftStickAxesDriveTheStickAndOtherAxesDoNot) {
    events.Handle(Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767));
    EXPECT_NEAR(devices.LeftStick().x, 1.0f, 1e-4f);
    events.Handle(Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767));
    // The Y event says nothing of X, so the earlier X has to be remembered. With both axes full
    // the length is cut back to 1, which lowers x from 1 to 0.7071.
    EXPECT_NEAR(devices.LeftStick().x, 0.7071f, 1e-3f);
    EXPECT_NEAR(devices.LeftStick().y, -0.7071f, 1e-3f);
    EXPECT_EQ(events.Handle(Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767)), WindowEvent::Ignored);
    events.Handle(Axis(SDL_CONTROLLER_AXIS_LEFTX, 0));
    events.Handle(Axis(SDL_CONTROLLER_AXIS_LEFTY, 100));
    // 100 / 32767 is about 0.003, deep in the dead zone, so the result is exactly zero and needs
    // no tolerance.
    EXPECT_EQ(devices.LeftStick(), Vector2(0, 0));
}

}  // namespace
}  // namespace qb

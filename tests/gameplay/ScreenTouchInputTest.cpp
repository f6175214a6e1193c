// The floating joystick: dead zones and curve, the range clamp, the eight-way snap, the three start modes,
// block and reset, the release, the touch blocker and a joystick without its input reader.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "gameplay/InputReader.h"
#include "gameplay/ScreenTouchInput.h"
#include "platform/input/InputDevices.h"
#include "platform/ui/UI.h"
#include "support/TestWorld.h"
#include "support/ui/UITestObjects.h"

namespace quorble {
namespace {

using Mode = ScreenTouchInput::JoystickStartMode;

// A 1080 x 1920 canvas at scale 1: the joystick (200 x 200, radius 100) is centred at (540, 360).
class JoystickTest : public qb::test::EngineTest {
protected:
    // Builds the smallest hierarchy the joystick needs: a full-screen area that takes touches, a
    // stick inside it and a knob inside the stick. The references are set by hand before the first
    // frame, because that frame measures the stick.
    void SetUp() override {
        qb::GameObject& canvas = qb::test::MakeCanvas("Canvas");
        qb::GameObject& area = qb::test::MakeRect(canvas, "TouchArea");
        area.GetComponent<qb::RectTransform>()->SetFullScreen();
        qb::GameObject& stick = qb::test::MakeImage(area, "Joystick", {200, 200}, {0, -600});
        // A touch that starts on an image taking raycasts never reaches the joystick, so its own
        // two images must let touches through to the area.
        stick.GetComponent<qb::Image>()->SetRaycastTarget(false);
        qb::GameObject& knob = qb::test::MakeImage(stick, "Knob", {80, 80});
        knob.GetComponent<qb::Image>()->SetRaycastTarget(false);
        touch = &area.AddComponent<ScreenTouchInput>();
        touch->joytickRectTransform = stick.GetComponent<qb::RectTransform>();
        touch->JoystickImage = knob.GetComponent<qb::Image>();
        touch->inputReader = std::make_shared<InputReader>();
        // Records each value the joystick sends, in order. The event is static and so independent
        // of this reader object, which lets a test take the reader away and go on listening.
        InputReader::MoveEvent().AddListener([this](qb::Vector2 v) { sent.push_back(v); });
        world.Step();  // the first frame: pivot, radius, idle
    }

    qb::InputDevices& Devices() { return qb::InputDevices::Current(); }
    // Each press is a new finger.
    void Begin(qb::Vector2 p) {
        // A finger dropped by a reset stays ignored until it lifts; a new id keeps each press free
        // of the one before.
        ++finger;
        Devices().BeginTouch(finger, p);
        world.Step();
    }
    // Takes an absolute screen position, not a distance. The step handles the touch, so the result
    // can be checked on return.
    void MoveTo(qb::Vector2 p) {
        Devices().MoveTouch(finger, p);
        world.Step();
    }
    void Lift() {
        Devices().EndTouch(finger);
        world.Step();
    }
    // The knob's offset from the centre of the stick, while StickCentre() is in screen
    // coordinates.
    qb::Vector2 Knob() const { return touch->JoystickImage->rectTransform().AnchoredPosition(); }
    qb::Vector2 StickCentre() const { return touch->joytickRectTransform->ScreenCenter(); }
    bool StickShown() const { return touch->joytickRectTransform->gameObject().ActiveSelf(); }

    ScreenTouchInput* touch = nullptr;
    std::vector<qb::Vector2> sent;
    int finger = 0;
};

void ExpectNear(qb::Vector2 actual, qb::Vector2 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST_F(JoystickTest, FirstFrameMeasuresTheRadiusAndGoesIdle) {
    EXPECT_FLOAT_EQ(touch->Radius(), 100);
    EXPECT_EQ(touch->joytickRectTransform->Pivot(), qb::Vector2(0.5f));
    EXPECT_FALSE(StickShown());
    EXPECT_FALSE(touch->Executing());
    // SetUp() never sets the canvas, so finding it here shows that the joystick looked it up
    // itself.
    EXPECT_EQ(touch->canvas.Get(), qb::Scene::Current().FindObjectOfType<qb::Canvas>()) << "the parent canvas";
}

TEST_F(JoystickTest, DeadZonesCurveAndRangeByFingerOffset) {
    struct Case {
        qb::Vector2 offset;
        qb::Vector2 value;
        qb::Vector2 knob;
    };
    // The expected values follow from dead zones at 0.1 and 0.9 of the radius. An offset of 20 is
    // 0.2, which becomes (0.2 - 0.1) / 0.8 = 0.125 and through the curve 0.04296875. An offset of
    // 5 is under 0.1 and gives zero, though the knob still follows the finger.
    const Case cases[] = {
        {{5, 0}, {0, 0}, {5, 0}},              // inside the inner dead zone
        {{20, 0}, {0.04296875f, 0}, {20, 0}},  // curve at 0.125: 3t² − 2t³
        {{0, 50}, {0, 0.5f}, {0, 50}},         // curve at 0.5 is 0.5
        {{-95, 0}, {-1, 0}, {-95, 0}},         // beyond the outer dead zone: full power
        {{150, 0}, {1, 0}, {100, 0}},          // the knob stops at one radius
        {{0, -300}, {0, -1}, {0, -100}},
    };
    const qb::Vector2 start{300, 500};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y);
        Begin(start);
        ASSERT_TRUE(touch->Executing());
        // The stick has moved under the finger, so an offset from the start is also an offset from
        // its centre.
        ExpectNear(StickCentre(), start, 1e-3f);
        MoveTo(start + c.offset);
        ExpectNear(sent.back(), c.value);
        ExpectNear(touch->CurrentAmount(), c.value);
        ExpectNear(Knob(), c.knob, 1e-3f);
        // Returns the joystick to idle, so each case begins with a new start.
        Lift();
        EXPECT_EQ(sent.back(), qb::Vector2(0)) << "the release sends zero";
        EXPECT_EQ(Knob(), qb::Vector2(0)) << "the knob goes back";
        EXPECT_FALSE(StickShown());
    }
}

// The multiplier widens only the knob's travel, here to 200. Power is still measured against the
// radius of 100, so an offset of 150 already gives full power.
TEST_F(JoystickTest, WiderRangeMovesTheKnobFurtherButPowerCountsOneRadius) {
    touch->MaxRangeRadiusMultiplier = 2;
    Begin({300, 500});
    MoveTo({300 + 150, 500});
    ExpectNear(Knob(), {150, 0}, 1e-3f);
    ExpectNear(sent.back(), {1, 0});
    // 250 is beyond the wider range too, so the knob stops at 2 * 100.
    MoveTo({300 + 250, 500});
    ExpectNear(Knob(), {200, 0}, 1e-3f);
}

TEST_F(JoystickTest, EightAxisModeSnapsTheKnob) {
    touch->EightAxisMode = true;
    struct Case {
        qb::Vector2 offset;
        qb::Vector2 knob;
    };
    // Only the direction of the finger counts, not its distance: 3 units down put the knob at the
    // full 100. A diagonal uses 0.7 of the radius on each axis, which makes its length about 99.
    const Case cases[] = {
        {{10, 8}, {70, 70}},      // diagonal
        {{10, 5}, {100, 0}},      // horizontal
        {{-4, 9}, {0, 100}},      // vertical
        {{-10, -9}, {-70, -70}},  // diagonal
        {{0, -3}, {0, -100}},     // vertical
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y);
        Begin({500, 900});
        MoveTo(qb::Vector2(500, 900) + c.offset);
        ExpectNear(Knob(), c.knob, 1e-3f);
        // Power is taken from the snapped knob, not the finger. At 99 or 100 of 100 it is full, so
        // the value sent is the plain direction, about (0.707, 0.707) for (70, 70).
        ExpectNear(sent.back(), glm::normalize(c.knob));  // a snapped knob is past the outer dead zone
        Lift();
    }
    // The snap itself: zero counts as positive.
    EXPECT_EQ(ScreenTouchInput::EightAxisSnap({0, 0}, 10), qb::Vector2(7, 7));
}

TEST_F(JoystickTest, StartModes) {
    struct Case {
        Mode mode;
        qb::Vector2 begin;
        bool startsAtOnce;
    };
    // The stick covers 440 to 640 across and 260 to 460 up. The left and bottom edges belong to it
    // and the right edge does not, so the point (640, 360) is outside.
    const Case cases[] = {
        {Mode::MoveToPanStart, {300, 1200}, true},
        {Mode::MustStartInside, {300, 1200}, false},
        {Mode::PanInsideOrPanMovesInside, {300, 1200}, false},
        {Mode::MustStartInside, {540, 360}, true},
        {Mode::MustStartInside, {440, 360}, true},            // the left edge is inside
        {Mode::MustStartInside, {640, 360}, false},           // the right edge is not
        {Mode::PanInsideOrPanMovesInside, {540, 260}, true},  // the bottom edge is inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " at " << c.begin.x << ", "
                                        << c.begin.y);
        touch->StartMode = c.mode;
        // A case in MoveToPanStart mode leaves the stick where the finger was, so it is put back
        // before the next case tests against its place.
        touch->joytickRectTransform->SetAnchoredPosition({0, -600});
        // Emptied so that the count below holds only what this case's start sent.
        sent.clear();
        Begin(c.begin);
        EXPECT_EQ(touch->Executing(), c.startsAtOnce);
        EXPECT_EQ(StickShown(), c.startsAtOnce);
        EXPECT_EQ(sent.size(), c.startsAtOnce ? 1u : 0u) << "a start sends zero once";
        if (c.mode == Mode::MoveToPanStart) ExpectNear(StickCentre(), c.begin, 1e-3f);
        if (!c.startsAtOnce) {
            // An executing pan keeps trying: the joystick starts once the finger is inside.
            MoveTo({560, 360});
            EXPECT_TRUE(touch->Executing());
            ExpectNear(StickCentre(), {540, 360}, 1e-3f);  // started where it stands
            // The finger is 20 to the right of the centre at 540, so the value is measured from
            // the stick and not from where the touch began.
            ExpectNear(sent.back(), {0.04296875f, 0});
        }
        Lift();
    }
}

TEST_F(JoystickTest, AZeroOffsetSendsNothingAndKeepsThePreviousValue) {
    Begin({300, 500});
    MoveTo({350, 500});
    ExpectNear(sent.back(), {0.5f, 0});
    std::size_t count = sent.size();
    MoveTo({300, 500});
    // One more frame with the finger resting, to show that holding still at zero sends nothing
    // either.
    world.Step();
    EXPECT_EQ(sent.size(), count);
    ExpectNear(touch->CurrentAmount(), {0.5f, 0});
}

// Blocking differs from a reset in that it also turns the gesture off, so neither the finger
// already down nor a new one gets through until the block is lifted.
TEST_F(JoystickTest, BlockingResetsAnActiveJoystickOnceAndStopsTheGesture) {
    touch->BlockInput(true);
    EXPECT_TRUE(sent.empty()) << "blocking while idle sends nothing";
    touch->BlockInput(false);

    Begin({300, 500});
    MoveTo({360, 500});
    // Only the values from the block onward matter, so the single zero below is the one the block
    // sent.
    sent.clear();
    touch->BlockInput(true);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], qb::Vector2(0));
    EXPECT_FALSE(touch->Executing());
    EXPECT_FALSE(StickShown());
    EXPECT_EQ(Knob(), qb::Vector2(0));
    EXPECT_FALSE(touch->PanGesture()->Enabled());

    // The old finger moves and lifts, then a new one presses and drags, all while blocked; the
    // count must stay at that one zero.
    MoveTo({400, 500});
    Lift();
    Begin({600, 900});
    MoveTo({650, 900});
    EXPECT_EQ(sent.size(), 1u) << "no touch reaches a blocked joystick";
    Lift();

    touch->BlockInput(false);
    // A fresh press after the block works as before: 50 of the radius of 100 is 0.5 on the curve.
    Begin({600, 900});
    MoveTo({650, 900});
    ExpectNear(sent.back(), {0.5f, 0});
}

// The gesture stays on after a reset, so the next finger works without any call to switch the
// joystick back on.
TEST_F(JoystickTest, ResetGoesIdleButKeepsTheGesture) {
    Begin({300, 500});
    MoveTo({360, 500});
    sent.clear();
    touch->ResetInput();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], qb::Vector2(0));
    EXPECT_FALSE(touch->Executing());
    EXPECT_TRUE(touch->PanGesture()->Enabled());
    // The same finger is still down. If it were taken up again, the reset would be undone at its
    // next movement.
    MoveTo({380, 500});
    EXPECT_EQ(sent.size(), 1u) << "the dropped touch is ignored until it lifts";
    Lift();
    Begin({600, 900});
    MoveTo({650, 900});
    ExpectNear(sent.back(), {0.5f, 0});
}

TEST_F(JoystickTest, TouchesStartingOnAUIImageNeverReachTheJoystick) {
    qb::GameObject& overlay = qb::test::MakeCanvas("Overlay", 1);
    qb::test::MakeImage(overlay, "Button", {200, 200}, {0, 600});  // centred at (540, 1560)
    Begin({540, 1560});
    MoveTo({600, 1560});
    EXPECT_FALSE(touch->Executing());
    EXPECT_TRUE(sent.empty());
    Lift();
    // The button covers 1460 to 1660 up the screen, so this press is below it and reaches the
    // joystick, although the overlay canvas is still there.
    Begin({540, 1200});
    EXPECT_TRUE(touch->Executing());
}

TEST_F(JoystickTest, WithoutAnInputReaderTheJoystickSendsNothing) {
    // Removed after the first frame, so a joystick that was already set up has to cope with it.
    touch->inputReader = nullptr;
    Begin({300, 500});
    MoveTo({350, 500});
    Lift();
    EXPECT_TRUE(sent.empty());
    // The press, the drag and the lift each find no reader, but the log gets a single line and not
    // one per event.
    EXPECT_EQ(world.log.Count(qb::LogLevel::Warning, "has no input reader"), 1) << "said once";
    EXPECT_EQ(touch->CurrentAmount(), qb::Vector2(0));
}

using JoystickPowerTest = qb::test::EngineTest;

TEST_F(JoystickPowerTest, EqualDeadZonesStepAndOddLengthsGiveZero) {
    // A bare object without a canvas is enough, because Power() is called directly with its offset
    // and radius.
    ScreenTouchInput& touch = qb::GameObject::Create("Stick").AddComponent<ScreenTouchInput>();
    // Equal zones leave a ramp of zero width, so the usual division would be by 0.5 - 0.5. The
    // value has to jump from nothing to full at 0.5 instead.
    touch.DeadZones = {0.5f, 0.5f};
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        qb::Vector2 offset;
        float radius;
        qb::Vector2 value;
    };
    // With no radius the offset cannot be put in proportion, so only its direction remains: (3, 4)
    // has length 5 and gives (0.6, 0.8).
    const Case cases[] = {
        // below the shared dead zone: nothing
        {{49, 0}, 100, {0, 0}},
        // at it or beyond: full power, no 0 / 0
        {{50, 0}, 100, {1, 0}},
        {{0, 51}, 100, {0, 1}},
        // no radius: full power
        {{3, 4}, 0, {0.6f, 0.8f}},
        // no offset, or one that is no number: nothing
        {{0, 0}, 100, {0, 0}},
        {{inf, 0}, 100, {0, 0}},
        {{nan, 1}, 100, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y << " r " << c.radius);
        qb::Vector2 v = touch.Power(c.offset, c.radius);
        // Checked first, so a NaN or an infinity stops the test as such and does not show up as a
        // poor match.
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
        ExpectNear(v, c.value);
    }
}

TEST(AnimationCurveTest, EaseInOutAndClamping) {
    // The curve is 3t² - 2t³ between its two keys: at 0.25 that is 0.1875 - 0.03125 = 0.15625.
    // Outside the keys it holds the end values, so -1 gives 0 and 2 gives 1.
    AnimationCurve curve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    const std::pair<float, float> cases[] = {{-1, 0}, {0, 0}, {0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f},
                                             {1, 1},  {2, 1}};
    for (auto [t, v] : cases) EXPECT_NEAR(curve.Evaluate(t), v, 1e-6f) << t;
    // The line runs from (0, 0) to (2, 1), so its slope is 0.5. The end time of 2 shows that time
    // is scaled to the keys and not assumed to end at 1.
    EXPECT_NEAR(AnimationCurve::Linear(0, 0, 2, 1).Evaluate(0.5f), 0.25f, 1e-6f);
    // A curve without keys has nothing to interpolate and gives 0.
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0);
}

}  // namespace
}  // namespace quorble

// ScreenTouchInput: the floating touch joystick on the match's joystick layer (InputCanvas). A pan gesture
// drives it; each value goes through the InputReader as the movement input (x screen right, y screen up,
// length 0..1).
//
// Set-up: the first frame centres the joystick rectangle's pivot, finds the canvas (the nearest parent canvas
// when none is set), measures the radius ((width + height) / 4 of the rectangle) and goes idle (rectangle
// hidden). The first enable creates the pan gesture (ThresholdUnits pixels before it begins); every enable adds
// it to the gesture manager and makes touches that start on a UI image never reach it (UISystem::
// TouchStartsOnImage); disable removes it.
//
// A pan that begins starts the joystick. StartMode MoveToPanStart moves the rectangle under the finger;
// MustStartInside and PanInsideOrPanMovesInside start only while the finger is inside the rectangle (an
// executing pan keeps trying). While it executes: offset = finger − centre, clamped to Radius ×
// MaxRangeRadiusMultiplier; a zero offset sends nothing; EightAxisMode snaps it; the knob sits at its start
// position + offset; the value sent is Power(offset, Radius). The pan's end puts the knob back, goes idle and
// sends the zero vector.
//
//   touch.BlockInput(true);    drops the tracked touches, an active joystick resets (zero sent once), gesture off
//   touch.BlockInput(false);   gesture on again
//   touch.ResetInput();        the reset without switching the gesture off
//
// Without its inputReader the joystick still moves but sends nothing (logged once). Main thread only.
#pragma once

#include <memory>

#include "gameplay/AnimationCurve.h"
#include "platform/base/Math.h"
#include "platform/input/PanGesture.h"
#include "platform/scene/Component.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace quorble {

class InputReader;

class ScreenTouchInput final : public qb::Component {
    QB_COMPONENT(ScreenTouchInput)
public:
    enum class JoystickStartMode { MustStartInside = 0, MoveToPanStart = 1, PanInsideOrPanMovesInside = 2 };

    // Below this squared offset length a pan sends nothing.
    static constexpr float MinSquaredOffset = 1e-10f;

    ScreenTouchInput();
    ~ScreenTouchInput() override;

    // --- Template-set fields
    std::shared_ptr<InputReader> inputReader;
    qb::Ref<qb::Canvas> canvas;                       // null: the nearest parent canvas
    qb::Ref<qb::Image> JoystickImage;                 // the knob (optional)
    qb::Ref<qb::RectTransform> joytickRectTransform;  // the joystick; shown while it is active
    float ThresholdUnits = 0;                         // pan travel before it begins, pixels
    qb::Vector2 DeadZones{0.1f, 0.9f};                // inner and outer, fractions of the radius
    AnimationCurve InputCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    bool EightAxisMode = false;
    float MaxRangeRadiusMultiplier = 1;
    JoystickStartMode StartMode = JoystickStartMode::MoveToPanStart;

    // --- State
    qb::Vector2 CurrentAmount() const { return currentAmount; }
    bool Executing() const { return executing; }
    // (width + height) / 4 of the joystick rectangle, measured on the first frame; 0 before.
    float Radius() const { return m_Radius; }
    // The knob's anchored position when the joystick last started.
    qb::Vector2 StartCenter() const { return startCenter; }
    // Null before the first enable.
    qb::PanGesture* PanGesture() const { return panGesture.get(); }

    void BlockInput(bool isBlock);
    void ResetInput();

    // --- The joystick's maths
    // The value for an offset against a radius: 0 inside the inner dead zone, the unit direction beyond the
    // outer one, the direction × InputCurve((t − inner) / (outer − inner)) between (t = |offset| / radius,
    // at most 1). Equal dead zones make a step at that point; a non-finite length gives zero.
    qb::Vector2 Power(qb::Vector2 offset, float radius) const;
    // The eight-way snap of an offset at the range `maxOffset`.
    static qb::Vector2 EightAxisSnap(qb::Vector2 offset, float maxOffset);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void GestureCallback(qb::PanGesture& gesture);
    bool ExecuteJoystick(qb::Vector2 focus);  // starts the joystick; whether it is active
    void Idle();
    void SetKnob(qb::Vector2 anchoredPosition);
    void Send(qb::Vector2 amount);
    void Reset();

    std::unique_ptr<qb::PanGesture> panGesture;
    qb::Vector2 currentAmount{0};
    bool executing = false;
    qb::Vector2 startCenter{0};
    float m_Radius = 0;
    bool warnedNoReader = false;
};

}  // namespace quorble

// ScreenTouchInput: the floating joystick's gesture handling and maths.
#include "gameplay/ScreenTouchInput.h"

#include <algorithm>
#include <cmath>

#include "gameplay/InputReader.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UISystem.h"

namespace quorble {
namespace {

float SignOf(float v) { return v >= 0 ? 1.0f : -1.0f; }  // zero counts as positive

}  // namespace

ScreenTouchInput::ScreenTouchInput() = default;

ScreenTouchInput::~ScreenTouchInput() = default;

void ScreenTouchInput::Start() {
    if (qb::RectTransform* rect = joytickRectTransform.Get()) {
        rect->SetPivot({0.5f, 0.5f});
        qb::Vector2 size = rect->Size();
        // Half the average side, so a 200 by 100 rectangle gives (200 + 100) × 0.25 = 75. Power()
        // and the clamp in GestureCallback() both work from this one measurement, so a later
        // resize of the rectangle does not change them.
        m_Radius = (size.x + size.y) * 0.25f;
    }
    if (!canvas) canvas = gameObject().GetComponentInParent<qb::Canvas>();
    Idle();
}

void ScreenTouchInput::OnEnable() {
    // Created once and kept across disables. The callback captures this, so the gesture must not
    // outlive the component, which owns it.
    if (!panGesture) {
        panGesture = std::make_unique<qb::PanGesture>(ThresholdUnits);
        panGesture->StateUpdated = [this](qb::PanGesture& gesture) { GestureCallback(gesture); };
    }
    qb::GestureManager& gestures = qb::GestureManager::Current();
    gestures.Add(*panGesture);
    // Touches that begin on a UI image belong to the UI (buttons, the HUD's blocking background).
    gestures.SetTouchBlocker([](const qb::Vector2& p) { return qb::UISystem::TouchStartsOnImage(p); });
}

void ScreenTouchInput::OnDisable() {
    if (!panGesture) return;
    // The engine or its gesture service may already be gone when the component is disabled, so
    // both are looked up without assuming they exist.
    if (qb::Engine* engine = qb::Engine::CurrentOrNull())
        if (auto* gestures = engine->FindService<qb::GestureManager>()) gestures->Remove(*panGesture);
}

void ScreenTouchInput::GestureCallback(qb::PanGesture& gesture) {
    switch (gesture.State()) {
        // The result is ignored because a start refused here is tried again by the next Executing
        // update.
        case qb::PanGesture::GestureState::Began: ExecuteJoystick(gesture.FocusPoint()); break;
        case qb::PanGesture::GestureState::Executing: {
            if (!ExecuteJoystick(gesture.FocusPoint())) return;
            qb::RectTransform* rect = joytickRectTransform.Get();
            if (!rect) return;
            // With a radius of 75 and a multiplier of 1, an offset of (90, 120) has length 150 and
            // is scaled by 75 / 150 to (45, 60), which keeps its direction.
            float maxOffset = m_Radius * MaxRangeRadiusMultiplier;
            std::optional<qb::Vector2> local = rect->ScreenPointToLocal(gesture.FocusPoint());
            if (!local) return;
            // Local units are relative to the pivot, which the first frame put at the centre.
            qb::Vector2 offset = *local;
            float length = glm::length(offset);
            if (length > maxOffset) offset = length > 0 ? offset * (maxOffset / length) : qb::Vector2(0);
            // Must come before the snap: EightAxisSnap() would turn a zero offset into a full
            // diagonal. Returning here leaves the knob and the last sent amount as they were.
            if (glm::length2(offset) < MinSquaredOffset) return;
            if (EightAxisMode) offset = EightAxisSnap(offset, maxOffset);
            SetKnob(startCenter + offset);
            // Measured against the radius, not against maxOffset. A multiplier of 0.5 therefore
            // caps the strength fraction at 0.5, while one above 1 only lets the knob travel
            // further.
            Send(Power(offset, m_Radius));
            break;
        }
        case qb::PanGesture::GestureState::Ended:
            SetKnob(startCenter);
            Idle();
            Send({0, 0});
            break;
        default: break;
    }
}

bool ScreenTouchInput::ExecuteJoystick(qb::Vector2 focus) {
    // An executing pan must not start again: moving the rectangle under the finger on every update
    // would keep the offset at zero, and startCenter would be read from a knob already displaced.
    if (executing) return true;
    qb::RectTransform* rect = joytickRectTransform.Get();
    if (!rect) return false;
    if (StartMode == JoystickStartMode::MoveToPanStart) {
        // UI world positions are screen pixels, so the focus point is the position in the parent's plane.
        qb::Vector3 position = rect->transform().Position();
        rect->transform().SetPosition({focus.x, focus.y, position.z});
    } else {
        std::optional<qb::Vector2> local = rect->ScreenPointToLocal(focus);
        // A refused start returns before anything is shown, sent or stored, so it can be repeated
        // on every update.
        if (!local || !rect->Rect().Contains(*local)) return false;
    }
    // Read before the knob moves, since each later knob position is this value plus the offset and
    // the reset returns to it.
    if (qb::Image* knob = JoystickImage.Get()) startCenter = knob->rectTransform().AnchoredPosition();
    Send({0, 0});
    rect->gameObject().SetActive(true);
    executing = true;
    return true;
}

// Leaves the knob and the current amount alone; callers that end a movement put the knob back and
// send zero themselves.
void ScreenTouchInput::Idle() {
    if (qb::RectTransform* rect = joytickRectTransform.Get()) rect->gameObject().SetActive(false);
    executing = false;
}

void ScreenTouchInput::SetKnob(qb::Vector2 anchoredPosition) {
    if (qb::Image* knob = JoystickImage.Get()) knob->rectTransform().SetAnchoredPosition(anchoredPosition);
}

void ScreenTouchInput::Send(qb::Vector2 amount) {
    // Stored before the reader check, so CurrentAmount() follows the joystick even without a
    // reader.
    currentAmount = amount;
    if (!inputReader) {
        if (!warnedNoReader)
            qb::Log::Warning("ScreenTouchInput on '{0}' has no input reader; the joystick moves nothing",
                             gameObject().Name());
        warnedNoReader = true;
        return;
    }
    inputReader->OnMove(amount);
}

void ScreenTouchInput::Reset() {
    // An idle joystick has nothing to undo, so repeated resets do not send further zeros.
    if (!executing) return;
    SetKnob(startCenter);
    Idle();
    Send({0, 0});
}

void ScreenTouchInput::BlockInput(bool isBlock) {
    if (isBlock) {
        qb::GestureManager::Current().ClearTrackedTouches();
        Reset();
        if (panGesture) panGesture->SetEnabled(false);
    } else if (panGesture) {
        panGesture->SetEnabled(true);
    }
}

void ScreenTouchInput::ResetInput() {
    qb::GestureManager::Current().ClearTrackedTouches();
    Reset();
}

qb::Vector2 ScreenTouchInput::Power(qb::Vector2 offset, float radius) const {
    float length = glm::length(offset);
    // The negated comparison also covers zero length, which would otherwise divide by zero below.
    if (!std::isfinite(length) || !(length > 0)) return {0, 0};
    // A radius of 0, as before the first frame, counts as full deflection instead of dividing by
    // it.
    float t = radius > 0 ? std::min(length / radius, 1.0f) : 1.0f;
    if (t < DeadZones.x) return {0, 0};
    qb::Vector2 direction = offset / length;
    if (t > DeadZones.y) return direction;
    float span = DeadZones.y - DeadZones.x;
    // Equal dead zones: a step at their common value, never a division by zero.
    if (!(span > 0)) return direction;
    // With dead zones 0.1 and 0.9 and a radius of 100, an offset of (50, 0) gives t = 0.5, and the
    // curve is read at (0.5 - 0.1) / 0.8 = 0.5.
    return direction * InputCurve.Evaluate((t - DeadZones.x) / span);
}

// An axis wins when its part is more than 1.5 times the other; anything between is diagonal. At
// range 100, (80, 30) becomes (100, 0) because 80 > 45, and (60, 50) becomes (70, 70), about 99
// long. The result lies at or near full range however small the offset was.
qb::Vector2 ScreenTouchInput::EightAxisSnap(qb::Vector2 offset, float maxOffset) {
    float ax = std::abs(offset.x);
    float ay = std::abs(offset.y);
    if (ax > 1.5f * ay) return {SignOf(offset.x) * maxOffset, 0};
    if (1.5f * ax < ay) return {0, SignOf(offset.y) * maxOffset};
    return {SignOf(offset.x) * 0.7f * maxOffset, SignOf(offset.y) * 0.7f * maxOffset};
}

}  // namespace quorble

// InputCanvas: the joystick layer's screen contract and block switch.
#include "ui/InputCanvas.h"

#include "platform/tasks/Tasks.h"

namespace quorble {

// Passes block requests on to the touch joystick and supplies the overlay's opening and closing
// steps.
InputCanvas::InputCanvas() { isUnique = true; }

void InputCanvas::Awake() { I = this; }

qb::Task<void> InputCanvas::Init(const UIParameters* /*parameters*/) {
    // Comes before the wait, so the joystick is already unblocked during the frame that Init
    // spends waiting.
    if (ScreenTouchInput* touch = touchInput.Get()) touch->BlockInput(false);
    co_await qb::Tasks::NextFrame();
}

qb::Task<void> InputCanvas::Show() { co_await qb::Tasks::NextFrame(); }

qb::Task<void> InputCanvas::Hide() { co_await qb::Tasks::NextFrame(); }

void InputCanvas::Block(bool isBlock) {
    if (ScreenTouchInput* touch = touchInput.Get()) touch->BlockInput(isBlock);
}

}  // namespace quorble

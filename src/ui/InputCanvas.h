// InputCanvas: the match's joystick layer (eUIID InputCanvas), the overlay that holds the floating touch
// joystick (ScreenTouchInput).
//
//   InputCanvas::I->Block(true)     the match flow stops the player's movement input; Block(false) frees it
//
// Init unblocks the joystick (parameters are not read), then waits a frame; Show and Hide wait a frame each
// (the match flow closes the overlay with CanvasManager::Pop). A missing joystick makes these do nothing.
// I is the instance, set when it is created
// (empty before that and once it is gone: check it). Main thread only.
#pragma once

#include "gameplay/ScreenTouchInput.h"
#include "ui/BaseUIComp.h"

namespace quorble {

class InputCanvas final : public BaseUIComp {
    QB_COMPONENT(InputCanvas)
public:
    static inline qb::Ref<InputCanvas> I;

    InputCanvas();

    qb::Ref<ScreenTouchInput> touchInput;

    qb::Task<void> Init(const UIParameters* parameters) override;
    qb::Task<void> Show() override;
    qb::Task<void> Hide() override;

    void Block(bool isBlock);

protected:
    void Awake() override;
};

}  // namespace quorble

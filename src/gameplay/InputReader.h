// InputReader: the movement input asset. It owns the "VirtualInput" action set (arrow keys, gamepad stick) and
// raises the process-wide MoveEvent that the player's character listens to; the touch joystick
// (ScreenTouchInput) sends its values through it as well.
//
//   int id = InputReader::MoveEvent().AddListener([](qb::Vector2 move) { ... });   x screen right, y screen up,
//   InputReader::MoveEvent().RemoveListener(id);                                    length 0..1
//   std::shared_ptr<InputReader> reader = InputReader::Asset();   the game's asset, enabled on first use
//   reader->OnMove({0.5f, 0});                                   raises MoveEvent with the value
//
// The events and the asset live with the running engine (made on first use, gone with it). Each event starts
// with one handler that does nothing, so it is never empty. The asset's first enable creates the action set and
// attaches Move_performed to the "Movement" action's started, performed and cancelled notifications; enabling
// and disabling the asset enables and disables the whole action set. Releasing the keys sends the zero vector
// (the cancelled notification). Main thread only: notifications run in the engine's Input stage.
#pragma once

#include <memory>

#include "platform/base/Math.h"
#include "platform/input/InputActions.h"
#include "platform/ui/UIEvent.h"

namespace quorble {

class VirtualInput;

class InputReader {
public:
    using Event = qb::Event<qb::Vector2>;

    InputReader();
    ~InputReader();
    InputReader(const InputReader&) = delete;
    InputReader& operator=(const InputReader&) = delete;

    // The movement value (static: per running engine).
    static Event& MoveEvent();
    // Raised only by OnSwipe, which nothing in the game calls.
    static Event& SwipeEvent();

    // The game's asset for the running engine: made and enabled on first use.
    static std::shared_ptr<InputReader> Asset();

    void OnMove(qb::Vector2 move);
    void OnSwipe(qb::Vector2 swipe);

    // The asset's enable and disable: the first enable creates the action set (InitCallback).
    void OnEnable();
    void OnDisable();
    bool IsEnabled() const { return enabled; }

    // MoveEvent with the action's current value.
    void Move_performed(const qb::InputActionContext& context);

    // The action set; null before the first enable.
    VirtualInput* virtualInput() const { return virtualInputSet.get(); }

private:
    void InitCallback();

    std::unique_ptr<VirtualInput> virtualInputSet;
    bool enabled = false;
};

}  // namespace quorble

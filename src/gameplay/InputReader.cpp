// InputReader: the movement events, the game's input asset and its action set.
#include "gameplay/InputReader.h"

#include "gameplay/VirtualInput.h"
#include "platform/scene/Engine.h"

namespace quorble {
namespace {

// The events and the game's asset of one running engine.
struct InputReaderState {
    InputReader::Event moveEvent{qb::kUIEventRules};
    InputReader::Event swipeEvent{qb::kUIEventRules};
    std::shared_ptr<InputReader> asset;

    InputReaderState() {
        // Never empty: raisers need not test for listeners.
        moveEvent.AddListener([](qb::Vector2) {});
        swipeEvent.AddListener([](qb::Vector2) {});
    }
};

InputReaderState& State() { return qb::Engine::Current().Service<InputReaderState>(); }

}  // namespace

InputReader::InputReader() = default;

// Defined here, where VirtualInput is complete: the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
InputReader::~InputReader() = default;

InputReader::Event& InputReader::MoveEvent() { return State().moveEvent; }

InputReader::Event& InputReader::SwipeEvent() { return State().swipeEvent; }

std::shared_ptr<InputReader> InputReader::Asset() {
    InputReaderState& state = State();
    if (!state.asset) {
        state.asset = std::make_shared<InputReader>();
        state.asset->OnEnable();
    }
    return state.asset;
}

void InputReader::OnMove(qb::Vector2 move) { MoveEvent().Invoke(move); }

void InputReader::OnSwipe(qb::Vector2 swipe) { SwipeEvent().Invoke(swipe); }

void InputReader::OnEnable() {
    // The set survives OnDisable, so a later enable finds it and does not attach the movement
    // handlers a second time.
    if (!virtualInputSet) InitCallback();
    enabled = true;
    virtualInputSet->Enable();
}

void InputReader::OnDisable() {
    enabled = false;
    // Null when the reader is disabled before its first enable.
    if (virtualInputSet) virtualInputSet->Disable();
}

void InputReader::InitCallback() {
    virtualInputSet = std::make_unique<VirtualInput>();
    qb::InputAction* movement = virtualInputSet->Player().Movement();
    // The set is already stored by now, so OnEnable can still enable it after this early return.
    if (!movement) return;  // logged by the set
    // Captures a bare this: the reader owns the action set and can be neither copied nor moved, so
    // the pointer does not go stale through a change of address.
    auto performed = [this](const qb::InputActionContext& context) { Move_performed(context); };
    movement->OnStarted(performed);
    movement->OnPerformed(performed);
    movement->OnCanceled(performed);
}

void InputReader::Move_performed(const qb::InputActionContext& context) { MoveEvent().Invoke(context.ReadValue()); }

}  // namespace quorble

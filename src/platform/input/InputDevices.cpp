// Device state with injection for backends and tests.
#include "platform/input/InputDevices.h"

#include <algorithm>

#include "platform/scene/Engine.h"

namespace qb {

// Keeps the latest keyboard, stick and touch state, written by setters and read by whoever
// evaluates input. Key and stick values persist until overwritten, while touches pass through
// live, ended and expired. BeginFrame, run as an Input stage, moves ended touches on, so it must
// run before stages that read them.
InputDevices::InputDevices(Engine& engine) : engine_(engine) {
    stage_ = engine_.AddStage(Engine::Stage::Input, "input devices", [this] { BeginFrame(); });
}

InputDevices::~InputDevices() { engine_.RemoveStage(stage_); }

InputDevices& InputDevices::Current() { return Engine::Current().Service<InputDevices>(); }

void InputDevices::SetKey(std::string_view key, bool down) { keys_[std::string(key)] = down; }

// A key that was never set, or was cleared by ReleaseAllKeys, reads as up.
bool InputDevices::Key(std::string_view key) const {
    auto it = keys_.find(std::string(key));
    return it != keys_.end() && it->second;
}

void InputDevices::ReleaseAllKeys() { keys_.clear(); }

void InputDevices::SetLeftStick(const Vector2& value) {
    leftStick_ = {std::clamp(value.x, -1.0f, 1.0f), std::clamp(value.y, -1.0f, 1.0f)};
}

void InputDevices::BeginTouch(int id, const Vector2& position) {
    // Ends a live touch still using this id, so later moves reach only the new one.
    EndTouch(id);
    Touch t;
    t.id = id;
    t.serial = nextSerial_++;
    t.position = t.startPosition = position;
    touches_.push_back(t);
}

void InputDevices::MoveTouch(int id, const Vector2& position) {
    for (Touch& t : touches_)
        if (t.id == id && !t.ended) t.position = position;
}

void InputDevices::EndTouch(int id) {
    for (Touch& t : touches_)
        if (t.id == id && !t.ended) t.ended = true;
}

void InputDevices::BeginFrame() {
    // Ended touches stay visible for one frame, so gestures see the lift.
    std::erase_if(touches_, [](const Touch& t) { return t.expired; });
    for (Touch& t : touches_)
        if (t.ended) t.expired = true;
}

}  // namespace qb

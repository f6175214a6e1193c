// The state of the input devices for the running engine: keyboard, gamepad stick and touches.
//
// Backends (SDL in the app) and tests write through the same calls; the values a frame sees are the ones set
// before its Input stage. Screen positions are pixels with the origin at the bottom-left and y up, the one
// screen convention of the whole game.
//
//   InputDevices& d = InputDevices::Current();
//   d.SetKey("upArrow", true);            key names are the definition's control names ("leftArrow", ...)
//   d.SetLeftStick({0.3f, 0.9f});         -1..1 per axis
//   d.BeginTouch(1, {100, 200}); d.MoveTouch(1, {140, 260}); d.EndTouch(1);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/Math.h"

namespace qb {

class Engine;

struct Touch {
    int id = 0;                // the backend's finger id; it may be reused once the finger lifts
    std::uint64_t serial = 0;  // unique for the run: one touch from press to lift
    Vector2 position{0};
    Vector2 startPosition{0};
    bool ended = false;  // lifted: still listed for the frame that sees the lift, gone the frame after

private:
    friend class InputDevices;
    bool expired = false;
};

class InputDevices {
public:
    explicit InputDevices(Engine& engine);
    ~InputDevices();
    static InputDevices& Current();

    void SetKey(std::string_view key, bool down);
    bool Key(std::string_view key) const;
    void ReleaseAllKeys();
    void SetLeftStick(const Vector2& value);
    const Vector2& LeftStick() const { return leftStick_; }
    bool GamepadConnected() const { return gamepad_; }
    void SetGamepadConnected(bool connected) { gamepad_ = connected; }

    void BeginTouch(int id, const Vector2& position);
    void MoveTouch(int id, const Vector2& position);
    void EndTouch(int id);
    const std::vector<Touch>& Touches() const { return touches_; }

    // Called at the start of each frame's Input stage: drops touches that ended in the previous frame.
    void BeginFrame();
    // The engine's Input stage id, so later stages (actions, gestures) run after the devices settle.
    int StageId() const { return stage_; }

private:
    Engine& engine_;
    int stage_;
    std::unordered_map<std::string, bool> keys_;
    Vector2 leftStick_{0};
    bool gamepad_ = false;
    std::vector<Touch> touches_;
    std::uint64_t nextSerial_ = 1;
};

}  // namespace qb

// WindowEvents: turns SDL events into the engine's input, UI pointer and text events and application hooks.
//
//   WindowEvents events(engine);
//   events.SetScreen({540, 960}, {1, 1});        drawable pixels, and drawable pixels per window unit
//   WindowEvent e = events.Handle(sdlEvent);     Resized / CloseRequested tell the window to act
//
// Arrow keys set InputDevices keys "upArrow", "downArrow", "leftArrow", "rightArrow" (key repeats ignored).
// The first game controller opened gives the left stick: axes scaled to −1..1, y turned to point up, a round
// dead zone of kStickDeadZone with the rest rescaled to start from 0; a controller added later is opened when
// none is; removing the open one zeroes the stick. The left mouse button is touch kMouseTouchId on
// InputDevices and pointer kMouseTouchId on UISystem (press, moves while held, release); mouse points are
// scaled to drawable pixels and turned to origin bottom-left, y up. Text input goes to UISystem::TypeText,
// Backspace sends "\b", Return and keypad Enter UISystem::Submit. Losing the window's focus also lifts held
// keys and the mouse touch (their release would go to another window). Focus gained/lost →
// Engine::SendFocus; the application entering/leaving the background → Engine::SendPause. The window's
// close or SDL_QUIT → Engine::Quit once. Events are handled when they come, between frames; the engine's
// next frame sees them. Main thread only.
#pragma once

#include "platform/base/Math.h"

union SDL_Event;

namespace qb {

class Engine;

enum class WindowEvent { Ignored, Handled, Resized, CloseRequested };

class WindowEvents {
public:
    static constexpr int kMouseTouchId = 0;
    static constexpr float kStickDeadZone = 0.15f;

    explicit WindowEvents(Engine& engine);
    ~WindowEvents();
    WindowEvents(const WindowEvents&) = delete;
    WindowEvents& operator=(const WindowEvents&) = delete;

    // The drawable size in pixels and the drawable pixels per window unit on each axis (HiDPI).
    void SetScreen(Vector2 drawablePixels, Vector2 pixelsPerUnit);
    WindowEvent Handle(const SDL_Event& event);

    bool CloseRequested() const { return closeRequested_; }
    bool MouseHeld() const { return mouseHeld_; }
    // The stick value for raw SDL axis values (−32768..32767, y down), after the dead zone.
    static Vector2 StickFromAxes(int rawX, int rawY);

private:
    Vector2 ToScreen(int windowX, int windowY) const;
    void LiftAll();
    void OpenController(int deviceIndex);
    void CloseController();

    Engine& engine_;
    Vector2 drawable_{540, 960};
    Vector2 scale_{1, 1};
    bool closeRequested_ = false;
    bool mouseHeld_ = false;
    Vector2 lastMouse_{0};
    int rawAxisX_ = 0;
    int rawAxisY_ = 0;
    void* controller_ = nullptr;  // SDL_GameController*
    int controllerId_ = -1;       // its joystick instance id
};

}  // namespace qb

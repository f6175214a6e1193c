// SDL events into input devices, UI pointer and text events, and the engine's application hooks.
#include "platform/window/WindowEvents.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/input/InputDevices.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UISystem.h"

namespace qb {
namespace {

// Null means the key is not an arrow, and Handle then tries its other meanings.
const char* ArrowKeyName(SDL_Keycode key) {
    switch (key) {
        case SDLK_UP: return "upArrow";
        case SDLK_DOWN: return "downArrow";
        case SDLK_LEFT: return "leftArrow";
        case SDLK_RIGHT: return "rightArrow";
        default: return nullptr;
    }
}

// SDL axes run from -32768 to 32767, so the lowest value would come out just below -1 without the
// clamp.
float AxisToUnit(int raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

}  // namespace

WindowEvents::WindowEvents(Engine& engine) : engine_(engine) {}

// Closes the controller while SDL still runs; Window destroys this object before it quits the
// subsystems.
WindowEvents::~WindowEvents() { CloseController(); }

void WindowEvents::SetScreen(Vector2 drawablePixels, Vector2 pixelsPerUnit) {
    drawable_ = drawablePixels;
    scale_ = pixelsPerUnit;
}

Vector2 WindowEvents::StickFromAxes(int rawX, int rawY) {
    // SDL's stick y grows downwards, so it is negated to make up positive.
    Vector2 v{AxisToUnit(rawX), -AxisToUnit(rawY)};
    float length = glm::length(v);
    // The length of both axes together is tested, so the dead zone is round. Returning here also
    // keeps a zero length out of the division below.
    if (length <= kStickDeadZone) return Vector2{0};
    // Rescaled so that the stick starts from 0 at the dead zone's edge rather than jumping to 0.15.
    float scaled = std::min(1.0f, (length - kStickDeadZone) / (1.0f - kStickDeadZone));
    // Keeps the direction and replaces the length. With a dead zone of 0.15, a push of 0.575 gives
    // (0.575 - 0.15) / 0.85 = 0.5; a corner push longer than 1 is cut to 1.
    return v / length * scaled;
}

Vector2 WindowEvents::ToScreen(int windowX, int windowY) const {
    float x = static_cast<float>(windowX) * scale_.x;
    // SDL counts y from the top and the engine from the bottom. With 1920 drawable pixels in
    // height and a scale of 2, window y 200 becomes 1920 - 400 = 1520.
    float y = drawable_.y - static_cast<float>(windowY) * scale_.y;
    // A drag can leave the window; its points are held at the edge.
    return {std::clamp(x, 0.0f, drawable_.x), std::clamp(y, 0.0f, drawable_.y)};
}

// Ends whatever is held when the focus goes, since a release made elsewhere may never arrive here.
// With mouseHeld_ cleared, a late button-up is ignored instead of ending the touch twice.
void WindowEvents::LiftAll() {
    engine_.Service<InputDevices>().ReleaseAllKeys();
    if (mouseHeld_) {
        mouseHeld_ = false;
        engine_.Service<InputDevices>().EndTouch(kMouseTouchId);
        UISystem::PointerUp(kMouseTouchId, lastMouse_);
    }
}

void WindowEvents::OpenController(int deviceIndex) {
    // The first controller opened stays in use; others are ignored while it is open.
    if (controller_ || !SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        Log::Warning("Game controller {0} could not be opened: {1}", deviceIndex, SDL_GetError());
        return;
    }
    controller_ = c;
    // SDL announces a new device by index but reports its motion and removal by instance id, so
    // the id is kept for comparing.
    controllerId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    engine_.Service<InputDevices>().SetGamepadConnected(true);
    Log::Info("Game controller connected: {0}", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "unnamed");
}

// Works with nothing open as well. The id of -1 matches no real device.
void WindowEvents::CloseController() {
    if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
    controller_ = nullptr;
    controllerId_ = -1;
}

WindowEvent WindowEvents::Handle(const SDL_Event& event) {
    InputDevices& devices = engine_.Service<InputDevices>();
    switch (event.type) {
        case SDL_QUIT:
            // Closing the last window makes SDL send both a window close and a quit. The flag lets
            // the first of them quit the engine and swallows the other.
            if (closeRequested_) return WindowEvent::Handled;
            closeRequested_ = true;
            engine_.Quit();
            return WindowEvent::CloseRequested;

        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    if (closeRequested_) return WindowEvent::Handled;
                    closeRequested_ = true;
                    engine_.Quit();
                    return WindowEvent::CloseRequested;
                case SDL_WINDOWEVENT_FOCUS_GAINED: engine_.SendFocus(true); return WindowEvent::Handled;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Before SendFocus, so keys and touch are already up when the engine's focus
                    // handlers run.
                    LiftAll();
                    engine_.SendFocus(false);
                    return WindowEvent::Handled;
                // Either event leads to Window::OnResize, which does nothing more when the size is
                // already known.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: return WindowEvent::Resized;
                default: return WindowEvent::Ignored;
            }

        case SDL_APP_WILLENTERBACKGROUND: engine_.SendPause(true); return WindowEvent::Handled;
        case SDL_APP_DIDENTERFOREGROUND: engine_.SendPause(false); return WindowEvent::Handled;

        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = event.type == SDL_KEYDOWN;
            if (const char* name = ArrowKeyName(event.key.keysym.sym)) {
                // Auto-repeats are swallowed: a held arrow stays one press until its key-up.
                if (!event.key.repeat) devices.SetKey(name, down);
                return WindowEvent::Handled;
            }
            if (!down) return WindowEvent::Ignored;
            if (event.key.keysym.sym == SDLK_BACKSPACE) {
                // SDL's text input does not carry Backspace, so it is sent as a character of its
                // own.
                UISystem::TypeText("\b");
                return WindowEvent::Handled;
            }
            if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) {
                UISystem::Submit();
                return WindowEvent::Handled;
            }
            return WindowEvent::Ignored;
        }

        case SDL_TEXTINPUT: UISystem::TypeText(event.text.text); return WindowEvent::Handled;

        case SDL_MOUSEBUTTONDOWN:
            // SDL also makes mouse events out of finger touches; those carry SDL_TOUCH_MOUSEID and
            // are left out, here and in the two cases below.
            if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID)
                return WindowEvent::Ignored;
            lastMouse_ = ToScreen(event.button.x, event.button.y);
            // A second press without a release in between first lifts the UI pointer, so its downs
            // and ups stay paired.
            if (mouseHeld_) UISystem::PointerUp(kMouseTouchId, lastMouse_);
            mouseHeld_ = true;
            devices.BeginTouch(kMouseTouchId, lastMouse_);
            UISystem::PointerDown(kMouseTouchId, lastMouse_);
            return WindowEvent::Handled;
        case SDL_MOUSEMOTION:
            // Motion counts only during a drag; there is no hover.
            if (!mouseHeld_ || event.motion.which == SDL_TOUCH_MOUSEID) return WindowEvent::Ignored;
            lastMouse_ = ToScreen(event.motion.x, event.motion.y);
            devices.MoveTouch(kMouseTouchId, lastMouse_);
            UISystem::PointerMove(kMouseTouchId, lastMouse_);
            return WindowEvent::Handled;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT || !mouseHeld_ || event.button.which == SDL_TOUCH_MOUSEID)
                return WindowEvent::Ignored;
            lastMouse_ = ToScreen(event.button.x, event.button.y);
            mouseHeld_ = false;
            // The touch is moved to the release point first, because EndTouch takes no position.
            devices.MoveTouch(kMouseTouchId, lastMouse_);
            devices.EndTouch(kMouseTouchId);
            UISystem::PointerUp(kMouseTouchId, lastMouse_);
            return WindowEvent::Handled;

        case SDL_CONTROLLERDEVICEADDED: OpenController(event.cdevice.which); return WindowEvent::Handled;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Before any controller is open the id is compared as well, so the removal of a device
            // that was never used changes nothing.
            if (event.cdevice.which != controllerId_) return WindowEvent::Ignored;
            CloseController();
            // No further axis events will come, so a stick held at the moment of unplugging is set
            // back to the centre by hand.
            rawAxisX_ = rawAxisY_ = 0;
            devices.SetLeftStick(Vector2{0});
            devices.SetGamepadConnected(false);
            Log::Info("Game controller disconnected");
            return WindowEvent::Handled;
        case SDL_CONTROLLERAXISMOTION:
            // Without an open controller (tests feed events) the first controller's events count.
            if (controllerId_ >= 0 && event.caxis.which != controllerId_) return WindowEvent::Ignored;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                rawAxisX_ = event.caxis.value;
            else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                rawAxisY_ = event.caxis.value;
            else
                return WindowEvent::Ignored;
            // Each event carries one axis; the other comes from the stored raw value, so the dead
            // zone sees the whole stick position.
            devices.SetLeftStick(StickFromAxes(rawAxisX_, rawAxisY_));
            return WindowEvent::Handled;

        default: return WindowEvent::Ignored;
    }
}

}  // namespace qb

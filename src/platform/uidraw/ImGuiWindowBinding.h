// ImGuiWindowBinding: puts an ImGuiUIBackend into a Window: the attached engine's UI backend, the GL renderer in
// the window's overlay (after the 3D frame), 3D previews from the window's GL backend, and the mouse and the
// console's toggle key for the Dear ImGui widgets.
//
//   window.Attach(engine);
//   auto bound = ImGuiWindowBinding::Create(window, ui);     Result: fails without an attached engine or GL
//   ... window.RunFrame() ...
//   bound.Value().reset();                                   before the window, the engine and the backend go
//
// Events: the toggle key (default the back-quote key "`") shows and hides the backend's console when it has one,
// and is then kept from the game (its typed character too). While the console or a developer panel
// (ToolPanel) is shown, a press that lands on one belongs to it until released, and the wheel scrolls it when
// the pointer is over it; everything else goes on to the game. A press and release between two frames still counts as a click. Main thread only.
#pragma once

#include <memory>

#include "platform/base/Result.h"
#include "platform/uidraw/ImGuiGlRenderer.h"

union SDL_Event;

namespace qb {

class ImGuiUIBackend;
class Window;

struct ImGuiWindowBindingDef {
    int toggleKey = '`';  // an SDL keycode (SDLK_BACKQUOTE)
};

class ImGuiWindowBinding {
public:
    static Result<std::unique_ptr<ImGuiWindowBinding>> Create(Window& window, ImGuiUIBackend& ui,
                                                              const ImGuiWindowBindingDef& def = {});
    // Unhooks the overlay, the event hook, the previews and (while an engine is attached) the UI backend, and
    // frees the GL objects; the window's context must still be current.
    ~ImGuiWindowBinding();
    ImGuiWindowBinding(const ImGuiWindowBinding&) = delete;
    ImGuiWindowBinding& operator=(const ImGuiWindowBinding&) = delete;

    ImGuiGlRenderer& Renderer() { return *renderer_; }
    // The event hook: feeds Dear ImGui; true when the event is the console's and the game must not see it.
    bool HandleEvent(const SDL_Event& event);

private:
    ImGuiWindowBinding(Window& window, ImGuiUIBackend& ui, const ImGuiWindowBindingDef& def)
        : window_(window), ui_(ui), def_(def) {}
    void AfterFrame();

    Window& window_;
    ImGuiUIBackend& ui_;
    ImGuiWindowBindingDef def_;
    std::unique_ptr<ImGuiGlRenderer> renderer_;
    bool captured_ = false;     // a press on the console is held
    bool swallowText_ = false;  // the toggle key's typed character is still to come
    bool pressedThisFrame_[3] = {false, false, false};
    bool releaseLater_[3] = {false, false, false};
};

}  // namespace qb

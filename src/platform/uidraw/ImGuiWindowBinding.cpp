// ImGuiWindowBinding: the window hooks and the SDL events Dear ImGui's widgets need.
#include "platform/uidraw/ImGuiWindowBinding.h"

#include <cfloat>
#include <cstring>

#include <SDL.h>
#include <imgui.h>

#include "platform/uidraw/ImGuiUIBackend.h"
#include "platform/uidraw/LogConsole.h"
#include "platform/window/GlRenderBackend.h"
#include "platform/window/Window.h"

namespace qb {

namespace {

// SDL numbers the middle button before the right one and Dear ImGui the other way round, so
// subtracting 1 would swap them. Further buttons give -1 and must not index the three-element
// arrays.
int ButtonIndex(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

// Everything that can fail comes before the first hook is set, so an error leaves no callback
// behind.
Result<std::unique_ptr<ImGuiWindowBinding>> ImGuiWindowBinding::Create(Window& window, ImGuiUIBackend& ui,
                                                                       const ImGuiWindowBindingDef& def) {
    if (!window.AttachedEngine()) return Error{"UI drawing needs the window's engine attached first"};
    Result<std::unique_ptr<ImGuiGlRenderer>> renderer = ImGuiGlRenderer::Create(ui);
    if (!renderer) return Error{renderer.ErrorMessage()};
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<ImGuiWindowBinding> binding(new ImGuiWindowBinding(window, ui, def));
    binding->renderer_ = std::move(renderer).Value();
    // The hooks keep this raw pointer. It stays valid when the unique_ptr is moved, and the
    // destructor removes the hooks before the object goes.
    ImGuiWindowBinding* self = binding.get();
    ui.SetPreviewTextures([&window](const UIDrawCommand& command, int width, int height) {
        return static_cast<std::uintptr_t>(window.Renderer().PreviewTexture(command, width, height));
    });
    window.SetOverlay([self](int width, int height) {
        // Draw comes first: AfterFrame may release buttons only once the frame has taken in the
        // press.
        self->renderer_->Draw(width, height);
        self->AfterFrame();
    });
    window.SetEventHook([self](const SDL_Event& event) { return self->HandleEvent(event); });
    window.SetUIBackend(&ui);
    return binding;
}

ImGuiWindowBinding::~ImGuiWindowBinding() {
    window_.SetOverlay(nullptr);
    window_.SetEventHook(nullptr);
    if (window_.AttachedEngine()) window_.SetUIBackend(nullptr);
    ui_.SetPreviewTextures(nullptr);
    // Freed while ui_ still exists, because the backend's destructor asserts that its renderer is
    // gone.
    renderer_.reset();
}

void ImGuiWindowBinding::AfterFrame() {
    // Releases that came in the same frame as their press: Dear ImGui has seen the press now.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(ui_.Context());
    for (int i = 0; i < 3; ++i) {
        // A press and release within one frame leave MouseDown true until here; the next NewFrame
        // then sees the button go up, which completes the click.
        if (releaseLater_[i]) ImGui::GetIO().MouseDown[i] = false;
        releaseLater_[i] = pressedThisFrame_[i] = false;
    }
    ImGui::SetCurrentContext(previous);
}

// Each case leaves by break, never by return, so the caller's context is restored at the end.
bool ImGuiWindowBinding::HandleEvent(const SDL_Event& event) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(ui_.Context());
    ImGuiIO& io = ImGui::GetIO();
    LogConsole* console = ui_.Console();
    // The console or a developer panel on screen: a press or the wheel over it is theirs.
    const bool widgetsShown = ui_.WidgetsShown();
    // SDL gives window units; Dear ImGui works in the drawable pixels the frame is built in.
    auto toPixels = [&](int x, int y) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_.SdlWindow(), &w, &h);
        // An 800 wide window with a 1600 wide drawable turns x = 100 into 200; a window reporting
        // zero size uses a scale of 1.
        float sx = w > 0 ? static_cast<float>(window_.Width()) / static_cast<float>(w) : 1.0f;
        float sy = h > 0 ? static_cast<float>(window_.Height()) / static_cast<float>(h) : 1.0f;
        return ImVec2(static_cast<float>(x) * sx, static_cast<float>(y) * sy);
    };
    bool consumed = false;
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (console && event.key.keysym.sym == def_.toggleKey) {
                // Key repeats and the release are consumed too, but only the first press toggles.
                if (event.type == SDL_KEYDOWN && !event.key.repeat) {
                    console->Toggle();
                    swallowText_ = true;
                }
                consumed = true;
            }
            break;
        case SDL_TEXTINPUT:
            if (swallowText_) {
                // Cleared by the next text event whatever it holds, so at most one character is
                // withheld, and only if it matches the key. Keycodes outside 1 to 127 never match.
                swallowText_ = false;
                char typed[2] = {static_cast<char>(def_.toggleKey), 0};
                consumed = def_.toggleKey > 0 && def_.toggleKey < 128 && std::strcmp(event.text.text, typed) == 0;
            }
            break;
        case SDL_MOUSEMOTION:
            io.MousePos = toPixels(event.motion.x, event.motion.y);
            // Position is always passed on for hovering; the game misses the motion only during a
            // captured drag, even one that leaves the window it began in.
            consumed = captured_;
            break;
        case SDL_MOUSEBUTTONDOWN: {
            int i = ButtonIndex(event.button.button);
            if (i < 0) break;
            io.MousePos = toPixels(event.button.x, event.button.y);
            io.MouseDown[i] = true;
            pressedThisFrame_[i] = true;
            // Press, release and press again within one frame must end with the button held, so
            // the pending release is dropped.
            releaseLater_[i] = false;
            // WantCaptureMouse dates from the last NewFrame; widgetsShown keeps a console hidden
            // since then from claiming the press.
            if (i == 0 && widgetsShown && io.WantCaptureMouse) captured_ = true;
            consumed = widgetsShown && io.WantCaptureMouse;
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            int i = ButtonIndex(event.button.button);
            if (i < 0) break;
            io.MousePos = toPixels(event.button.x, event.button.y);
            if (pressedThisFrame_[i])
                releaseLater_[i] = true;
            else
                io.MouseDown[i] = false;
            if (i == 0 && captured_) {
                captured_ = false;
                consumed = true;
            }
            break;
        }
        case SDL_MOUSEWHEEL:
            // Added up, since several wheel events may arrive before the next frame reads them.
            io.MouseWheel += static_cast<float>(event.wheel.y);
            io.MouseWheelH += static_cast<float>(event.wheel.x);
            consumed = widgetsShown && io.WantCaptureMouse;
            break;
        case SDL_WINDOWEVENT:
            // Dear ImGui's value for no mouse position, which ends any hover once the pointer
            // leaves.
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
            break;
        default: break;
    }
    ImGui::SetCurrentContext(previous);
    return consumed;
}

}  // namespace qb

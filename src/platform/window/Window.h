// Window: the desktop window (SDL2, OpenGL 3.3 core context) that shows an engine's frames and feeds it input.
//
//   if (!Window::DisplayAvailable()) { ...run headless... }
//   Result<std::unique_ptr<Window>> made = Window::Create(WindowDef{});   540 x 960 portrait, resizable, vsync
//   Window& window = *made.Value();
//   window.Attach(engine);                      GL render backend in, screen sizes set, events → this engine
//   window.SetUIBackend(&myImGuiBackend);       optional: UISystem's backend, timed as the UI part
//   window.SetOverlay([](int w, int h) {...});  optional: drawn after the 3D frame, before the swap
//   while (!engine.QuitRequested()) window.RunFrame();
//
// One RunFrame: PumpEvents (SDL events → InputDevices, UISystem pointer/text, focus hooks, resize, close →
// Engine::Quit) → engine.Frame() (its Render stage calls the GL backend, which draws the 3D frame into the
// window's frame buffer) → Present (overlay, optional read-back for screenshots, blit to the screen, swap).
//
// The frame buffer: everything is drawn into an offscreen frame buffer of the drawable size (so hidden
// windows under Xvfb read back reliably), then copied to the screen. The overlay is called with that frame
// buffer bound, the viewport set to (0, 0, w, h) and the GL context current; it must draw into whatever frame
// buffer is bound (never bind 0) and may leave any GL state behind — the 3D pass sets its own each frame.
//
// Input mapping (WindowEvents.h): arrow keys → "upArrow"/"downArrow"/"leftArrow"/"rightArrow"; the first game
// controller's left stick (dead zone 0.15, y up) → LeftStick; the left mouse button → touch 0 and UISystem
// pointer 0; typed text → UISystem::TypeText, Backspace → "\b", Return → UISystem::Submit.
// Screen points are drawable pixels, origin bottom-left, y up (mouse points are scaled on HiDPI screens).
// Focus gained/lost → Engine::SendFocus; the app going to or from the background (phones) → SendPause.
// The screen class of the run is not the window's business: a resize only changes UISystem's and
// RenderSystem's screen sizes (the canvas scaler follows), DeviceInfo keeps what it classified at start.
// While it is open, Hardware::GraphicsDeviceName() is its OpenGL renderer's name.
// Main thread only; one window at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/Result.h"
#include "platform/window/FrameTimes.h"
#include "platform/window/PixelImage.h"

struct SDL_Window;
union SDL_Event;

namespace qb {

class Engine;
class ManualClock;
class GlRenderBackend;
class UIBackend;
class WindowEvents;

struct WindowDef {
    std::string title = "Quorble";
    int width = 540;  // window size in screen units (drawable pixels may be more on HiDPI)
    int height = 960;
    bool resizable = true;
    bool vsync = true;    // swap interval 1 when the driver allows it
    bool hidden = false;  // never shown (offscreen tests and screenshots)
};

class Window {
public:
    // Whether SDL can open a video display here (an X11 or Wayland server answers). Never crashes; cheap
    // enough to call once at start. False under the "dummy"/"offscreen" SDL drivers.
    static bool DisplayAvailable();
    // Opens the window and its GL 3.3 core context and loads the GL functions; fails with a reason (no display,
    // no GL 3.3, missing functions). Only one window may exist at a time.
    static Result<std::unique_ptr<Window>> Create(const WindowDef& def = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // --- engine wiring ---
    // Installs the GL backend as RenderSystem's backend and sets RenderSystem's and UISystem's screen sizes to
    // the drawable size; events go to this engine from now on. Call with the engine current; Detach before the
    // engine is destroyed (the destructor detaches when the engine is still current).
    void Attach(Engine& engine);
    void Detach();
    Engine* AttachedEngine() const { return engine_; }

    // Handles every queued SDL event. Returns false once the window was closed (the engine's Quit was called).
    bool PumpEvents();
    // Overlay, read-back when asked, copy to the screen, swap. The frame times of the frame are closed here.
    void Present();
    // PumpEvents, engine.Frame(), Present, with the frame-time split measured; when vsync is off and
    // Time::TargetFrameRate() > 0, sleeps out the rest of the frame.
    void RunFrame();

    // --- for the UI drawing backend ---
    // Called by Present after the 3D frame, before the swap, with (drawable width, height) in pixels.
    using Overlay = std::function<void(int width, int height)>;
    void SetOverlay(Overlay overlay);
    // Sees every SDL event before the window does; returning true consumes it (the engine never sees it).
    using EventHook = std::function<bool(const SDL_Event& event)>;
    void SetEventHook(EventHook hook);
    // Sets UISystem's backend to `backend` behind a wrapper that times it as the UI part (not owned; null
    // removes it). Needs an attached engine.
    void SetUIBackend(UIBackend* backend);
    SDL_Window* SdlWindow() const { return window_; }
    void* GlContext() const { return context_; }  // an SDL_GLContext, current on the main thread
    // The GL name of the frame buffer the frame is drawn into (the overlay's target).
    unsigned FrameBuffer() const;
    GlRenderBackend& Renderer() { return *renderer_; }

    // Drawable size in pixels (what the frame buffer, RenderSystem and UISystem use).
    int Width() const { return drawableWidth_; }
    int Height() const { return drawableHeight_; }

    // --- read-back and screenshots ---
    // When on, every Present reads the finished frame (3D and overlay) back before the swap (slow; off by default).
    void SetKeepFrames(bool keep) { keepFrames_ = keep; }
    // The frame read back last (empty before the first kept frame); rows top first, RGBA8.
    const PixelImage& LastFrame() const { return lastFrame_; }
    // Reads the frame buffer now (what has been drawn so far this frame, or the last frame after Present).
    PixelImage ReadFrame() const;

    // Runs `frames` frames (RunFrame without pacing; with `clock`, advanced by `frameSeconds` before each) and
    // writes the last one, UI included, as a PNG. Fails when no engine is attached, frames < 1, the window is
    // closed first, or the file cannot be written. The game's own set-up (entering a match...) is the caller's.
    Result<void> CaptureAfterFrames(int frames, const std::string& pngPath, ManualClock* clock = nullptr,
                                    double frameSeconds = 1.0 / 60.0);

    // --- frame times ---
    const FrameTimes& LastFrameTimes() const { return lastTimes_; }
    // Averages since the last reset (frames counted in `frames`).
    FrameTimes AverageFrameTimes() const;
    void ResetFrameTimes();
    // With precise timing each part waits for the GL work it issued (glFinish), so the split shows where
    // the GPU's time goes too; without it (the default) GL work queued by the UI may land in rendering.
    void SetPreciseTiming(bool precise);

private:
    Window() = default;
    Result<void> Open(const WindowDef& def);
    Result<void> MakeFrameBuffer(int width, int height);
    void FreeFrameBuffer();
    void OnResize();
    void HandleEvent(const SDL_Event& event);
    void Frame(bool pace);

    struct UITimer;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    Engine* engine_ = nullptr;
    std::unique_ptr<GlRenderBackend> renderer_;
    std::unique_ptr<WindowEvents> events_;
    std::unique_ptr<UITimer> uiTimer_;
    Overlay overlay_;
    EventHook eventHook_;
    int drawableWidth_ = 0;
    int drawableHeight_ = 0;
    bool vsync_ = false;
    bool closed_ = false;
    bool keepFrames_ = false;
    bool preciseTiming_ = false;
    bool subsystemsUp_ = false;
    bool controllersUp_ = false;
    unsigned frameBuffer_ = 0;
    unsigned colorBuffer_ = 0;
    std::int64_t frameBufferBytes_ = 0;  // counted in ResourceMemory
    unsigned depthBuffer_ = 0;
    PixelImage lastFrame_;
    FrameTimes lastTimes_;
    FrameTimes sumTimes_;
    double overlayMs_ = 0;  // the last Present's overlay and its copy-and-swap
    double presentMs_ = 0;
};

}  // namespace qb

// The SDL window, its GL context and frame buffer, the event pump and the timed frame.
#include "platform/window/Window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/base/ResourceMemory.h"
#include "platform/device/Hardware.h"
#include "platform/log/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/UISystem.h"
#include "platform/window/GlApi.h"
#include "platform/window/GlRenderBackend.h"
#include "platform/window/WindowEvents.h"

namespace qb {
namespace {

// The open window, or null. Open sets it only once nothing can fail any more and that window's
// destructor clears it; Create reads it to refuse a second window.
Window* gWindow = nullptr;

// A steady clock, so a change of the system time cannot bend a measured interval. Only differences
// between two calls mean anything.
double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Null counts as not headless: an unset SDL_VIDEODRIVER says nothing yet, and DisplayAvailable
// goes on to ask SDL itself.
bool IsHeadlessDriver(const char* name) {
    return name &&
           (std::strcmp(name, "dummy") == 0 || std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "evdev") == 0);
}

// Needs a current context. GetString may return null, which must not reach the log or the error
// text as a C string.
const char* GlText(GLenum name) {
    const GLubyte* text = gl::GetString(name);
    return text ? reinterpret_cast<const char*>(text) : "unknown";
}

}  // namespace

// Times the UI backend's Render as the UI part of the frame.
struct Window::UITimer final : UIBackend {
    // Not owned. While it is null, Render draws nothing.
    UIBackend* inner = nullptr;
    // Adds up over several Render calls; Frame sets it to zero before each engine frame.
    double ms = 0;
    void Render(const UIDrawList& list) override {
        double start = NowMs();
        if (inner) inner->Render(list);
        ms += NowMs() - start;
    }
};

// Asks in order of cost: the environment first, then a video subsystem that is already running,
// and only then a trial start of its own.
bool Window::DisplayAvailable() {
    if (IsHeadlessDriver(std::getenv("SDL_VIDEODRIVER"))) return false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) return !IsHeadlessDriver(SDL_GetCurrentVideoDriver());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    bool available = !IsHeadlessDriver(SDL_GetCurrentVideoDriver()) && SDL_GetNumVideoDisplays() > 0;
    // Undoes the trial start above, so the answer leaves no video subsystem running behind it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return available;
}

Result<std::unique_ptr<Window>> Window::Create(const WindowDef& def) {
    if (gWindow) return Error{"a window is already open"};
    if (def.width < 1 || def.height < 1)
        return Error{Format("Window size {0} x {1} refused: both sides must be at least 1", def.width, def.height)};
    std::unique_ptr<Window> window(new Window());
    // On failure the half-opened window is destroyed on return, and its destructor releases
    // whatever Open had acquired by then.
    if (Result<void> opened = window->Open(def); !opened) return Error{opened.ErrorMessage()};
    return window;
}

// Each step needs the ones before it: video, window, context, GL functions, frame buffer,
// renderer. Every handle or flag is stored as soon as its resource exists, so an early return
// leaves the destructor enough to clean up.
Result<void> Window::Open(const WindowDef& def) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return Error{Format("No display: {0}", SDL_GetError())};
    subsystemsUp_ = true;
    if (IsHeadlessDriver(SDL_GetCurrentVideoDriver()))
        return Error{Format("No display: SDL's video driver is '{0}'", SDL_GetCurrentVideoDriver())};
    // Controllers are optional: a failure is logged and remembered, so the destructor does not
    // quit a subsystem that never started.
    controllersUp_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!controllersUp_) Log::Warning("Game controllers unavailable: {0}", SDL_GetError());

    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The screen only receives a copy of the frame buffer: it needs no depth of its own.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= def.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, def.width, def.height,
                               flags);
    if (!window_) return Error{Format("The window could not be opened: {0}", SDL_GetError())};
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return Error{Format("No OpenGL 3.3 core context: {0}", SDL_GetError())};
    if (SDL_GL_MakeCurrent(window_, context_) != 0)
        return Error{Format("The OpenGL context could not be made current: {0}", SDL_GetError())};
    // The functions are loaded with the context current; every gl:: call below and in the renderer
    // depends on this having succeeded.
    if (Result<void> loaded = gl::Load(); !loaded) return loaded;
    GLint major = 0, minor = 0;
    gl::GetIntegerv(GL_MAJOR_VERSION, &major);
    gl::GetIntegerv(GL_MINOR_VERSION, &minor);
    // The version actually received is checked: 3.2 is refused, 3.3 and 4.0 pass.
    if (major < 3 || (major == 3 && minor < 3))
        return Error{Format("OpenGL {0}.{1} found, 3.3 needed ({2})", major, minor, GlText(GL_RENDERER))};

    // Records what the driver accepted, not what was asked. If it refuses the interval, vsync_
    // stays false and Frame paces by sleeping instead.
    vsync_ = def.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!def.vsync) SDL_GL_SetSwapInterval(0);

    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    // Kept at 1 or more, because a frame buffer with a zero side would be incomplete.
    drawableWidth_ = std::max(1, drawableWidth_);
    drawableHeight_ = std::max(1, drawableHeight_);
    if (Result<void> made = MakeFrameBuffer(drawableWidth_, drawableHeight_); !made) return made;
    renderer_ = std::make_unique<GlRenderBackend>();
    if (Result<void> ready = renderer_->Initialise(); !ready) return ready;
    renderer_->SetTarget(frameBuffer_, drawableWidth_, drawableHeight_);
    uiTimer_ = std::make_unique<UITimer>();
    // Registered last, so a window that failed on the way is never taken for the open one.
    gWindow = this;
    Hardware::SetGraphicsDeviceName(GlText(GL_RENDERER));
    Log::Info("Window {0} x {1} pixels, OpenGL {2} ({3}), vsync {4}", drawableWidth_, drawableHeight_,
              GlText(GL_VERSION), GlText(GL_RENDERER), vsync_ ? "on" : "off");
    return {};
}

// Tears down in reverse order of dependence: engine links, controller, GL objects, context,
// window, SDL subsystems. It also runs for a window whose Open stopped half way, hence the checks.
Window::~Window() {
    // Only the pointers are compared, so an engine that is no longer current is not touched here.
    if (engine_ && Engine::CurrentOrNull() == engine_) Detach();
    // This closes the game controller, which has to happen before its SDL subsystem quits.
    events_.reset();
    // GL deletes objects in the current context, so this window's context must be current before
    // the renderer and the frame buffer go.
    if (context_ && window_) SDL_GL_MakeCurrent(window_, context_);
    renderer_.reset();
    // Open may have failed before the GL functions were loaded; calling them then would go through
    // unset pointers.
    if (gl::Loaded()) FreeFrameBuffer();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (controllersUp_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (subsystemsUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (gWindow == this) {
        gWindow = nullptr;
        Hardware::SetGraphicsDeviceName("");
    }
}

// Frees the old buffers first, so a resize never holds two sets at once. The new frame buffer is
// left bound.
Result<void> Window::MakeFrameBuffer(int width, int height) {
    FreeFrameBuffer();
    gl::GenRenderbuffers(1, &colorBuffer_);
    gl::BindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl::GenRenderbuffers(1, &depthBuffer_);
    gl::BindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    gl::GenFramebuffers(1, &frameBuffer_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    frameBufferBytes_ = ResourceMemory::ImageBytes(width, height, 8);  // RGBA8 and depth-stencil, 4 bytes each
    // Counted before the completeness check: FreeFrameBuffer subtracts frameBufferBytes_ whether
    // or not that check passed, so the two stay balanced.
    ResourceMemory::Add(ResourceKind::RenderTarget, frameBufferBytes_);
    if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return Error{Format("The window's frame buffer of {0} x {1} pixels is incomplete", width, height)};
    gl::Viewport(0, 0, width, height);
    gl::ClearColor(0, 0, 0, 1);
    // Fresh storage has undefined content; clearing it keeps garbage from showing before the first
    // draw.
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return {};
}

void Window::FreeFrameBuffer() {
    if (frameBuffer_) gl::DeleteFramebuffers(1, &frameBuffer_);
    if (colorBuffer_) gl::DeleteRenderbuffers(1, &colorBuffer_);
    if (depthBuffer_) gl::DeleteRenderbuffers(1, &depthBuffer_);
    // Zeroed names and bytes make a second call harmless, and MakeFrameBuffer relies on that for
    // its first run, when there is nothing to free.
    frameBuffer_ = colorBuffer_ = depthBuffer_ = 0;
    ResourceMemory::Remove(ResourceKind::RenderTarget, frameBufferBytes_);
    frameBufferBytes_ = 0;
}

unsigned Window::FrameBuffer() const { return frameBuffer_; }

void Window::Attach(Engine& engine) {
    // One engine at a time: the previous one is unhooked before its pointer is replaced.
    if (engine_) Detach();
    engine_ = &engine;
    events_ = std::make_unique<WindowEvents>(engine);
    RenderSystem::SetBackend(renderer_.get());
    // Gives the new WindowEvents its screen size and mouse scale. With an unchanged size OnResize
    // returns before it tells the engine's systems, so the next two lines do that for the newly
    // attached engine.
    OnResize();
    RenderSystem::SetScreenSize(drawableWidth_, drawableHeight_);
    UISystem::SetScreenSize({static_cast<float>(drawableWidth_), static_cast<float>(drawableHeight_)});
}

void Window::Detach() {
    if (!engine_) return;
    // Backends are taken out only while this engine is the current one; otherwise just the
    // window's own links are dropped.
    if (Engine::CurrentOrNull() == engine_) {
        // A backend that someone else installed since Attach stays in place.
        if (RenderSystem::Find() && &RenderSystem::Backend() == renderer_.get()) RenderSystem::SetBackend(nullptr);
        if (uiTimer_ && uiTimer_->inner) UISystem::SetBackend(nullptr);
    }
    if (uiTimer_) uiTimer_->inner = nullptr;
    events_.reset();
    engine_ = nullptr;
}

void Window::SetUIBackend(UIBackend* backend) {
    QB_ASSERT(engine_ != nullptr, "Window::SetUIBackend needs an attached engine");
    uiTimer_->inner = backend;
    // Null is passed on as null instead of a wrapper around nothing, so UISystem can tell that it
    // has no backend.
    UISystem::SetBackend(backend ? uiTimer_.get() : nullptr);
}

void Window::SetOverlay(Overlay overlay) { overlay_ = std::move(overlay); }

void Window::SetEventHook(EventHook hook) { eventHook_ = std::move(hook); }

void Window::SetPreciseTiming(bool precise) {
    // Two places obey this: the renderer through its own setting, and Present, which waits after
    // the overlay.
    preciseTiming_ = precise;
    renderer_->Settings().finishFrame = precise;
}

void Window::OnResize() {
    int w = 0, h = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    SDL_GetWindowSize(window_, &ww, &wh);
    w = std::max(1, w);
    h = std::max(1, h);
    // Done before the early return below, because the mouse scale can change while the drawable
    // size does not. A window 540 units wide with 1080 drawable pixels gives a scale of 2.
    if (events_)
        events_->SetScreen({static_cast<float>(w), static_cast<float>(h)},
                           {static_cast<float>(w) / static_cast<float>(std::max(1, ww)),
                            static_cast<float>(h) / static_cast<float>(std::max(1, wh))});
    // Spares a rebuild when SDL reports one resize through two events.
    if (w == drawableWidth_ && h == drawableHeight_) return;
    drawableWidth_ = w;
    drawableHeight_ = h;
    if (Result<void> made = MakeFrameBuffer(w, h); !made) Log::Error("{0}", made.ErrorMessage());
    // The rebuilt frame buffer is a new GL object, so the renderer must be pointed at it even
    // though it lives on itself.
    renderer_->SetTarget(frameBuffer_, w, h);
    if (engine_ && Engine::CurrentOrNull() == engine_) {
        RenderSystem::SetScreenSize(w, h);
        UISystem::SetScreenSize({static_cast<float>(w), static_cast<float>(h)});
    }
}

void Window::HandleEvent(const SDL_Event& event) {
    if (eventHook_ && eventHook_(event)) return;
    // With no engine attached, only closing the window matters; other events are dropped.
    if (!events_) {
        if (event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
            closed_ = true;
        return;
    }
    switch (events_->Handle(event)) {
        case WindowEvent::Resized: OnResize(); break;
        case WindowEvent::CloseRequested: closed_ = true; break;
        default: break;
    }
}

bool Window::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
    // closed_ is never reset, so once the window was closed every later call returns false too.
    return !closed_;
}

PixelImage Window::ReadFrame() const {
    PixelImage image;
    image.width = drawableWidth_;
    image.height = drawableHeight_;
    image.rgba.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer_);
    gl::ReadBuffer(GL_COLOR_ATTACHMENT0);
    // Rows are packed without padding, as PixelImage expects.
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // Binding GL_FRAMEBUFFER sets both the read and the draw target, so later draws land in the
    // window's frame buffer again.
    gl::BindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    // GL's rows start at the bottom; pictures start at the top.
    std::size_t row = static_cast<std::size_t>(image.width) * 4;
    std::vector<std::uint8_t> swap(row);
    // Swaps rows from the outside in: with 5 rows, 0 and 4 then 1 and 3 change places, and row 2
    // stays.
    for (int y = 0; y < image.height / 2; ++y) {
        std::uint8_t* a = image.rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = image.rgba.data() + static_cast<std::size_t>(image.height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    // The frame is opaque on screen whatever alpha the draws left behind.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

void Window::Present() {
    double start = NowMs();
    // The engine's frame may have left another frame buffer or viewport set, and the overlay is
    // promised this one.
    gl::BindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    gl::Viewport(0, 0, drawableWidth_, drawableHeight_);
    if (overlay_) {
        overlay_(drawableWidth_, drawableHeight_);
        if (preciseTiming_) gl::Finish();
    }
    // Taken before the read-back, so a kept frame adds to the present time and not to the
    // overlay's.
    double overlayEnd = NowMs();
    // After the overlay, so the picture includes the UI.
    if (keepFrames_) lastFrame_ = ReadFrame();
    // The copy is clipped by the scissor test, which an overlay may have left on.
    gl::Disable(GL_SCISSOR_TEST);
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer_);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Both rectangles have the same size, so pixels are copied one to one without filtering.
    gl::BlitFramebuffer(0, 0, drawableWidth_, drawableHeight_, 0, 0, drawableWidth_, drawableHeight_,
                        GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SDL_GL_SwapWindow(window_);
    // Leaves the offscreen buffer bound instead of the screen, which the blit had made the draw
    // target.
    gl::BindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    overlayMs_ = overlayEnd - start;
    presentMs_ = NowMs() - overlayEnd;
}

void Window::Frame(bool pace) {
    QB_ASSERT(engine_ != nullptr, "Window::RunFrame needs an attached engine");
    double start = NowMs();
    // The result is not needed here: closing sets closed_ and asks the engine to quit, and the
    // callers look at those.
    PumpEvents();
    double eventsEnd = NowMs();
    uiTimer_->ms = 0;
    // An engine frame may pass without a render; LastRenderMs would then still hold an older
    // frame's time. A changed counter proves that this frame rendered.
    std::int64_t rendered = renderer_->FramesRendered();
    engine_->Frame();
    double frameEnd = NowMs();
    double renderMs = renderer_->FramesRendered() != rendered ? renderer_->LastRenderMs() : 0.0;
    double uiMs = uiTimer_->ms;
    Present();
    double end = NowMs();

    FrameTimes t;
    t.renderingMs = renderMs + presentMs_;
    t.uiMs = uiMs + overlayMs_;
    // Simulation is what remains of the engine frame, plus the events. With events 1, engine 10
    // (render 4, UI 2), overlay 1 and present 3 ms: simulation 10 - 4 - 2 + 1 = 5, UI 3, rendering
    // 7, total 15. The floor at 0 absorbs timer noise.
    t.simulationMs = std::max(0.0, (frameEnd - eventsEnd) - renderMs - uiMs) + (eventsEnd - start);
    t.totalMs = end - start;
    t.frames = 1;
    lastTimes_ = t;
    sumTimes_.renderingMs += t.renderingMs;
    sumTimes_.uiMs += t.uiMs;
    sumTimes_.simulationMs += t.simulationMs;
    sumTimes_.totalMs += t.totalMs;
    ++sumTimes_.frames;

    int fps = Time::TargetFrameRate();
    // With vsync the swap already waits. At 60 frames per second and 10 ms spent, the sleep is
    // about 6.7 ms; it comes after the times are stored, so they do not include it.
    if (pace && !vsync_ && fps > 0) {
        double wait = 1000.0 / fps - (NowMs() - start);
        // Remainders of half a millisecond or less are skipped, since a sleep may well overrun
        // them.
        if (wait > 0.5) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(wait));
    }
}

void Window::RunFrame() { Frame(true); }

Result<void> Window::CaptureAfterFrames(int frames, const std::string& pngPath, ManualClock* clock,
                                        double frameSeconds) {
    if (!engine_) return Error{"Screenshot not taken: no engine is attached to the window"};
    if (frames < 1) return Error{Format("Screenshot not taken: {0} frames asked, at least 1 needed", frames)};
    bool keep = keepFrames_;
    for (int i = 0; i < frames; ++i) {
        // Checked before each frame, so i is the number of frames that did run.
        if (closed_ || engine_->QuitRequested())
            return Error{Format("Screenshot not taken: the window closed after {0} of {1} frames", i, frames)};
        // Advanced before the frame, so the engine sees the new time in this very frame.
        if (clock) clock->Advance(frameSeconds);
        // Only the last frame needs the slow read-back, unless the caller already keeps every
        // frame. A close seen in the loop returns with the caller's setting still in force, as
        // only the last round changes it.
        keepFrames_ = keep || i == frames - 1;
        Frame(false);
    }
    keepFrames_ = keep;
    if (Result<void> written = lastFrame_.WritePng(pngPath); !written) return written;
    Log::Info("Screenshot written to {0} ({1} x {2})", pngPath, lastFrame_.width, lastFrame_.height);
    return {};
}

FrameTimes Window::AverageFrameTimes() const {
    FrameTimes a;
    a.frames = sumTimes_.frames;
    // Nothing summed yet: returns zeros instead of dividing by zero.
    if (a.frames == 0) return a;
    double n = a.frames;
    a.simulationMs = sumTimes_.simulationMs / n;
    a.uiMs = sumTimes_.uiMs / n;
    a.renderingMs = sumTimes_.renderingMs / n;
    a.totalMs = sumTimes_.totalMs / n;
    return a;
}

// Clears the sums and their count; LastFrameTimes keeps its value.
void Window::ResetFrameTimes() { sumTimes_ = {}; }

}  // namespace qb

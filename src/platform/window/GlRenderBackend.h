// GlRenderBackend: draws a RenderFrame with OpenGL 3.3 core (shaders within what OpenGL ES 3.0 can express).
//
//   GlRenderBackend gl;                           with a current GL context whose functions are loaded (GlApi.h)
//   if (Result<void> ok = gl.Initialise(); !ok) ...   compiles the shaders; the reason on failure
//   gl.SetTarget(frameBuffer, 540, 960);          where frames go (Window does this)
//   RenderSystem::SetBackend(&gl);                then every Render stage draws
//
// What a frame draws, per camera (by depth; the first clears to its background, later ones clear depth only;
// meshes on layers outside a camera's culling mask are left out):
//   meshes      lit (one sun, sky/ground ambient), colour = the draw's main colour ("_Color", after the block)
//               × "_BaseColor" (block first, then material; white when neither has it); the four render modes:
//               Opaque, Cutout (not drawn below "_Cutoff", default 0.5), Fade (alpha blend, no depth write) and
//               Transparent (premultiplied); the blend factors "_SrcBlend"/"_DstBlend" of the material win
//               when set. Within a queue, queues up to 2500 are drawn front to back, those above back to front.
//   water       a material named "Water" (or with the float "_Water" at 1): moving waves and tint in the
//               fragment shader around the material's colour, in game time
//   shadows     a sun shadow map of the meshes that cast shadows, fitted around what the camera looks at, on
//               the meshes that receive them (soft, 3×3 samples)
//   particles   camera-facing soft discs in the start colour and size, spread round the system's position by
//               a per-particle hash and drifting outward with time (the frame holds counts, not positions);
//               by the first perspective camera, for the systems on layers in its culling mask
//   trails      a camera-facing ribbon through the points, tapering and fading toward the oldest
// Mesh buffers are made on first use and rebuilt when a mesh's revision changes; a mesh gone from every frame
// frees its buffers. Main thread only; the GL context must be current in every call.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/base/Result.h"
#include "platform/render/RenderBackend.h"

namespace qb {

struct UIDrawCommand;

struct GlRenderSettings {
    Vector3 sunDirection{-0.35f, -1.0f, 0.45f};  // where the light travels (normalised when used)
    // An up-facing surface in full sun shows its own colour: sky ambient + sun × 0.84 ≈ 1.
    Color sunColor{0.68f, 0.66f, 0.62f, 1};
    Color skyAmbient{0.42f, 0.45f, 0.52f, 1};
    Color groundAmbient{0.25f, 0.23f, 0.2f, 1};
    bool shadows = true;
    int shadowMapSize = 512;   // pixels a side (software GL pays for every texel each frame)
    float shadowRange = 20;    // half the width of the area around the camera's focus that gets shadows
    float trailWidth = 0.35f;  // world units at the newest point
    bool finishFrame = false;  // glFinish at the end of Render, so its time holds the GPU's work (timing runs)
};

// Counts of the last frame drawn (for tests and the frame-time report).
struct GlFrameStats {
    int cameras = 0;
    int meshDraws = 0;         // mesh draws issued in the camera passes
    int shadowDraws = 0;       // mesh draws in the shadow pass
    int particles = 0;         // billboards drawn
    int previewParticles = 0;  // billboards drawn into the UI's previews (PreviewTexture) since the last Render
    int trails = 0;            // trails drawn
    int meshBuffers = 0;       // meshes held on the GPU
};

class GlRenderBackend final : public RenderBackend {
public:
    explicit GlRenderBackend(const GlRenderSettings& settings = {});
    ~GlRenderBackend() override;  // frees every GL object (the context must still be current)
    GlRenderBackend(const GlRenderBackend&) = delete;
    GlRenderBackend& operator=(const GlRenderBackend&) = delete;

    // Compiles and links the shaders and makes the shared buffers; fails with the GL compile or link log.
    // Render does nothing until this has succeeded.
    Result<void> Initialise();
    bool Initialised() const { return initialised_; }

    // The frame buffer frames are drawn into and its size in pixels (0: the default frame buffer).
    void SetTarget(unsigned frameBuffer, int width, int height);

    void Render(const RenderFrame& frame) override;

    // The UI's 3D object (UIObject3D): renders the preview space of `command.previewRoot` with the widget's
    // camera settings (cameraDistance before the space's origin looking along +z at it, the object standing at
    // its objectOffset from there; its field of view, width/height aspect) into a
    // texture of width × height pixels, transparent where nothing is drawn, and returns the GL texture name
    // (0 when the root or widget is gone, the size is below 1 or the space holds nothing to draw). Draws the
    // meshes and particle systems of the last Render that belong to that space (PreviewDraws.h), the particles
    // as the camera passes draw them. The texture belongs to the backend: valid until the next call for the
    // same widget, or until the widget has not asked for one for a frame. GL orientation: row 0 is the bottom
    // (v = 0). Restores the target frame buffer and viewport before it returns.
    unsigned PreviewTexture(const UIDrawCommand& command, int width, int height);

    GlRenderSettings& Settings() { return settings_; }
    const GlFrameStats& LastStats() const { return stats_; }
    // Real milliseconds the last Render call took (its GL commands issued, not necessarily finished).
    double LastRenderMs() const { return lastRenderMs_; }
    // Render calls that drew (after Initialise).
    std::int64_t FramesRendered() const { return framesRendered_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    GlRenderSettings settings_;
    GlFrameStats stats_;
    bool initialised_ = false;
    double lastRenderMs_ = 0;
    std::int64_t framesRendered_ = 0;
};

}  // namespace qb

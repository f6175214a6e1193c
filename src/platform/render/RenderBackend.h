// The seam between the render-side data and whatever draws it: one call per frame.
//
// The render system (RenderSystem.h) builds the frame at the engine's Render stage and calls Render on the
// current backend, when the backend wants frames. The headless backend (the default) records it; the
// window's backend draws it. A backend must not change the scene from Render.
#pragma once

#include "platform/render/RenderFrame.h"

namespace qb {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Draws (or records) one frame; `frame` is valid during the call only.
    virtual void Render(const RenderFrame& frame) = 0;
    // Whether Render should be called this frame; when false the frame is not even built (constraints,
    // particles and trails still advance). Asked once per Render stage.
    virtual bool WantsFrames() const { return true; }
};

}  // namespace qb

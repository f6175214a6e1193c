// The backend for tests and runs without a window: draws nothing and keeps a copy of the last frame.
//
//   const RenderFrame& f = RenderSystem::Headless().LastFrame();
//   const MeshDraw* box = f.FindMesh("Box");   // drawn this frame? with which colour, mode, matrix...
//
// A run that never reads the frames (the headless runner) turns recording off: the render system then
// builds no frame at all.
#pragma once

#include <cstdint>

#include "platform/render/RenderBackend.h"

namespace qb {

class RenderSystem;

class HeadlessRenderBackend final : public RenderBackend {
public:
    void Render(const RenderFrame& frame) override;
    bool WantsFrames() const override { return recording_; }
    // The last frame rendered (empty before the first; kept as it was while recording is off).
    const RenderFrame& LastFrame() const { return last_; }
    // Frames recorded so far.
    std::int64_t FramesRendered() const { return framesRendered_; }
    // Recording is on by default (tests read the frames).
    bool IsRecording() const { return recording_; }
    void SetRecording(bool on) { recording_ = on; }

private:
    friend class RenderSystem;
    // Records the render system's own frame by swapping buffers with it instead of copying; `frame` is left
    // holding an older frame, which the next build overwrites in full.
    void Adopt(RenderFrame& frame);

    RenderFrame last_;
    std::int64_t framesRendered_ = 0;
    bool recording_ = true;
};

}  // namespace qb

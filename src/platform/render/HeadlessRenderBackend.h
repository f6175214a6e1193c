// The backend for tests and runs without a window: draws nothing and keeps a copy of the last frame.
//
//   const RenderFrame& f = RenderSystem::Headless().LastFrame();
//   const MeshDraw* box = f.FindMesh("Box");   // drawn this frame? with which colour, mode, matrix...
#pragma once

#include <cstdint>

#include "platform/render/RenderBackend.h"

namespace qb {

class HeadlessRenderBackend final : public RenderBackend {
public:
    void Render(const RenderFrame& frame) override;
    // The last frame rendered (empty before the first).
    const RenderFrame& LastFrame() const { return last_; }
    std::int64_t FramesRendered() const { return framesRendered_; }

private:
    RenderFrame last_;
    std::int64_t framesRendered_ = 0;
};

}  // namespace qb

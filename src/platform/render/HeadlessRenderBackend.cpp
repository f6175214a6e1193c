// The recording backend.
#include "platform/render/HeadlessRenderBackend.h"

namespace qb {

void HeadlessRenderBackend::Render(const RenderFrame& frame) {
    last_ = frame;  // element-wise assignment: reuses the buffers of the previous copy
    ++framesRendered_;
}

}  // namespace qb

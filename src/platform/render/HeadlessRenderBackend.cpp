// The recording backend.
#include "platform/render/HeadlessRenderBackend.h"

#include <utility>

namespace qb {

void HeadlessRenderBackend::Render(const RenderFrame& frame) {
    last_ = frame;  // element-wise assignment: reuses the buffers of the previous copy
    ++framesRendered_;
}

void HeadlessRenderBackend::Adopt(RenderFrame& frame) {
    std::swap(last_, frame);
    ++framesRendered_;
}

}  // namespace qb

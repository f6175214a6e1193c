// The render switches shared by skin models and balls.
#include "gameplay/RenderSwitches.h"

namespace quorble {

void RenderSwitches::SetPropertyBlock(const qb::MaterialPropertyBlock& materialPropertyBlock,
                                      const qb::MaterialPropertyBlock& originBlock) {
    originBlock_ = originBlock;
    if (qb::Renderer* r = renderer_.Get()) r->SetPropertyBlock(materialPropertyBlock);
}

void RenderSwitches::ResetPropertyBlock() {
    if (qb::Renderer* r = renderer_.Get()) r->SetPropertyBlock(originBlock_);
}

void RenderSwitches::ChangeRenderMode(BlendMode blendMode) {
    qb::Renderer* r = renderer_.Get();
    if (!r) return;
    // The renderer's own copy, so a shared skin material keeps its look on other characters.
    if (const auto& material = r->material()) MaterialExtensions::ChangeRenderMode(*material, blendMode);
}

void RenderSwitches::CastShadow(bool on) {
    if (qb::Renderer* r = renderer_.Get()) r->SetCastShadows(on);
}

void RenderSwitches::ResetOriginRender() {
    ChangeRenderMode(BlendMode::Opaque);
    ResetPropertyBlock();
    CastShadow(true);
}

}  // namespace quorble

// RenderSwitches: the five render switches a skin model and a ball share (the hiding skill uses them), kept on
// one renderer.
//
//   switches.SetPropertyBlock(look, origin)   remembers `origin` and applies `look` to the renderer
//   switches.ResetPropertyBlock()             applies the remembered block (an empty one removes overrides)
//   switches.ChangeRenderMode(mode)           the renderer's own material copy switches to the mode
//   switches.CastShadow(on)                   shadow casting on or off
//   switches.ResetOriginRender()              Opaque, ResetPropertyBlock(), shadows on
// Every switch does nothing while the renderer is gone. Main thread only.
#pragma once

#include "core/MaterialExtensions.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Renderer.h"

namespace quorble {

using BlendMode = MaterialExtensions::BlendMode;

class RenderSwitches {
public:
    void SetRenderer(qb::Renderer* renderer) { renderer_ = renderer; }
    qb::Renderer* Renderer() const { return renderer_.Get(); }

    void SetPropertyBlock(const qb::MaterialPropertyBlock& materialPropertyBlock,
                          const qb::MaterialPropertyBlock& originBlock);
    void ResetPropertyBlock();
    void ChangeRenderMode(BlendMode blendMode);
    void CastShadow(bool on);
    void ResetOriginRender();

    const qb::MaterialPropertyBlock& OriginBlock() const { return originBlock_; }

private:
    qb::Ref<qb::Renderer> renderer_;
    qb::MaterialPropertyBlock originBlock_;
};

}  // namespace quorble

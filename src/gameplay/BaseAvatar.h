// BaseAvatar: the component on a loaded skin model's root: the model's animator, trails and renderer, and the
// render switches the hiding skill uses.
//
//   DoInitialize(skin)          Renderer() becomes the first renderer on the model or below it (the skin
//                               record is not otherwise used)
//   EnableTrail(on)             nothing when unchanged; else every trail's emitting switch follows `on`
//   SetPropertyBlock, ResetPropertyBlock, ChangeRenderMode, CastShadow, ResetOriginRender   RenderSwitches.h
// The skin models are built by SkinModels.h. Main thread only.
#pragma once

#include <vector>

#include "data/SkinData.h"
#include "gameplay/RenderSwitches.h"
#include "platform/anim/Animator.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/Component.h"

namespace quorble {

class BaseAvatar : public qb::Component {
    QB_COMPONENT(BaseAvatar)
public:
    // Template-set.
    qb::Ref<qb::Animator> animator;
    std::vector<qb::Ref<qb::TrailRenderer>> trails;

    qb::Animator* Animator() const { return animator.Get(); }
    qb::Renderer* Renderer() const { return switches.Renderer(); }
    bool TrailEnabled() const { return enableTrail; }

    void DoInitialize(const SkinData& skinData);
    void EnableTrail(bool enable);

    void SetPropertyBlock(const qb::MaterialPropertyBlock& materialPropertyBlock,
                          const qb::MaterialPropertyBlock& originBlock) {
        switches.SetPropertyBlock(materialPropertyBlock, originBlock);
    }
    void ResetPropertyBlock() { switches.ResetPropertyBlock(); }
    void ChangeRenderMode(BlendMode blendMode) { switches.ChangeRenderMode(blendMode); }
    void CastShadow(bool on) { switches.CastShadow(on); }
    void ResetOriginRender() { switches.ResetOriginRender(); }

private:
    RenderSwitches switches;
    bool enableTrail = false;
};

}  // namespace quorble

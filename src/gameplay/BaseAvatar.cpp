// The skin model's component: renderer, trails and render switches.
#include "gameplay/BaseAvatar.h"

#include "platform/scene/GameObject.h"

namespace quorble {

void BaseAvatar::DoInitialize(const SkinData& /*skinData*/) {
    switches.SetRenderer(gameObject().GetComponentInChildren<qb::Renderer>(true));
}

void BaseAvatar::EnableTrail(bool enable) {
    if (enable == enableTrail) return;
    for (const auto& trail : trails)
        if (qb::TrailRenderer* t = trail.Get()) t->SetEmitting(enable);
    enableTrail = enable;
}

}  // namespace quorble

// CanvasGroup: the subtree-wide alpha and switches.
#include "platform/ui/CanvasGroup.h"

#include <cmath>

#include "platform/base/Math.h"
#include "platform/scene/GameObject.h"

namespace qb {

// Clamps a group's alpha and combines the enabled groups from an object up to its root: alphas
// multiply, so 0.5 under 0.5 gives 0.25, and one false switch wins.
void CanvasGroup::SetAlpha(float alpha) { alpha_ = std::isfinite(alpha) ? math::Clamp01(alpha) : 1.0f; }

CanvasGroup::Effective CanvasGroup::For(const GameObject& object) {
    Effective e;
    for (const Transform* t = &object.transform(); t; t = t->Parent()) {
        const CanvasGroup* group = t->gameObject().GetComponent<CanvasGroup>();
        if (!group || !group->Enabled()) continue;
        e.alpha *= group->alpha_;
        e.interactable = e.interactable && group->interactable_;
        e.blocksRaycasts = e.blocksRaycasts && group->blocksRaycasts_;
        // Tested after this group has been counted; a disabled group never gets here.
        if (group->ignoreParentGroups_) break;
    }
    return e;
}

}  // namespace qb

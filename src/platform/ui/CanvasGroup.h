// CanvasGroup: alpha, interactivity and raycast blocking for a whole subtree of UI elements.
//
//   alpha            multiplies the alpha of every graphic below (0..1, clamped)
//   interactable     false: every selectable below reads as not interactable
//   blocksRaycasts   false: nothing below can be hit (touches pass through to what lies under)
//   ignoreParentGroups   true: the groups above stop counting from here down
// Effective values combine every enabled group from the element up to the first one that ignores its parents.
#pragma once

#include "platform/scene/Component.h"

namespace qb {

class CanvasGroup final : public Component {
    QB_COMPONENT(CanvasGroup)
public:
    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha);
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool value) { interactable_ = value; }
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool value) { blocksRaycasts_ = value; }
    bool IgnoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool value) { ignoreParentGroups_ = value; }

    // The combined values for an object (1, true, true when no group applies).
    struct Effective {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effective For(const GameObject& object);

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace qb

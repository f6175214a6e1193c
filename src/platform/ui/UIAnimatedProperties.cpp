// The UI's animator property bindings.
#include "platform/ui/UIAnimatedProperties.h"

#include "platform/anim/AnimatedProperties.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace qb {

// Fills the animator's property registry, pairing a component type and a property name with a
// setter lambda. The number passed is how many floats the property takes; they arrive packed in a
// Vector4, so a one-float setter reads only x, a two-float one x and y, and "color" takes all four
// as r, g, b, a. The static flag is raised before the registrations, so a repeated call returns
// without adding second entries.
void UIAnimatedProperties::Register() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    // A canvas group fades the whole subtree, so it wins over the object's own graphic.
    AnimatedProperties::RegisterComponent<CanvasGroup>("alpha", 1,
                                                       [](CanvasGroup& g, const Vector4& v) { g.SetAlpha(v.x); });
    AnimatedProperties::RegisterComponent<Graphic>("alpha", 1, [](Graphic& g, const Vector4& v) { g.SetAlpha(v.x); });
    AnimatedProperties::RegisterComponent<Graphic>("color", 4, [](Graphic& g, const Vector4& v) { g.SetColor(v); });
    AnimatedProperties::RegisterComponent<RectTransform>("anchoredPosition", 2, [](RectTransform& r, const Vector4& v) {
        r.SetAnchoredPosition({v.x, v.y});
    });
    AnimatedProperties::RegisterComponent<RectTransform>("sizeDelta", 2, [](RectTransform& r, const Vector4& v) {
        r.SetSizeDelta({v.x, v.y});
    });
    AnimatedProperties::RegisterComponent<Image>("fillAmount", 1,
                                                 [](Image& i, const Vector4& v) { i.SetFillAmount(v.x); });
}

}  // namespace qb

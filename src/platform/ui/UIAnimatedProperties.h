// The UI properties animator clips can drive, registered with the anim module's property registry:
//   "alpha"             1 float: the object's CanvasGroup when it has one, else its Graphic's alpha
//   "color"             4 floats (r, g, b, a): the object's Graphic
//   "anchoredPosition"  2 floats: the RectTransform
//   "sizeDelta"         2 floats: the RectTransform
//   "fillAmount"        1 float: the Image
// Scale and position come with the anim module itself (the Transform). Registered once per run, the first
// time the UI is used; calling Register again does nothing.
#pragma once

namespace qb {

class UIAnimatedProperties {
public:
    static void Register();
};

}  // namespace qb

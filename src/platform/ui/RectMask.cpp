// RectMask: the clip rectangle.
#include "platform/ui/RectMask.h"

#include "platform/scene/GameObject.h"

namespace qb {

void RectMask::Awake() {
    if (!RectTransform::Of(gameObject())) gameObject().AddComponent<RectTransform>();
}

// ScreenRect bounds the world corners, so a rotated mask clips to the larger upright box around
// it.
UIRect RectMask::ClipRect() const { return RectTransform::Of(gameObject())->ScreenRect(); }

}  // namespace qb

// RectMask: the clip rectangle.
#include "platform/ui/RectMask.h"

#include "platform/scene/GameObject.h"

namespace qb {

void RectMask::Awake() {
    if (!gameObject().GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

UIRect RectMask::ClipRect() const { return gameObject().GetComponent<RectTransform>()->ScreenRect(); }

}  // namespace qb

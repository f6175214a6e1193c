// Graphic: the shared part of drawn widgets.
#include "platform/ui/Graphic.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace qb {

void Graphic::Awake() {
    rect_ = RectTransform::Of(gameObject());
    if (!rect_) rect_ = &gameObject().AddComponent<RectTransform>();
}

RectTransform& Graphic::rectTransform() const { return *rect_; }

bool Graphic::HitTest(Vector2 screenPoint) const { return rectTransform().ContainsScreenPoint(screenPoint); }

}  // namespace qb

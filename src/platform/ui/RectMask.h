// RectMask: clips everything below it to its rectangle: nothing outside is drawn or hit (scroll viewports).
#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/RectTransform.h"

namespace qb {

class RectMask final : public Component {
    QB_COMPONENT(RectMask)
public:
    // The clip rectangle in screen pixels.
    UIRect ClipRect() const;

protected:
    void Awake() override;
};

}  // namespace qb

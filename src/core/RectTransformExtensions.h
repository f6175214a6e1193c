// RectTransformExtensions: layout-rectangle helpers.
#pragma once

#include "platform/ui/RectTransform.h"

namespace quorble {

class RectTransformExtensions {
public:
    // Local position and rotation zero, scale one, anchors (0,0) to (1,1), both offsets zero: fills the parent.
    static void SetFullScreen(qb::RectTransform& rectTransform) { rectTransform.SetFullScreen(); }
};

}  // namespace quorble

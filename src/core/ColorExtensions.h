// ColorExtensions: colour helpers.
#pragma once

#include "platform/base/Math.h"

namespace quorble {

class ColorExtensions {
public:
    // Red, green and blue each a whole number drawn from 0 to 255 (in that order, from the shared generator)
    // over 255; alpha `opacity`. The given colour is not used.
    static qb::Color RandomColor(const qb::Color& color, float opacity);
};

}  // namespace quorble

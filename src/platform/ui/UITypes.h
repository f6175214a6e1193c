// Small value types the widgets share: sprite references, alignment and padding.
#pragma once

#include <string>

#include "platform/base/Math.h"

namespace qb {

// A sprite by atlas key and sprite name; the drawing backend resolves it. Empty: a plain coloured quad.
struct SpriteRef {
    std::string atlas;
    std::string name;

    bool IsEmpty() const { return name.empty(); }
    friend bool operator==(const SpriteRef&, const SpriteRef&) = default;
};

// Where content sits inside a rectangle (text in its label, children in a layout group).
enum class UIAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// The fractions (0 left / bottom, 0.5 centre, 1 right / top) an alignment stands for.
inline Vector2 AlignmentFractions(UIAlignment a) {
    int i = static_cast<int>(a);
    return {static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f};
}

// Inner margins of a layout group, in canvas units.
struct UIPadding {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

}  // namespace qb

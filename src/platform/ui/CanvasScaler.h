// CanvasScaler: how many screen pixels one canvas unit takes.
//
//   ConstantPixelSize     the canvas scale is ScaleFactor (default 1)
//   ScaleWithScreenSize   the canvas keeps ReferenceResolution's proportions: width and height scales are
//                         blended in log space by MatchWidthOrHeight (0 matches width, 1 height):
//                         scale = 2^lerp(log2(screenW / refW), log2(screenH / refH), match)
// Sits on the Canvas object; the canvas reads it in every layout pass.
#pragma once

#include "platform/base/Math.h"
#include "platform/scene/Component.h"

namespace qb {

class CanvasScaler final : public Component {
    QB_COMPONENT(CanvasScaler)
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode Mode() const { return mode_; }
    void SetMode(ScaleMode mode) { mode_ = mode; }
    Vector2 ReferenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vector2 resolution);  // non-positive or non-finite sizes are refused (logged)
    float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float match);  // clamped to 0..1
    float ScaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float scale);  // for ConstantPixelSize; non-positive values are refused (logged)

    // The canvas scale for a screen of this many pixels.
    float ScaleFor(Vector2 screenPixels) const;
    static float ScaleWithScreenSize(Vector2 screenPixels, Vector2 reference, float match);

private:
    ScaleMode mode_ = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution_{1080, 1920};
    float match_ = 0;
    float scaleFactor_ = 1;
};

}  // namespace qb

// CanvasScaler: the scale maths.
#include "platform/ui/CanvasScaler.h"

#include <cmath>

#include "platform/log/Log.h"

namespace qb {

// Validates the scaling settings and turns a screen size into a canvas scale, either the constant
// factor or a blend of width and height ratios. Refused sizes and factors leave the old value in
// place, while a non-finite match falls back to 0, matching width.
void CanvasScaler::SetReferenceResolution(Vector2 resolution) {
    if (!(resolution.x > 0) || !(resolution.y > 0) || !std::isfinite(resolution.x) || !std::isfinite(resolution.y)) {
        Log::Error("CanvasScaler: reference resolution {0} x {1} refused", resolution.x, resolution.y);
        return;
    }
    referenceResolution_ = resolution;
}

void CanvasScaler::SetMatchWidthOrHeight(float match) { match_ = std::isfinite(match) ? math::Clamp01(match) : 0.0f; }

void CanvasScaler::SetScaleFactor(float scale) {
    if (!(scale > 0) || !std::isfinite(scale)) {
        Log::Error("CanvasScaler: scale factor {0} refused", scale);
        return;
    }
    scaleFactor_ = scale;
}

float CanvasScaler::ScaleWithScreenSize(Vector2 screen, Vector2 reference, float match) {
    if (!(screen.x > 0) || !(screen.y > 0) || !(reference.x > 0) || !(reference.y > 0)) return 1.0f;
    float logWidth = std::log2(screen.x / reference.x);
    float logHeight = std::log2(screen.y / reference.y);
    // Blending logarithms lets opposite ratios cancel: with width doubled, height halved and match
    // 0.5, the logs 1 and -1 give 0, so the scale is 1.
    float blended = logWidth + (logHeight - logWidth) * math::Clamp01(match);
    return std::exp2(blended);
}

float CanvasScaler::ScaleFor(Vector2 screenPixels) const {
    if (mode_ == ScaleMode::ConstantPixelSize) return scaleFactor_;
    return ScaleWithScreenSize(screenPixels, referenceResolution_, match_);
}

}  // namespace qb

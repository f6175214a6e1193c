// Canvas: the driven screen rectangle and its registration with the UI.
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace qb {
namespace {
// Keeps a root canvas's rectangle matched to the screen and registers the canvas with UISystem
// while enabled. Awake ensures a RectTransform exists before ApplyScreen drives it. This counter
// is shared by all canvases and rises at each enable, so re-enabling a canvas moves it behind its
// equals in enable order.
std::uint64_t gEnableSerial = 0;
}

void Canvas::Awake() {
    if (!RectTransform::Of(gameObject())) gameObject().AddComponent<RectTransform>();
    ApplyScreen();
}

void Canvas::OnEnable() {
    enableSerial_ = ++gEnableSerial;
    UISystem::Register(*this);
}

void Canvas::OnDisable() { UISystem::Unregister(*this); }

void Canvas::SetScaleFactor(float scale) {
    // Written as a negated comparison so that NaN is refused too; infinity needs the second test.
    if (!(scale > 0) || !std::isfinite(scale)) {
        Log::Error("Canvas: scale factor {0} refused", scale);
        return;
    }
    scaleFactor_ = scale;
}

float Canvas::ScaleFactor() const {
    float scale = scaleFactor_;
    // An enabled scaler overrides scaleFactor_; a disabled one is ignored.
    if (const CanvasScaler* scaler = gameObject().GetComponent<CanvasScaler>(); scaler && scaler->Enabled())
        scale = scaler->ScaleFor(PixelSize());
    return (scale > 0 && std::isfinite(scale)) ? scale : 1.0f;
}

Vector2 Canvas::PixelSize() const { return UISystem::ScreenSize(); }

bool Canvas::IsRootCanvas() const {
    for (const Transform* t = transform().Parent(); t; t = t->Parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

RectTransform& Canvas::rectTransform() const { return *RectTransform::Of(gameObject()); }

bool Canvas::ApplyScreen() {
    if (!IsRootCanvas()) return false;
    RectTransform* rect = RectTransform::Of(gameObject());
    if (!rect) return false;
    float scale = ScaleFactor();
    Vector2 pixels = PixelSize();
    bool changed = false;
    Vector3 s = transform().LocalScale();
    if (s.x != scale || s.y != scale) {
        transform().SetLocalScale({scale, scale, 1});
        changed = true;
    }
    if (rect->Pivot() != Vector2(0.5f)) {
        rect->SetPivot({0.5f, 0.5f});
        changed = true;
    }
    if (rect->SizeDelta() != pixels / scale) {
        rect->SetSizeDelta(pixels / scale);
        changed = true;
    }
    // The position is in pixels but the size is in canvas units: a 1080 x 1920 screen at scale 2
    // gives size 540 x 960, centred at (540, 960). Writing only on a difference keeps the returned
    // flag truthful.
    if (rect->AnchoredPosition() != pixels * 0.5f) {
        rect->SetAnchoredPosition(pixels * 0.5f);
        changed = true;
    }
    return changed;
}

}  // namespace qb

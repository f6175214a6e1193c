// Canvas: the root of a UI tree drawn over the screen.
//
// Its RectTransform is driven: it covers the whole screen (UISystem::ScreenSize) in canvas units, with the
// scale that its CanvasScaler (or ScaleFactor without one) gives, so a child's world position is in screen
// pixels. Canvases draw in SortingOrder (higher on top; equal orders in the order they were enabled), and
// within one canvas in hierarchy order (later siblings on top). A canvas below another canvas is part of
// that canvas's tree. Adding a Canvas adds its RectTransform when the object has none.
#pragma once

#include "platform/base/Math.h"
#include "platform/scene/Component.h"

namespace qb {

class RectTransform;

class Canvas final : public Component {
    QB_COMPONENT(Canvas)
public:
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    // The scale used when the canvas has no CanvasScaler (default 1; non-positive values are refused).
    void SetScaleFactor(float scale);
    // The scale now in force (from the scaler when there is one).
    float ScaleFactor() const;
    // The canvas size in screen pixels (the screen).
    Vector2 PixelSize() const;
    // The canvas size in canvas units (pixels / scale).
    Vector2 Size() const { return PixelSize() / ScaleFactor(); }
    // Whether no canvas lies above this one.
    bool IsRootCanvas() const;
    // The camera the canvas is drawn for; empty for a screen overlay (the default).
    Ref<Component> RenderCamera() const { return renderCamera_; }
    void SetRenderCamera(Ref<Component> camera) { renderCamera_ = camera; }
    // The RectTransform of the canvas object.
    RectTransform& rectTransform() const;

    // Sets the driven rectangle from the screen size and scale (the layout pass calls it); whether anything
    // had to change.
    bool ApplyScreen();
    // Enable order, for sorting canvases of equal order.
    std::uint64_t EnableSerial() const { return enableSerial_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int sortingOrder_ = 0;
    float scaleFactor_ = 1;
    Ref<Component> renderCamera_;
    std::uint64_t enableSerial_ = 0;
};

}  // namespace qb

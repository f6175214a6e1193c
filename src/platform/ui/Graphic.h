// Graphic: the base of everything the UI draws (Image, Text, UIObject3D): a colour and the raycast switch.
//
// A graphic draws only while it is enabled on an active object; it can be hit (UISystem::Raycast) when
// RaycastTarget is on as well. Adding one adds the object's RectTransform when it has none.
// Colour and alpha have plain setters so tweens and animator clips can drive them.
#pragma once

#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/UIDrawData.h"

namespace qb {

class RectTransform;

class Graphic : public Component {
public:
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    float Alpha() const { return color_.a; }
    void SetAlpha(float alpha) { color_.a = alpha; }
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool value) { raycastTarget_ = value; }
    RectTransform& rectTransform() const;

    // Whether a screen point hits this graphic (its rectangle holds the point).
    virtual bool HitTest(Vector2 screenPoint) const;
    // Appends this graphic's draw commands; `base` carries the corners, colour, clip and source already set.
    virtual void AddDrawCommands(UIDrawList& list, const UIDrawCommand& base) const = 0;

protected:
    void Awake() override;

private:
    RectTransform* rect_ = nullptr;  // found at Awake; a graphic's rectangle stays with it
    Color color_{1, 1, 1, 1};
    bool raycastTarget_ = true;
};

}  // namespace qb

// Selectable: the base of widgets a player operates (button, toggle, slider, text field).
//
// A selectable works while it is active and enabled and IsInteractable(): its own Interactable switch and
// every CanvasGroup above it allow it. A selectable that does not work still takes hits (its graphic blocks
// what lies under it), it just ignores them. TargetGraphic, when set, is the graphic that shows the state.
// While its own Interactable switch is off it looks off: its object and everything under it are drawn with their
// colours multiplied by DisabledColor and their images desaturated. Canvas groups that block interaction for a
// while (a screen's entry) leave the look alone.
#pragma once

#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerEvents.h"

namespace qb {

class Graphic;

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool value) { interactable_ = value; }
    // Its own switch and the canvas groups above it.
    bool IsInteractable() const;
    // Active and enabled and interactable.
    bool IsUsable() const { return IsActiveAndEnabled() && IsInteractable(); }
    bool IsPressed() const { return pressed_; }
    static constexpr Color DefaultDisabledColor{0.6f, 0.6f, 0.6f, 0.7f};
    const Color& DisabledColor() const { return disabledColor_; }
    void SetDisabledColor(const Color& color) { disabledColor_ = color; }
    // Whether it is drawn with the disabled look now.
    bool LooksDisabled() const { return Enabled() && !interactable_; }
    Ref<Graphic> TargetGraphic() const { return targetGraphic_; }
    void SetTargetGraphic(Ref<Graphic> graphic) { targetGraphic_ = graphic; }

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

protected:
    void OnDisable() override { pressed_ = false; }

private:
    bool interactable_ = true;
    bool pressed_ = false;
    Color disabledColor_ = DefaultDisabledColor;
    Ref<Graphic> targetGraphic_;
};

}  // namespace qb

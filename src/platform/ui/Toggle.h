// Toggle: an on/off switch, alone or in a ToggleGroup (one on at a time).
//
//   toggle.onValueChanged.AddListener([](bool on) { ... });
//   toggle.SetIsOn(true);                 a click does the same with the opposite value
//   toggle.SetIsOnWithoutNotify(true);    no listener runs
// Listeners run only when the value really changes, and only those registered when the change is made (one
// added by a listener hears the next change). In a group that does not allow all off, the last toggle on
// stays on. Graphic, when set, is enabled exactly while the toggle is on (the check mark).
#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace qb {

class ToggleGroup;

class Toggle final : public Selectable, public IPointerClickHandler {
    QB_COMPONENT(Toggle)
public:
    Event<bool> onValueChanged{kUIEventRules};

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    ToggleGroup* Group() const;
    // Joins a group (null: leaves it). Joining while on turns the group's other toggles off.
    void SetGroup(ToggleGroup* group);
    Ref<Graphic> CheckGraphic() const { return graphic_; }
    void SetCheckGraphic(Ref<Graphic> graphic);

    void OnPointerClick(const PointerEventData& data) override;

protected:
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowState();

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
    Ref<Graphic> graphic_;
};

}  // namespace qb

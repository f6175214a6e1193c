// Toggle: the value rule, groups and the check mark.
#include "platform/ui/Toggle.h"

#include "platform/ui/Graphic.h"
#include "platform/ui/ToggleGroup.h"

namespace qb {

// Keeps an on/off value and, through an optional group, makes members exclusive. Clicks and
// setters go through Toggle::Set, which may refuse to switch off the last member on and has the
// group turn the others off. The group's own loops write isOn_ directly, past Set, so that refusal
// cannot stop them. Membership lives on both sides, in group_ and toggles_, and SetGroup keeps the
// two in step.
ToggleGroup* Toggle::Group() const { return group_.Get(); }

void Toggle::SetGroup(ToggleGroup* group) {
    // Setting the same group again also leaves and rejoins, which moves the toggle to the end of
    // the joining order.
    if (ToggleGroup* old = group_.Get()) old->Leave(*this);
    group_ = group;
    if (group) {
        group->Join(*this);
        if (isOn_) group->TurnOthersOff(*this, true);
    }
}

void Toggle::SetCheckGraphic(Ref<Graphic> graphic) {
    graphic_ = graphic;
    ShowState();
}

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) return;
    ToggleGroup* group = group_.Get();
    // The last toggle on in a group that forbids all-off stays on: no change, so nobody is told.
    if (!on && group && !group->AllowSwitchOff()) {
        bool othersOn = false;
        for (Toggle* t : group->ActiveToggles())
            if (t != this) othersOn = true;
        if (!othersOn) return;
    }
    // The value is stored before the others are turned off, so their listeners already find this
    // toggle on. With A on and B clicked, A's listeners hear false first, then B's hear true.
    isOn_ = on;
    if (on && group) group->TurnOthersOff(*this, notify);
    ShowState();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowState() {
    if (Graphic* g = graphic_.Get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (!IsUsable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnDestroy() {
    if (ToggleGroup* group = group_.Get()) group->Leave(*this);
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    for (const auto& ref : toggles_)
        if (Toggle* t = ref.Get(); t && !t->IsDestroyRequested()) out.push_back(t);
    return out;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : Toggles())
        if (t->IsOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    // Toggles() returns a separate vector, so a listener that joins or leaves the group does not
    // disturb this loop.
    for (Toggle* t : Toggles()) {
        if (!t->isOn_) continue;
        t->isOn_ = false;
        t->ShowState();
        if (notify) t->onValueChanged.Invoke(false);
    }
}

void ToggleGroup::Join(Toggle& toggle) {
    for (const auto& ref : toggles_)
        if (ref.Get() == &toggle) return;
    toggles_.push_back(&toggle);
}

void ToggleGroup::Leave(Toggle& toggle) {
    // Dead references are swept out here as well.
    std::erase_if(toggles_, [&](const Ref<Toggle>& ref) { return !ref.IsValid() || ref.Get() == &toggle; });
}

void ToggleGroup::TurnOthersOff(Toggle& on, bool notify) {
    for (Toggle* t : Toggles()) {
        if (t == &on || !t->isOn_) continue;
        t->isOn_ = false;
        t->ShowState();
        if (notify) t->onValueChanged.Invoke(false);
    }
}

}  // namespace qb

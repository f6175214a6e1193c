// ToggleGroup: keeps at most one of its toggles on (exactly one unless AllowSwitchOff).
//
// Turning a member on turns the one that was on off first (its listeners hear false, then the new one's hear
// true). Members join with Toggle::SetGroup.
#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace qb {

class Toggle;

class ToggleGroup final : public Component {
    QB_COMPONENT(ToggleGroup)
public:
    bool AllowSwitchOff() const { return allowSwitchOff_; }
    void SetAllowSwitchOff(bool allow) { allowSwitchOff_ = allow; }
    bool AnyTogglesOn() const;
    // The members that are on (at most one in normal use).
    std::vector<Toggle*> ActiveToggles() const;
    // Every member, in joining order.
    std::vector<Toggle*> Toggles() const;
    // Turns every member off, also when switching off is not allowed.
    void SetAllTogglesOff(bool notify = true);

private:
    friend class Toggle;
    void Join(Toggle& toggle);
    void Leave(Toggle& toggle);
    void TurnOthersOff(Toggle& on, bool notify);

    bool allowSwitchOff_ = false;
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace qb

// Button: runs its click listeners when pressed and released over it, while usable (Selectable).
//
//   button.onClick.AddListener([] { ... });
// A press that turns into a drag of something else (a scroll view around the button) is no click.
#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace qb {

class Button final : public Selectable, public IPointerClickHandler {
    QB_COMPONENT(Button)
public:
    Event<> onClick{kUIEventRules};

    void OnPointerClick(const PointerEventData& data) override;
};

}  // namespace qb

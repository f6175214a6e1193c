// Button: the click.
#include "platform/ui/Button.h"

namespace qb {

void Button::OnPointerClick(const PointerEventData&) {
    if (!IsUsable()) return;
    onClick.Invoke();
}

}  // namespace qb

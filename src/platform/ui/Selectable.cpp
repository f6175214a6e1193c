// Selectable: interactivity through canvas groups, and the pressed state.
#include "platform/ui/Selectable.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace qb {

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::For(gameObject()).interactable; }

void Selectable::OnPointerDown(const PointerEventData&) {
    if (IsUsable()) pressed_ = true;
}

void Selectable::OnPointerUp(const PointerEventData&) { pressed_ = false; }

}  // namespace qb

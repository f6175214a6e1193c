// UIString: the theme's identifier of a screen, or its own name without the application manager.
#include "ui/UIString.h"

#include "flow/GameManager.h"

namespace quorble {

std::string UIString(eUIID id) {
    if (GameManager::instantiated()) return GameManager::I()->GetUIString(id);
    return ToString(id);
}

}  // namespace quorble

// GameManager: the theme and the screen identifiers.
#include "flow/GameManager.h"

#include "platform/log/Log.h"

namespace quorble {

void GameManager::Awake() {
    if (!uiTheme) uiTheme = std::make_shared<const UITheme>(UITheme::Load());
}

std::string GameManager::GetUIString(eUIID id) const {
    if (!uiTheme) {
        qb::Log::Error("GameManager has no UI theme; '{0}' opens by its own name", ToString(id));
        return ToString(id);
    }
    return uiTheme->GetUIPrefab(id);
}

}  // namespace quorble

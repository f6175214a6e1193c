// The game's shown screens, by UI id.
#include "flow/ShownScreen.h"

#include "flow/GameManager.h"
#include "ui/CanvasManager.h"

namespace quorble {

BaseUIComp* ShownScreen(eUIID id) {
    GameManager* game = GameManager::I();
    return game ? CanvasManager::IsSpecificUIShown(game->GetUIString(id)) : nullptr;
}

}  // namespace quorble

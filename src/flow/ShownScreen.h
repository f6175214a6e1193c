// ShownScreen: the game's screen of a UI id while it is shown, for the play session and its advert watcher
// (internal to the flow folder).
//
//   auto* result = dynamic_cast<ResultDialog*>(ShownScreen(eUIID::ResultDialog));   null when not shown
#pragma once

#include "ui/eUIID.h"

namespace quorble {

class BaseUIComp;

// Null when no game manager stands or the screen is not shown.
BaseUIComp* ShownScreen(eUIID id);

}  // namespace quorble

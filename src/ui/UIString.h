// UIString: the identifier a screen opens by (CanvasManager::Push), for code that may run without the
// application manager.
//
//   CanvasManager::Push(UIString(eUIID::NotifyDialog), std::move(parameters));
//
// With a GameManager its theme identifier (GameManager::GetUIString); without one (single-screen tests) the
// screen's own name (ToString). Main thread only.
#pragma once

#include <string>

#include "ui/eUIID.h"

namespace quorble {

std::string UIString(eUIID id);

}  // namespace quorble

// KorvexFyberTest: the services SDK's developer button for the Fyber offer wall.
//
//   KorvexFyberTest button;
//   button.Start();            on the screen's first frame: a login, not awaited, so the wall has its key
//   button.Show();             logs "Show result: True" or "Show result: False"
//
// The work runs on after the call returns; a failure stops it only (logged). Main thread only.
#pragma once

#include "platform/tasks/Task.h"

namespace korvex {

class KorvexFyberTest {
public:
    // The first frame's work: starts the facade's login and lets it run on.
    void Start();
    // Awaits the facade's Fyber wall and logs whether it was shown.
    qb::Task<void> Show();
};

}  // namespace korvex

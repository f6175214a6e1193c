// KorvexTapjoyTest: the services SDK's developer buttons for the Tapjoy offer wall.
//
//   KorvexTapjoyTest buttons;
//   buttons.Login();           logs "Login success" or "Login failed"
//   buttons.ShowOfferWall();   logs "ShowOfferWall success" or "ShowOfferWall failed"
//
// The work runs on after the call returns; a failure stops that operation only (logged). Main thread only.
#pragma once

#include "platform/tasks/Task.h"

namespace korvex {

class KorvexTapjoyTest {
public:
    // Awaits the facade's login.
    qb::Task<void> Login();
    // Awaits the facade's Tapjoy wall.
    qb::Task<void> ShowOfferWall();
};

}  // namespace korvex

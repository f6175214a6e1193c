// AnalyticsTest: the services SDK's developer button for the analytics: a login, then the login event once more.
//
//   AnalyticsTest button;
//   button.SendEvent();        the login sends "Login" itself; this sends it again by the login's result
//
// The work runs on after the call returns; a failure stops it only (logged). Main thread only.
#pragma once

#include "platform/tasks/Task.h"

namespace korvex {

class AnalyticsTest {
public:
    // The facade's login, then the event "Login" with "Login Success" or "Login Fail" = 1 by its result.
    qb::Task<void> SendEvent();
};

}  // namespace korvex

// Test: the services SDK's developer button for the local notifications.
//
//   Test button;
//   button.test();             a notification "Title" / "Message" five seconds from now on "default_category"
//
// Main thread only.
#pragma once

namespace korvex {

class Test {
public:
    // Schedules the notification on the facade's scheduler.
    void test();
};

}  // namespace korvex

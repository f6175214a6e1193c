// The services SDK's notification button.
#include "services/Test.h"

#include "services/KorvexSupport.h"
#include "services/LocalNotificationManager.h"

namespace korvex {

void Test::test() {
    KorvexSupport::localNotificationManager().SendNotification("Title", "Message", 5, "default_category", "", "");
}

}  // namespace korvex

// The services SDK's Tapjoy offer-wall buttons.
#include "services/KorvexTapjoyTest.h"

#include "platform/log/Log.h"
#include "services/KorvexSupport.h"

namespace korvex {

// Only isSuccess is read, so the failure line carries no cause.
qb::Task<void> KorvexTapjoyTest::Login() {
    const KorvexResultRequest result = co_await KorvexSupport::LoginAsync();
    if (result.isSuccess)
        qb::Log::Info("Login success");
    else
        qb::Log::Error("Login failed");
}

// The success line comes after the wall is dismissed, not when it appears, because the awaited
// value is settled only then.
qb::Task<void> KorvexTapjoyTest::ShowOfferWall() {
    const bool shown = co_await KorvexSupport::ShowTapJoyAsync();
    if (shown)
        qb::Log::Info("ShowOfferWall success");
    else
        qb::Log::Error("ShowOfferWall failed");
}

}  // namespace korvex

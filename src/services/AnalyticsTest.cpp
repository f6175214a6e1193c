// The services SDK's analytics button.
#include "services/AnalyticsTest.h"

#include <cstdint>

#include "services/KorvexAnalytics.h"
#include "services/KorvexSupport.h"

namespace korvex {

qb::Task<void> AnalyticsTest::SendEvent() {
    const KorvexResultRequest result = co_await KorvexSupport::LoginAsync();
    KorvexSupport::Analytics().LogEvent("Login", result.isSuccess ? "Login Success" : "Login Fail", std::int32_t{1});
}

}  // namespace korvex

// KorvexAnalytics: the SDK's analytics sender, a thin wrapper over the analytics client that never lets a
// failure of the outside service escape (it is logged at error level and the caller goes on).
//
// Events the SDK sends: "Start Game" (no parameter), "Login" ("Login Success" or "Login Fail" = 1, 32-bit),
// "Network" ("Success" or "Error" = text). One sender exists: KorvexSupport::Analytics(). Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vendors/Analytics.h"

namespace korvex {

class KorvexAnalytics {
public:
    void LogEvent(std::string_view name, std::string_view parameterName, std::string_view parameterValue);
    void LogEvent(std::string_view name, std::string_view parameterName, double parameterValue);
    void LogEvent(std::string_view name, std::string_view parameterName, std::int64_t parameterValue);
    void LogEvent(std::string_view name, std::string_view parameterName, std::int32_t parameterValue);
    void LogEvent(std::string_view name);
    void LogEvent(std::string_view name, std::vector<qb::AnalyticsParameter> parameters);
};

}  // namespace korvex

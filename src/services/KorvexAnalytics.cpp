// Sending analytics events with every failure of the outside client caught and logged.
#include "services/KorvexAnalytics.h"

#include <exception>
#include <utility>

#include "platform/log/Log.h"
#include "platform/scene/Engine.h"

namespace korvex {

namespace {

// Funnels the LogEvent overloads through one guard that skips the send when no engine is current
// and turns an exception from the analytics client into an error line, so the caller goes on
// either way. Each overload only wraps its arguments in a lambda. The lambda runs before the guard
// returns, which is why it may capture those arguments by reference; a guard that kept it for
// later would read dead ones.
template <typename Send>
void Guarded(std::string_view name, Send&& send) {
    if (!qb::Engine::CurrentOrNull()) {
        qb::Log::Error("KorvexAnalytics: no engine; event \"{0}\" not sent", name);
        return;
    }
    try {
        send();
    } catch (const std::exception& e) {
        qb::Log::Error("{0}", e.what());
    } catch (...) {
        // A thrown value that is not a std::exception carries no text to log, so the line names
        // the event instead.
        qb::Log::Error("KorvexAnalytics: event \"{0}\" failed", name);
    }
}

}  // namespace

void KorvexAnalytics::LogEvent(std::string_view name, std::string_view parameterName, std::string_view parameterValue) {
    Guarded(name, [&] { qb::Analytics::LogEvent(name, parameterName, parameterValue); });
}

void KorvexAnalytics::LogEvent(std::string_view name, std::string_view parameterName, double parameterValue) {
    Guarded(name, [&] { qb::Analytics::LogEvent(name, parameterName, parameterValue); });
}

void KorvexAnalytics::LogEvent(std::string_view name, std::string_view parameterName, std::int64_t parameterValue) {
    Guarded(name, [&] { qb::Analytics::LogEvent(name, parameterName, parameterValue); });
}

void KorvexAnalytics::LogEvent(std::string_view name, std::string_view parameterName, std::int32_t parameterValue) {
    Guarded(name, [&] { qb::Analytics::LogEvent(name, parameterName, parameterValue); });
}

void KorvexAnalytics::LogEvent(std::string_view name) {
    Guarded(name, [&] { qb::Analytics::LogEvent(name); });
}

void KorvexAnalytics::LogEvent(std::string_view name, std::vector<qb::AnalyticsParameter> parameters) {
    Guarded(name, [&] { qb::Analytics::LogEvent(name, std::move(parameters)); });
}

}  // namespace korvex

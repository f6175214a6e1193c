// The analytics service's stand-in (in place of the Firebase client): its dependency check and its events.
//
//   AnalyticsDependencyStatus s = co_await Analytics::CheckAndFixDependencies();
//   Analytics::LogEvent("Start Game");
//   Analytics::LogEvent("Login", "Login Success", 1);                  // 32-bit integer parameter
//   Analytics::LogEvent("Network", "Success", std::string("Url: ..."));  // text parameter
//   Analytics::LogEvent("Shop", {{"item", "skin"}, {"price", 40}});   // parameter list
//
// Every event is recorded with its parameters and their types, in the order sent (Events()); tests assert on
// them. When the app turns the file on, each event is also appended as one JSON line to "analytics.jsonl"
// in the data folder: {"event":"Login","parameters":[{"name":"Login Success","type":"int","value":1}]}.
//
// The check completes in the task pass of the next frame, never inside the call, with the scripted status
// (Available unless scripted). A scripted failure makes every LogEvent throw std::runtime_error, as a failing
// outside client would; callers catch it. A failed file append is logged once and recording goes on.
// The state belongs to the current Engine and ends with it (a fresh engine: no events, default script, file
// off). Main thread only; needs an engine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/tasks/Task.h"

namespace qb {

enum class AnalyticsDependencyStatus {
    Available = 0,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdateRequired,
    UnavailableOther,
};

// The status's name as written above ("Available", "UnavailableMissing", ...).
const char* ToString(AnalyticsDependencyStatus status);

// A parameter value keeps the type it was sent with.
using AnalyticsValue = std::variant<std::int32_t, std::int64_t, double, std::string>;

struct AnalyticsParameter {
    AnalyticsParameter(std::string name, std::int32_t value) : name(std::move(name)), value(value) {}
    AnalyticsParameter(std::string name, std::int64_t value) : name(std::move(name)), value(value) {}
    AnalyticsParameter(std::string name, double value) : name(std::move(name)), value(value) {}
    AnalyticsParameter(std::string name, std::string value) : name(std::move(name)), value(std::move(value)) {}
    AnalyticsParameter(std::string name, const char* value) : name(std::move(name)), value(std::string(value)) {}

    std::string name;
    AnalyticsValue value;
};

struct AnalyticsEvent {
    std::string name;
    std::vector<AnalyticsParameter> parameters;  // empty for an event without parameters
};

struct AnalyticsScript {
    AnalyticsDependencyStatus dependencyStatus = AnalyticsDependencyStatus::Available;
    bool failEvents = false;  // every LogEvent throws (and records nothing)
};

class Analytics {
public:
    // The dependency check; yields the scripted status one frame later.
    static Task<AnalyticsDependencyStatus> CheckAndFixDependencies();

    // The event shapes of the outside client.
    static void LogEvent(std::string_view name);
    static void LogEvent(std::string_view name, std::string_view parameterName, std::string_view value);
    static void LogEvent(std::string_view name, std::string_view parameterName, const char* value);
    static void LogEvent(std::string_view name, std::string_view parameterName, double value);
    static void LogEvent(std::string_view name, std::string_view parameterName, std::int64_t value);
    static void LogEvent(std::string_view name, std::string_view parameterName, std::int32_t value);
    static void LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters);

    // Every event recorded since the engine started (or since ClearEvents), oldest first.
    static const std::vector<AnalyticsEvent>& Events();
    static void ClearEvents();

    static void SetScript(const AnalyticsScript& script);
    static const AnalyticsScript& Script();

    // Appends each later event to DataFolder::Path() / "analytics.jsonl" (off by default).
    static void SetFileLogging(bool enabled);
    static std::filesystem::path FilePath();
};

}  // namespace qb

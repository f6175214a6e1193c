// The analytics stand-in: records events per engine and optionally appends them to a JSON-lines file.
#include "platform/vendors/Analytics.h"

#include <fstream>
#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/tasks/Tasks.h"

namespace qb {
namespace {

// One engine's events, script and log queue. The end-of-frame stage calls Flush, and the
// destructor calls it once more, so lines queued after the last frame's flush still go out when
// the engine ends.
struct AnalyticsState {
    std::vector<AnalyticsEvent> events;
    AnalyticsScript script;
    bool fileLogging = false;
    bool fileFailed = false;                // the failure is logged once
    std::vector<std::string> pendingLines;  // written at the end of the frame

    ~AnalyticsState() { Flush(); }

    void Flush() {
        // With nothing queued the file is not even opened, so it is not created while logging is
        // off.
        if (pendingLines.empty()) return;
        std::vector<std::string> lines;
        // The queue is emptied before writing, so no line is queued twice; lines of a failed write
        // are not tried again.
        lines.swap(pendingLines);
        std::filesystem::path path = Analytics::FilePath();
        // Appending keeps the lines of earlier runs. Binary mode keeps each line end a single "\n"
        // on Windows as well.
        std::ofstream out(path, std::ios::app | std::ios::binary);
        for (const std::string& line : lines) out << line << '\n';
        // Stream output is buffered, so some write errors show only on flushing; the check must
        // come after it.
        out.flush();
        if (!out && !fileFailed) {
            fileFailed = true;
            Log::Error("Analytics: cannot append to {0}", path.string());
        }
    }
};

// Owned by the engine's end-of-frame stage, so it ends with the engine.
std::weak_ptr<AnalyticsState> gState;

// Made on first use and attached to the running engine. Once that engine is gone the weak pointer
// no longer locks, so the next engine starts with no events, a default script and file logging
// off.
AnalyticsState& State() {
    if (auto s = gState.lock()) return *s;
    Engine* engine = Engine::CurrentOrNull();
    QB_ASSERT(engine != nullptr, "Analytics needs a running engine");
    auto state = std::make_shared<AnalyticsState>();
    // The captured shared pointer is the lasting owner. It keeps the returned reference valid for
    // as long as the engine holds the stage; capturing a weak one would end the state when this
    // function returns.
    engine->AddStage(Engine::Stage::EndOfFrame, "Analytics", [state] { state->Flush(); });
    gState = state;
    return *state;
}

// The case numbers follow the order of the alternatives in AnalyticsValue, so reordering that
// variant would mislabel values without a compile error.
const char* TypeName(const AnalyticsValue& value) {
    switch (value.index()) {
        case 0: return "int";
        case 1: return "long";
        case 2: return "double";
        default: return "string";
    }
}

// The ordered JSON type keeps keys as inserted, for example
// {"event":"win","parameters":[{"name":"score","type":"double","value":2.5}]}. The type is written
// out because a JSON number alone does not tell an int from a long.
std::string ToJsonLine(const AnalyticsEvent& event) {
    nlohmann::ordered_json line;
    line["event"] = event.name;
    // Set explicitly so that an event without parameters gives [] and not null.
    line["parameters"] = nlohmann::ordered_json::array();
    for (const AnalyticsParameter& p : event.parameters) {
        nlohmann::ordered_json entry;
        entry["name"] = p.name;
        entry["type"] = TypeName(p.value);
        std::visit([&entry](const auto& v) { entry["value"] = v; }, p.value);
        line["parameters"].push_back(std::move(entry));
    }
    // An indent of -1 keeps the event on one line, as the file format needs. The replace handler
    // puts a replacement character in place of invalid UTF-8, where the default would throw.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// All LogEvent overloads end here. A scripted failure throws before anything is stored, so the
// failed event appears neither in Events() nor in the file.
void Record(std::string_view name, std::vector<AnalyticsParameter> parameters) {
    AnalyticsState& state = State();
    if (state.script.failEvents) throw std::runtime_error("Analytics event failed (scripted failure)");
    state.events.push_back(AnalyticsEvent{std::string(name), std::move(parameters)});
    // Built from the stored event because `parameters` has been moved from. The text is fixed now,
    // so clearing the events later does not take it out of the queue.
    if (state.fileLogging) state.pendingLines.push_back(ToJsonLine(state.events.back()));
}

}  // namespace

// With no default case, compilers can warn when a new status has no name here. The return after
// the switch covers values outside the enum.
const char* ToString(AnalyticsDependencyStatus status) {
    switch (status) {
        case AnalyticsDependencyStatus::Available: return "Available";
        case AnalyticsDependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case AnalyticsDependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case AnalyticsDependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case AnalyticsDependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case AnalyticsDependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case AnalyticsDependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
        case AnalyticsDependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

Task<AnalyticsDependencyStatus> Analytics::CheckAndFixDependencies() {
    State();  // attach now, so the script read below is this engine's
    co_await Tasks::NextFrame();
    // State() is called again after the wait, so a script set in the meantime decides the answer.
    co_return State().script.dependencyStatus;
}

void Analytics::LogEvent(std::string_view name) { Record(name, {}); }

void Analytics::LogEvent(std::string_view name, std::string_view parameterName, std::string_view value) {
    Record(name, {AnalyticsParameter(std::string(parameterName), std::string(value))});
}

// String literals land here. Building a string_view from a null pointer is undefined, so null is
// recorded as an empty string.
void Analytics::LogEvent(std::string_view name, std::string_view parameterName, const char* value) {
    LogEvent(name, parameterName, std::string_view(value ? value : ""));
}

void Analytics::LogEvent(std::string_view name, std::string_view parameterName, double value) {
    Record(name, {AnalyticsParameter(std::string(parameterName), value)});
}

void Analytics::LogEvent(std::string_view name, std::string_view parameterName, std::int64_t value) {
    Record(name, {AnalyticsParameter(std::string(parameterName), value)});
}

// Kept apart from the 64-bit overload so that a plain int matches exactly and keeps its own type
// in the record.
void Analytics::LogEvent(std::string_view name, std::string_view parameterName, std::int32_t value) {
    Record(name, {AnalyticsParameter(std::string(parameterName), value)});
}

void Analytics::LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters) {
    Record(name, std::move(parameters));
}

// Refers to the live list: later events appear in it, and it must not be used after the engine
// ends. Logging can move the elements, so do not hold on to one across a LogEvent.
const std::vector<AnalyticsEvent>& Analytics::Events() { return State().events; }

// Empties the record only; lines already queued for the file are still written.
void Analytics::ClearEvents() { State().events.clear(); }

void Analytics::SetScript(const AnalyticsScript& script) { State().script = script; }

const AnalyticsScript& Analytics::Script() { return State().script; }

void Analytics::SetFileLogging(bool enabled) {
    AnalyticsState& state = State();
    // Turning logging off writes the queued lines at once instead of at the end of the frame.
    // Turning it on affects later events only; those already recorded are not added to the file.
    if (!enabled) state.Flush();
    state.fileLogging = enabled;
}

std::filesystem::path Analytics::FilePath() { return DataFolder::Path() / "analytics.jsonl"; }

}  // namespace qb

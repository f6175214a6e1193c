// The engine log and its standard sinks.
#include "platform/log/Log.h"

#include <algorithm>
#include <cstdio>

#include <unistd.h>

#include "platform/base/RichText.h"

namespace qb {
namespace {

// Filters log lines by level and hands them to the installed sinks. One shared state holds the
// sink pointers, the minimum level and a fallback sink; adding, removing and writing go through
// it. A line below the minimum is dropped first, then goes to each sink, or to the fallback when
// none is installed.
struct LogState {
    std::vector<LogSink*> sinks;
    LogLevel minimum = LogLevel::Info;
    StderrLogSink fallback;
};

// Built on first call, so a line logged while other globals are still being constructed finds a
// ready state.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

// `stream_` is declared before `colours_`, so it is already set, with null replaced by stderr,
// when isatty asks about it.
StderrLogSink::StderrLogSink(std::FILE* stream)
    : stream_(stream ? stream : stderr), colours_(::isatty(::fileno(stream_)) == 1) {}

void StderrLogSink::Write(LogLevel level, std::string_view line) {
    const std::string shown = colours_ ? RichText::ToAnsi(line) : RichText::Strip(line);
    std::fprintf(stream_, "[%s] %.*s\n", ToString(level), static_cast<int>(shown.size()), shown.data());
}

void CaptureLogSink::Write(LogLevel level, std::string_view line) { lines_.push_back({level, std::string(line)}); }

bool CaptureLogSink::Contains(LogLevel level, std::string_view fragment) const { return Count(level, fragment) > 0; }

int CaptureLogSink::Count(LogLevel level, std::string_view fragment) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) {
        return l.level == level && l.text.find(fragment) != std::string::npos;
    }));
}

void Log::Write(LogLevel level, std::string_view line) {
    LogState& s = State();
    if (level < s.minimum) return;
    if (s.sinks.empty()) {
        s.fallback.Write(level, line);
        return;
    }
    // A sink may remove itself while writing; walk a copy.
    auto sinks = s.sinks;
    for (LogSink* sink : sinks) sink->Write(level, line);
}

void Log::AddSink(LogSink* sink) {
    // Null and an already installed sink are ignored, so adding a sink twice does not double its
    // lines.
    if (sink && std::find(State().sinks.begin(), State().sinks.end(), sink) == State().sinks.end())
        State().sinks.push_back(sink);
}

void Log::RemoveSink(LogSink* sink) { std::erase(State().sinks, sink); }

void Log::SetMinimumLevel(LogLevel level) { State().minimum = level; }

}  // namespace qb

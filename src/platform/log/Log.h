// The engine log: information, warning and error lines, sent to every installed sink.
//
//   Log::Info("Loaded {0} rows", n);     formats with qb::Format, then sends the line to the sinks
//   Log::Warning(...), Log::Error(...)
//   Log::AddSink(sink) / RemoveSink     sinks are not owned; remove a sink before it dies
//
// With no sink installed, lines go to standard error. The log keeps rich-text tags such as "<color=blue>" in its
// lines as text; the sinks that show lines decide what to make of them. Main thread only.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Format.h"

namespace qb {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

const char* ToString(LogLevel level);

// Receives every log line.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view line) = 0;
};

// Writes lines to standard error (or the stream given), prefixed by their level: "[warning] text". Rich-text
// colour tags become terminal colours when the stream is a terminal, and are dropped otherwise (a file or a
// pipe gets the plain text). Whether it is a terminal is asked once, when the sink is made.
class StderrLogSink final : public LogSink {
public:
    explicit StderrLogSink(std::FILE* stream = stderr);
    void Write(LogLevel level, std::string_view line) override;
    bool Colours() const { return colours_; }

private:
    std::FILE* stream_;
    bool colours_;
};

// Keeps every line in memory, for tests to assert on.
class CaptureLogSink final : public LogSink {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    void Write(LogLevel level, std::string_view line) override;
    const std::vector<Line>& Lines() const { return lines_; }
    // Whether any line at `level` contains `fragment`.
    bool Contains(LogLevel level, std::string_view fragment) const;
    // How many lines at `level` contain `fragment` (an empty fragment counts every line at that level).
    int Count(LogLevel level, std::string_view fragment = {}) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
};

class Log {
public:
    template <typename... Args>
    static void Info(std::string_view pattern, const Args&... args) {
        Write(LogLevel::Info, Format(pattern, args...));
    }
    template <typename... Args>
    static void Warning(std::string_view pattern, const Args&... args) {
        Write(LogLevel::Warning, Format(pattern, args...));
    }
    template <typename... Args>
    static void Error(std::string_view pattern, const Args&... args) {
        Write(LogLevel::Error, Format(pattern, args...));
    }

    // Sends an already formatted line.
    static void Write(LogLevel level, std::string_view line);
    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);
    // Lines below this level are dropped before reaching any sink (default Info).
    static void SetMinimumLevel(LogLevel level);
};

}  // namespace qb

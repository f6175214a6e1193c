// LogConsole: the in-game log console of the services SDK's debug mode: a log sink keeping the last lines,
// shown in a Dear ImGui window over the game.
//
//   LogConsole console(LogConsoleDef{.capacity = 500});
//   Log::AddSink(&console);              keep a StderrLogSink beside it: with any sink installed the log
//                                        stops writing to standard error by itself
//   uiBackend.SetConsole(&console);      drawn in every frame the backend builds, while visible
//   console.Toggle();                    the window's toggle key does this (ImGuiWindowBinding)
//   Log::RemoveSink(&console);           before the console goes
//
// Lines are kept as written (rich-text tags stay in the text), oldest first, a written line with line breaks as
// one line per part; once `capacity` lines are held each new one drops the oldest. A line longer than
// `maxLineBytes` is cut at a character boundary and ends in "…", so a flood of huge lines stays bounded.
// Hidden after construction; who creates it decides (debug mode on). Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/Log.h"

namespace qb {

struct LogConsoleDef {
    int capacity = 500;               // lines kept (at least 1)
    std::size_t maxLineBytes = 2000;  // longer lines are cut (at least 16)
    const char* title = "Log console";
};

class LogConsole final : public LogSink {
public:
    struct Line {
        LogLevel level = LogLevel::Info;
        std::string text;
    };

    explicit LogConsole(const LogConsoleDef& def = {});

    void Write(LogLevel level, std::string_view line) override;

    // The lines held, oldest first.
    int LineCount() const { return static_cast<int>(count_); }
    const Line& LineAt(int index) const;  // 0 is the oldest; asserts the index
    std::vector<Line> Lines() const;
    // Lines written since construction (or Clear), dropped ones included.
    std::size_t TotalWritten() const { return written_; }
    int Capacity() const { return static_cast<int>(ring_.size()); }
    void Clear();

    bool IsVisible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    void Toggle() { visible_ = !visible_; }

    // The console window with Dear ImGui widgets; call between NewFrame and Render. Nothing while hidden.
    // Each line is drawn in its level's colour, the pieces inside its colour tags in theirs (tags not shown).
    // The window's close button hides it.
    void Draw();

private:
    LogConsoleDef def_;
    std::vector<Line> ring_;
    std::size_t head_ = 0;  // where the oldest line is
    std::size_t count_ = 0;
    std::size_t written_ = 0;
    std::size_t drawnWritten_ = 0;  // TotalWritten when the window last scrolled to the end
    bool visible_ = false;
    bool autoScroll_ = true;
};

}  // namespace qb

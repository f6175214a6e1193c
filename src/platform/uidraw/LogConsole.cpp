// LogConsole: the ring buffer of log lines and its Dear ImGui window.
#include "platform/uidraw/LogConsole.h"

#include <algorithm>

#include <imgui.h>

#include "platform/base/Assert.h"
#include "platform/base/RichText.h"

namespace qb {

namespace {

// Splits incoming text at line breaks, stores the parts in a fixed set of slots reused in a
// circle, and draws them as a scrolling list. Write fills the slot after the newest line, or the
// oldest line's slot once the ring is full, and readers count from head_, so index 0 stays the
// oldest. Draw compares written_ with drawnWritten_ to learn whether anything arrived since it
// last drew the list.
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // …

std::string Cut(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // Leaves room for the three bytes of the ellipsis, so the result never exceeds maxBytes. The
    // constructor's minimum of 16 keeps this subtraction from wrapping below zero.
    std::size_t end = maxBytes - kEllipsis.size();
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // not inside a character
    return std::string(text.substr(0, end)) + std::string(kEllipsis);
}

ImVec4 LevelColor(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return {1.0f, 0.85f, 0.3f, 1};
        case LogLevel::Error: return {1.0f, 0.4f, 0.4f, 1};
        case LogLevel::Info: break;
    }
    return ImGui::GetStyleColorVec4(ImGuiCol_Text);
}

}  // namespace

LogConsole::LogConsole(const LogConsoleDef& def) : def_(def) {
    // At least one slot must exist, since every ring index is taken modulo ring_.size().
    def_.capacity = std::max(def_.capacity, 1);
    def_.maxLineBytes = std::max<std::size_t>(def_.maxLineBytes, 16);
    // Only the pointer is kept, so a caller's title has to outlive the console.
    if (!def_.title || !*def_.title) def_.title = "Log console";
    ring_.resize(static_cast<std::size_t>(def_.capacity));
}

// "a\nb" becomes two lines, "a\n" becomes "a" and an empty line, and empty input still stores one
// empty line. written_ goes up once per call, however many parts there are.
void LogConsole::Write(LogLevel level, std::string_view line) {
    ++written_;
    std::size_t start = 0;
    while (true) {
        std::size_t end = line.find('\n', start);
        std::string_view part =
            line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!part.empty() && part.back() == '\r') part.remove_suffix(1);
        std::size_t slot = (head_ + count_) % ring_.size();
        if (count_ == ring_.size()) {
            // With 3 slots full and head_ at 0, the new line replaces slot 0 and head_ moves to 1,
            // now the oldest.
            slot = head_;
            head_ = (head_ + 1) % ring_.size();
        } else {
            ++count_;
        }
        ring_[slot] = Line{level, Cut(part, def_.maxLineBytes)};
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

const LogConsole::Line& LogConsole::LineAt(int index) const {
    QB_ASSERT(index >= 0 && static_cast<std::size_t>(index) < count_, "LogConsole::LineAt out of range");
    return ring_[(head_ + static_cast<std::size_t>(index)) % ring_.size()];
}

std::vector<LogConsole::Line> LogConsole::Lines() const {
    std::vector<Line> out;
    out.reserve(count_);
    for (std::size_t i = 0; i < count_; ++i) out.push_back(ring_[(head_ + i) % ring_.size()]);
    return out;
}

void LogConsole::Clear() {
    // Empties the slots but keeps their number, which is the capacity.
    for (Line& l : ring_) l = {};
    head_ = count_ = 0;
    written_ = drawnWritten_ = 0;
}

void LogConsole::Draw() {
    if (!visible_) return;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(screen.x * 0.03f, screen.y * 0.04f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(screen.x * 0.94f, screen.y * 0.45f), ImGuiCond_FirstUseEver);
    bool open = true;
    if (ImGui::Begin(def_.title, &open)) {
        if (ImGui::Button("Clear")) Clear();
        ImGui::SameLine();
        ImGui::Checkbox("Follow", &autoScroll_);
        ImGui::SameLine();
        ImGui::TextDisabled("%d lines", LineCount());
        ImGui::Separator();
        ImGui::BeginChild("lines", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar);
        // Only rows in view are parsed and drawn. The clipper assumes rows of equal height, so a
        // line without runs still draws an empty text below.
        ImGuiListClipper clipper;
        clipper.Begin(LineCount());
        while (clipper.Step()) {
            for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
                const Line& line = LineAt(i);
                const ImVec4 level = LevelColor(line.level);
                // The line's colour tags colour their pieces; the rest has the level's colour.
                const std::vector<TextRun> runs = RichText::Parse(line.text, Color(level.x, level.y, level.z, level.w));
                if (runs.empty()) ImGui::TextUnformatted("");
                for (std::size_t r = 0; r < runs.size(); ++r) {
                    const TextRun& run = runs[r];
                    if (r > 0) ImGui::SameLine(0, 0);
                    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(run.color.r, run.color.g, run.color.b, run.color.a));
                    ImGui::TextUnformatted(run.text.data(), run.text.data() + run.text.size());
                    ImGui::PopStyleColor();
                }
            }
        }
        // Scrolls only after new writes, which lets the user read further up in between even with
        // Follow on.
        if (autoScroll_ && written_ != drawnWritten_) ImGui::SetScrollHereY(1.0f);
        drawnWritten_ = written_;
        ImGui::EndChild();
    }
    // Dear ImGui needs End even when Begin returned false for a collapsed window.
    ImGui::End();
    if (!open) visible_ = false;
}

}  // namespace qb

// The log console: its ring of lines as a log sink, line limits, and its window's visibility.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/uidraw/LogConsole.h"

namespace qb {
namespace {

// Keeps only each line's text, in the order Lines() gives them, so one comparison checks both the
// content and the order of a ring.
std::vector<std::string> Texts(const LogConsole& console) {
    std::vector<std::string> out;
    for (const auto& line : console.Lines()) out.push_back(line.text);
    return out;
}

TEST(LogConsoleTest, TheRingKeepsTheLastLinesOldestFirst) {
    struct Case {
        int capacity;
        int written;
        std::vector<std::string> kept;
    };
    const std::vector<Case> cases{
        {3, 0, {}},    {3, 2, {"1", "2"}}, {3, 3, {"1", "2", "3"}}, {3, 5, {"3", "4", "5"}}, {3, 7, {"5", "6", "7"}},
        {1, 4, {"4"}}, {0, 2, {"2"}},  // a capacity below 1 keeps one line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("capacity " + std::to_string(c.capacity) + ", written " + std::to_string(c.written));
        LogConsole console(LogConsoleDef{.capacity = c.capacity});
        // The texts count up from 1, so a kept line shows which write it came from. With capacity
        // 3 and 5 writes, "1" and "2" are pushed out, LineCount() is 3 and TotalWritten() still
        // says 5.
        for (int i = 1; i <= c.written; ++i) console.Write(LogLevel::Info, std::to_string(i));
        EXPECT_EQ(Texts(console), c.kept);
        EXPECT_EQ(console.LineCount(), static_cast<int>(c.kept.size()));
        EXPECT_EQ(console.TotalWritten(), static_cast<size_t>(c.written));
        for (int i = 0; i < console.LineCount(); ++i) EXPECT_EQ(console.LineAt(i).text, c.kept[i]);
    }
}

TEST(LogConsoleTest, AsASinkItKeepsEachLinesLevelAndTextAsWritten) {
    CaptureLogSink rest;  // keeps the run quiet once the console is gone
    Log::AddSink(&rest);
    LogConsole console;
    Log::AddSink(&console);
    Log::Info("<color=yellow>Completed load {0} addressable in device</color>", "MainMenuUI");
    Log::Warning("Đăng nhập thất bại");
    Log::Error("code {0}", 401);
    // Both sinks are locals registered by address, so each is removed before the scope ends. The
    // console goes first, which leaves only the other sink to take the next line.
    Log::RemoveSink(&console);
    Log::Info("after removal");
    Log::RemoveSink(&rest);
    // The load message and the line after the removal; the warning and the error are counted under
    // their own levels.
    EXPECT_EQ(rest.Count(LogLevel::Info), 2);
    auto lines = console.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_EQ(lines[0].text, "<color=yellow>Completed load MainMenuUI addressable in device</color>")
        << "tags stay text";
    EXPECT_EQ(lines[1].level, LogLevel::Warning);
    EXPECT_EQ(lines[1].text, "Đăng nhập thất bại");
    EXPECT_EQ(lines[2].level, LogLevel::Error);
}

TEST(LogConsoleTest, LineBreaksSplitAndLongLinesAreCutOnACharacterBoundary) {
    LogConsole console(LogConsoleDef{.capacity = 10, .maxLineBytes = 20});
    // One call gives three lines. The "\r" goes with its break instead of staying at the end of
    // "first", and each piece takes the level of the whole call.
    console.Write(LogLevel::Error, "first\r\nsecond\nthird");
    // 17 ASCII bytes, then two-byte letters: the cut must not split one.
    console.Write(LogLevel::Info, std::string(16, 'a') + "ééééé");
    auto lines = console.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "first");
    EXPECT_EQ(lines[1].text, "second");
    EXPECT_EQ(lines[2].text, "third");
    EXPECT_EQ(lines[2].level, LogLevel::Error);
    // The mark at the end is a three-byte ellipsis and counts towards the limit: 16 + 3 = 19 bytes
    // fit in 20, while one more two-byte letter would make 21.
    EXPECT_EQ(lines[3].text, std::string(16, 'a') + "\xE2\x80\xA6");
    EXPECT_LE(lines[3].text.size(), 20u);
    // Counts calls to Write, not the four lines they became.
    EXPECT_EQ(console.TotalWritten(), 2u);
}

TEST(LogConsoleTest, ClearEmptiesTheRingAndVisibilityToggles) {
    LogConsole console(LogConsoleDef{.capacity = 2});
    // Three writes into two places, so the ring has already wrapped when it is cleared. The "y"
    // that follows must come out alone, whatever position the ring had reached.
    for (int i = 0; i < 3; ++i) console.Write(LogLevel::Info, "x");
    console.Clear();
    EXPECT_EQ(console.LineCount(), 0);
    console.Write(LogLevel::Info, "y");
    EXPECT_EQ(Texts(console), std::vector<std::string>{"y"});

    EXPECT_FALSE(console.IsVisible()) << "hidden until asked for";
    console.Toggle();
    EXPECT_TRUE(console.IsVisible());
    console.Toggle();
    EXPECT_FALSE(console.IsVisible());
    console.SetVisible(true);
    EXPECT_TRUE(console.IsVisible());
}

}  // namespace
}  // namespace qb

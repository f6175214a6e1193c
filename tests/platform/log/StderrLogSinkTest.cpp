// The console sink: colour tags as terminal colours on a terminal, dropped in a file or a pipe, while the log
// itself keeps its lines as written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "platform/base/RichText.h"
#include "platform/log/Log.h"

namespace qb {
namespace {

// The sequence 38;2;r;g;b sets a 24-bit foreground colour; yellow is 255, 255, 0.
const std::string kYellow = "\x1b[38;2;255;255;0m";
// Code 39 puts back the terminal's own foreground colour and leaves its other attributes alone,
// unlike a full reset.
const std::string kDefault = "\x1b[39m";

TEST(RichTextAnsiTest, TagsBecomeTerminalColoursAndTheRestKeepsTheTerminalsOwn) {
    struct Case {
        const char* text;
        std::string ansi;
    };
    // Hex colours become decimal channels: ff7900 gives 255, 121, 0, since 0x79 is 121. Closing a
    // nested tag returns to the enclosing colour, so after "in" red is set again, and the default
    // comes back only at the outermost close.
    const Case cases[] = {
        {"plain", "plain"},
        {"<color=yellow>Completed load X</color>", kYellow + "Completed load X" + kDefault},
        {"a <color=#ff7900>12%</color> b", "a \x1b[38;2;255;121;0m12%" + kDefault + " b"},
        {"<color=red>out <color=blue>in</color> out</color>",
         "\x1b[38;2;255;0;0mout \x1b[38;2;0;0;255min\x1b[38;2;255;0;0m out" + kDefault},
        {"<color=nonsense>kept</color>", "<color=nonsense>kept</color>"},  // not a colour: text, as in labels
        {"</color> alone", "</color> alone"},
    };
    for (const Case& c : cases) EXPECT_EQ(RichText::ToAnsi(c.text), c.ansi) << c.text;
}

// What a sink wrote into a stream that is not a terminal.
std::string WrittenToFile(const std::function<void(StderrLogSink&)>& write, bool* colours = nullptr) {
    // A real file that removes itself when closed. It is no terminal, so the sink takes its
    // plain-text path.
    std::FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    StderrLogSink sink(file);
    if (colours) *colours = sink.Colours();
    write(sink);
    // The stream is written first and read afterwards, and C requires a flush or a reposition
    // between the two directions.
    std::fflush(file);
    std::rewind(file);
    std::string text;
    // The character is held in an int so that EOF stays distinct from a byte of value 0xff.
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

TEST(StderrLogSinkTest, AFileOrPipeGetsThePlainTextWithItsLevel) {
    // Starts as true so that the false expected below can only come from the sink.
    bool colours = true;
    const std::string written = WrittenToFile(
        [](StderrLogSink& sink) {
            sink.Write(LogLevel::Info, "<color=yellow>Completed load MainMenuUI addressable in device</color>");
            sink.Write(LogLevel::Warning,
                       "<color=red>Failed load X addressable in device</color>: not in the catalogue");
            // Only colour tags are dropped; the bold tags stay in the output as ordinary text.
            sink.Write(LogLevel::Error, "a <b>bold</b> claim");
        },
        &colours);
    EXPECT_FALSE(colours);
    EXPECT_EQ(written,
              "[info] Completed load MainMenuUI addressable in device\n"
              "[warning] Failed load X addressable in device: not in the catalogue\n"
              "[error] a <b>bold</b> claim\n");
}

TEST(StderrLogSinkTest, ATerminalGetsTheTagsAsColours) {
    // A pseudo-terminal gives the sink a stream that counts as a terminal, while the test reads
    // the output from the master end. O_NOCTTY keeps it from becoming the controlling terminal of
    // the test process.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0) << "no pseudo-terminal";
    // The slave end can be opened only after access has been granted and the pair unlocked, so
    // these two calls come first.
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    // The stream takes over the descriptor, so the fclose below closes the slave end as well.
    std::FILE* terminal = ::fdopen(slave, "w");
    ASSERT_NE(terminal, nullptr);
    {
        StderrLogSink sink(terminal);
        EXPECT_TRUE(sink.Colours());
        sink.Write(LogLevel::Info, "<color=yellow>Completed load MainMenuUI addressable in device</color>");
        // Whatever is still in the stream's buffer has to reach the terminal before the master end
        // can read it.
        std::fflush(terminal);
    }
    std::string shown;
    pollfd ready{master, POLLIN, 0};
    char buffer[512];
    // Output may arrive in several pieces, so reading goes on until the closing colour code has
    // been seen. If it never comes, the two-second poll ends the loop and the comparison fails
    // instead of the test hanging.
    while (shown.find(kDefault) == std::string::npos && ::poll(&ready, 1, 2000) > 0) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        shown.append(buffer, static_cast<std::size_t>(n));
    }
    // The slave end stays open until reading is finished, because a read from a master whose slave
    // has closed can fail.
    std::fclose(terminal);
    ::close(master);
    // The terminal's line discipline turns "\n" into "\r\n".
    EXPECT_EQ(shown.substr(0, shown.find('\r')),
              "[info] " + kYellow + "Completed load MainMenuUI addressable in device" + kDefault);
}

TEST(StderrLogSinkTest, TheLogKeepsItsTextsAsTheyAre) {
    CaptureLogSink capture;
    // The log gets a pointer to this local sink, so it has to be removed before the test returns.
    Log::AddSink(&capture);
    Log::Info("<color=yellow>Completed load {0} addressable in device</color>", "MainMenuUI");
    Log::RemoveSink(&capture);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].text, "<color=yellow>Completed load MainMenuUI addressable in device</color>");
}

}  // namespace
}  // namespace qb

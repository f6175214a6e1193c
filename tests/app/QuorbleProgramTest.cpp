// The `quorble` program run as a person runs it: a headless run's report repeats for the same seed, every run
// keeps to its own data folder (a fresh temporary one, or --data) and never to the user's, a run without a
// display says so and goes headless, and bad options give the usage line and exit code 2.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

using Outcome = quorble::test::ProgramOutcome;
using quorble::test::RunProgram;

// Splits at newlines and drops them. A final newline adds no empty last line ("a\nb\n" gives two
// lines), so back() is the last line printed. Empty text gives an empty vector, on which back()
// must not be called.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The report with the wall-clock figure of its summary blanked.
std::string WithoutRealTime(const std::string& report) {
    // The loop below takes each line by value because it may cut it. Everything from " real_s=" to
    // the end of the summary line is replaced, so "summary: matches=1 simulated_s=90 real_s=0.8"
    // becomes "summary: matches=1 simulated_s=90 real_s=?".
    std::string out;
    for (std::string line : Lines(report)) {
        if (line.rfind("summary: ", 0) == 0)
            if (std::size_t at = line.find(" real_s="); at != std::string::npos)
                line = line.substr(0, at) + " real_s=?";
        // Puts back the newline that Lines removed, so two reports still compare line by line.
        out += line + "\n";
    }
    return out;
}

// The folder named by the "data folder: " note.
fs::path NamedDataFolder(const std::string& err) {
    // Takes the first such line of the error output, where the program writes its notes.
    for (const std::string& line : Lines(err))
        if (line.rfind("data folder: ", 0) == 0) {
            // 13 is the length of "data folder: ".
            std::string path = line.substr(13);
            // Drops a trailing remark such as " (temporary, removed at the end)". The cut is at
            // the first " (", so the folder's own path must not contain that pair of characters.
            if (std::size_t note = path.find(" ("); note != std::string::npos) path.resize(note);
            return fs::path(path);
        }
    // An empty path means that no note was found; callers check for it before they use the path's
    // parent.
    return {};
}

// The search resumes one character after each hit, so overlapping occurrences count separately:
// "aa" occurs twice in "aaa".
int CountOf(const std::string& text, const std::string& fragment) {
    int n = 0;
    for (std::size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
    return n;
}

TEST(QuorbleProgramTest, TheSameSeedGivesTheSameReportAndEachRunKeepsToItsOwnDataFolder) {
    qb::test::TempFolder sandbox;
    const fs::path data = sandbox.Path() / "chosen-data";

    // Both runs share the sandbox's stdout.txt and stderr.txt. RunProgram reads them into the
    // outcome before it returns, so the second run may overwrite them.
    const Outcome fresh = RunProgram({"--headless", "--matches", "1", "--seed", "7"}, sandbox.Path());
    ASSERT_EQ(fresh.exitCode, 0) << fresh.out << fresh.err;
    // No --headless and no display: said so, then the same headless run.
    const Outcome chosen = RunProgram({"--matches", "1", "--seed=7", "--data", data.string()}, sandbox.Path());
    // Besides the missing --headless, this run writes the seed as --seed=7, so both spellings of
    // an option's value are covered by the comparison further down.
    ASSERT_EQ(chosen.exitCode, 0) << chosen.out << chosen.err;
    EXPECT_NE(chosen.err.find("no display found; running headless"), std::string::npos) << chosen.err;

    // The report: the header, one match with its board, winner, time and credits, and the summary.
    EXPECT_NE(fresh.out.find("quorble headless: matches=1 seed=7\n"), std::string::npos) << fresh.out;
    EXPECT_EQ(CountOf(fresh.out, "match 1 of 1\n"), 1) << fresh.out;
    // The board: places from 9 up without a gap; with nobody on place 1 yet, the rest are counted as still in.
    std::vector<int> places;
    // Stays 0 when the report names a winner, and then the board has to hold nine places by
    // itself.
    int stillIn = 0;
    bool credits = false;
    for (const std::string& line : Lines(fresh.out)) {
        // A board row starts with two blanks and has a kills column. The place is the number after
        // the blanks. Rows are printed best place first, so inserting at the front leaves 9 at
        // index 0, then 8, and so on.
        if (line.size() > 4 && line.rfind("  ", 0) == 0 && line.find("  kills ") != std::string::npos)
            places.insert(places.begin(), std::stoi(line.substr(2)));
        // sscanf writes to stillIn only if the line matches up to the number, so other lines leave
        // it alone.
        std::sscanf(line.c_str(), "winner: none (%d still in the match)", &stillIn);
        float seconds = 0;
        int coins = 0, exp = 0;
        // %d accepts a number with or without a plus sign, so the sign the report should print is
        // looked for separately.
        if (std::sscanf(line.c_str(), "game_time_s=%f coins=%d exp=%d", &seconds, &coins, &exp) == 3)
            credits = seconds > 0 && line.find(" coins=+") != std::string::npos;
    }
    // Without a row the loop below would check nothing and pass.
    ASSERT_FALSE(places.empty()) << fresh.out;
    for (std::size_t i = 0; i < places.size(); ++i) EXPECT_EQ(places[i], 9 - static_cast<int>(i)) << fresh.out;
    // With two characters still in the match, for example, the board shows places 3 to 9: seven
    // rows, and 7 + 2 = 9.
    EXPECT_EQ(static_cast<int>(places.size()) + stillIn, 9) << fresh.out;
    EXPECT_TRUE(credits) << "the match's time, coins and experience\n" << fresh.out;
    // Starts at a value the report cannot give, so a summary that was not parsed is not mistaken
    // for one match.
    int matches = -1;
    double simulated = 0, real = 0;
    ASSERT_FALSE(Lines(fresh.out).empty());
    EXPECT_EQ(std::sscanf(Lines(fresh.out).back().c_str(), "summary: matches=%d simulated_s=%lf real_s=%lf", &matches,
                          &simulated, &real),
              3)
        << fresh.out;
    EXPECT_EQ(matches, 1);
    EXPECT_GT(simulated, 0);
    // The seed is the same but the route to headless and the data folder differ, so neither may
    // leave a trace in the report. The notes about the display and the folder go to the error
    // output and do not disturb the comparison.
    EXPECT_EQ(WithoutRealTime(fresh.out), WithoutRealTime(chosen.out)) << "the same seed gives the same report";

    // The fresh run named a new folder under the temporary directory and took it away at the end.
    const fs::path temporary = NamedDataFolder(fresh.err);
    ASSERT_FALSE(temporary.empty()) << fresh.err;
    // StartProgram hands on the test's environment apart from the home and display variables, so
    // program and test resolve the same temporary directory.
    EXPECT_EQ(temporary.parent_path(), fs::temp_directory_path()) << temporary;
    EXPECT_NE(fresh.err.find("(temporary, removed at the end)"), std::string::npos) << fresh.err;
    // The program has ended by now, so its removal of the folder is complete.
    EXPECT_FALSE(fs::exists(temporary)) << temporary;
    // The chosen folder was used and keeps the progress; the user's data directory was never made.
    EXPECT_EQ(NamedDataFolder(chosen.err), data) << chosen.err;
    // fs::is_empty throws for a path that does not exist, so this has to hold first.
    ASSERT_TRUE(fs::is_directory(data));
    EXPECT_FALSE(fs::is_empty(data));
    // StartProgram points XDG_DATA_HOME at xdg and HOME at home inside the sandbox. Both are
    // looked at, since a program that ignored the first would fall back to .local under the
    // second.
    EXPECT_FALSE(fs::exists(sandbox.Path() / "xdg" / "quorble"));
    EXPECT_FALSE(fs::exists(sandbox.Path() / "home" / ".local"));
}

TEST(QuorbleProgramTest, ADifferentSeedGivesADifferentMatchInAFolderOfItsOwn) {
    qb::test::TempFolder sandbox;
    const Outcome first = RunProgram({"--headless", "--seed", "7"}, sandbox.Path());
    const Outcome second = RunProgram({"--headless", "--seed", "8"}, sandbox.Path());
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // Cuts out the part from the match heading up to the summary. The header names the seed and
    // the summary holds the wall-clock time, so whole reports would differ even if the two matches
    // were the same.
    auto match = [](const std::string& out) {
        return out.substr(out.find("match 1"), out.find("summary:") - out.find("match 1"));
    };
    EXPECT_NE(match(first.out), match(second.out));
    // The first folder is already gone when the second run starts, so the names have to differ by
    // themselves and not because one is taken.
    EXPECT_NE(NamedDataFolder(first.err), NamedDataFolder(second.err)) << "each run has a folder of its own";
}

TEST(QuorbleProgramTest, WatchingAdvertsTheReportSaysWhatEachCreditedAndRepeatsForTheSameSeed) {
    qb::test::TempFolder sandbox;
    const std::vector<std::string> watching = {"--headless", "--watch-adverts", "--seed", "7"};
    // The baseline: the same seed without the option, to show that adverts appear in the report
    // only on request.
    const Outcome plain = RunProgram({"--headless", "--seed", "7"}, sandbox.Path());
    const Outcome first = RunProgram(watching, sandbox.Path());
    const Outcome again = RunProgram(watching, sandbox.Path());
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(CountOf(plain.out, "advert: "), 0) << "without the option the report is as it always was";
    EXPECT_EQ(WithoutRealTime(first.out), WithoutRealTime(again.out)) << "the same seed, the same adverts";

    // Seed 7's match: the player falls early, is revived by an advert, and doubles the reward after.
    EXPECT_NE(first.out.find("advert: revive at "), std::string::npos) << first.out;
    EXPECT_NE(first.out.find(": watched, credited a revive\n"), std::string::npos) << first.out;
    // Each doubled reward credited once more: the match's coins are twice what the advert credited.
    int doubles = 0, matchCoins = 0;
    // Relies on the order of the report: the line with the match's coins comes before the advert
    // line that doubles them, so matchCoins holds the right match when the advert is reached.
    for (const std::string& line : Lines(first.out)) {
        float seconds = 0;
        int coins = 0, exp = 0;
        if (std::sscanf(line.c_str(), "game_time_s=%f coins=%d exp=%d", &seconds, &coins, &exp) == 3)
            matchCoins = coins;
        if (std::size_t at = line.find(": watched, credited coins=+");
            line.rfind("advert: double reward at ", 0) == 0 && at != std::string::npos) {
            // 27 is the length of ": watched, credited coins=+", so stoi starts at the first
            // digit. An advert that credited 150 needs a match line with coins=+300.
            EXPECT_EQ(matchCoins, 2 * std::stoi(line.substr(at + 27))) << line;
            ++doubles;
        }
    }
    // Makes sure that the comparison inside the loop ran, and ran once.
    EXPECT_EQ(doubles, 1) << first.out;
}

// One refused command line. The reason is a fragment to be found in the error output, so it need
// not be the whole message.
struct BadOptions {
    std::vector<std::string> arguments;
    const char* reason;
};

TEST(QuorbleProgramTest, BadOptionsPrintTheUsageLineAndExitWith2) {
    qb::test::TempFolder sandbox;
    // Where several cases share a message, one spells it out and the others give just the quoted
    // value. 100001 is one above the limit for matches, and 18446744073709551616 is 2^64, one more
    // than an unsigned 64-bit seed can hold. "1e-1" would be 0.1 and in range, but is refused for
    // its spelling; "nan" must not slip through a range comparison.
    const std::vector<BadOptions> cases = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--headless", "extra"}, "unknown option 'extra'"},
        {{"--matches"}, "option --matches needs a value"},
        {{"--matches", "0"}, "--matches takes a whole number from 1 to 100000, not '0'"},
        {{"--matches", "3x"}, "not '3x'"},
        {{"--matches", "-2"}, "not '-2'"},
        {{"--matches", "100001"}, "not '100001'"},
        {{"--seed", "-1"}, "--seed takes a whole number"},
        {{"--seed", "18446744073709551616"}, "--seed takes a whole number"},
        {{"--seed", ""}, "--seed takes a whole number"},
        {{"--data="}, "--data needs a folder"},
        {{"--headless", "--headless"}, "option --headless given twice"},
        {{"--seed", "1", "--seed=2"}, "option --seed given twice"},
        {{"--headless=yes"}, "option --headless takes no value"},
        {{"--content="}, "--content needs a folder"},
        {{"--backend"}, "option --backend needs a value"},
        {{"--watch-adverts"}, "--watch-adverts needs --headless"},
        {{"--headless", "--watch-adverts=yes"}, "option --watch-adverts takes no value"},
        {{"--self-check", "--headless"}, "--self-check cannot be combined with --headless"},
        {{"--self-check", "--data", "x"}, "--self-check cannot be combined with --data"},
        {{"--self-check=1"}, "option --self-check takes no value"},
        {{"--window"}, "--window needs --self-check"},
        {{"--wait-scale", "0.5"}, "--wait-scale needs --self-check"},
        {{"--self-check", "--window=yes"}, "option --window takes no value"},
        {{"--self-check", "--wait-scale", "0"}, "--wait-scale takes a number above 0 and at most 1, not '0'"},
        {{"--self-check", "--wait-scale", "1.5"}, "not '1.5'"},
        {{"--self-check", "--wait-scale", "-0.5"}, "not '-0.5'"},
        {{"--self-check", "--wait-scale", "0.5s"}, "not '0.5s'"},
        {{"--self-check", "--wait-scale", "nan"}, "not 'nan'"},
        {{"--self-check", "--wait-scale", "1e-1"}, "not '1e-1'"},
    };
    for (const BadOptions& c : cases) {
        // Brackets keep empty arguments visible in a failure message: {"--seed", ""} shows as
        // "[--seed] [] ".
        std::string shown;
        for (const std::string& a : c.arguments) shown += "[" + a + "] ";
        const Outcome outcome = RunProgram(c.arguments, sandbox.Path());
        EXPECT_EQ(outcome.exitCode, 2) << shown;
        EXPECT_NE(outcome.err.find(c.reason), std::string::npos) << shown << "\n" << outcome.err;
        // Refusals print the usage line along with the reason, and with its newline, so nothing
        // may follow on that line.
        EXPECT_NE(outcome.err.find("usage: quorble [--headless] [--matches N] [--seed S] [--data DIR] [--content DIR] "
                                   "[--backend URL] [--help]\n"),
                  std::string::npos)
            << shown << "\n"
            << outcome.err;
        // Refusals go to the error output alone, so a script that reads the report sees nothing.
        EXPECT_EQ(outcome.out, "") << shown;
    }
}

TEST(QuorbleProgramTest, HelpPrintsTheUsageAndEveryOption) {
    qb::test::TempFolder sandbox;
    const Outcome outcome = RunProgram({"--help"}, sandbox.Path());
    EXPECT_EQ(outcome.exitCode, 0);
    // rfind with position 0 looks at the start of the text only, so the usage has to come first.
    EXPECT_EQ(outcome.out.rfind("usage: quorble", 0), 0u) << outcome.out;
    // The two blanks put in front of each name match the indented option list. In the usage line
    // the names stand after a bracket, so a mention there does not count.
    for (const char* option : {"--headless", "--matches N", "--seed S", "--data DIR", "--content DIR", "--backend URL",
                               "--watch-adverts", "--self-check", "--window", "--wait-scale F"})
        EXPECT_NE(outcome.out.find(std::string("  ") + option), std::string::npos) << option;
    // Help that was asked for is no error: it goes to the standard output with exit code 0, unlike
    // the usage line after a bad option.
    EXPECT_EQ(outcome.err, "");
}

}  // namespace

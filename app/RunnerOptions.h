// RunnerOptions: the command line of the `quorble` program, parsed into a small struct.
//
//   quorble [--headless] [--matches N] [--seed S] [--data DIR] [--help]
//
//   --headless     run without a window: play matches with the player on the autopilot and print a report
//   --matches N    matches to play in a headless run, 1 to 100000 (default 1)
//   --seed S       the run's random seed, a decimal integer from 0 to 2^64 − 1 (default: one drawn from the
//                  clock, printed so the run can be repeated)
//   --data DIR     the data folder (saves, preferences, content cache); a headless run without it uses a
//                  fresh temporary folder, the game the user's data directory
//   --help         the usage text
// Each option may also be written --name=value. An unknown option, a missing or malformed value, or an option
// given twice is refused with a message; the program then prints the usage line and exits with code 2.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorble::app {

struct RunnerOptions {
    bool headless = false;
    int matches = 1;
    std::optional<std::uint64_t> seed;      // none: drawn from the clock
    std::filesystem::path dataFolder;        // empty: see the top of this file
    bool help = false;
};

// What parsing gave: the options, or the reason they were refused.
struct ParsedOptions {
    std::optional<RunnerOptions> options;
    std::string error;
};

class RunnerOptionsParser {
public:
    static constexpr int MaxMatches = 100000;

    // Parses the arguments after the program name.
    static ParsedOptions Parse(const std::vector<std::string_view>& arguments);
    // "usage: quorble [--headless] [--matches N] [--seed S] [--data DIR] [--help]"
    static std::string UsageLine();
    // The usage line followed by one line per option.
    static std::string HelpText();
};

}  // namespace quorble::app

// RunnerOptions: the command line of the `quorble` program, parsed into a small struct.
//
//   quorble [--headless] [--matches N] [--seed S] [--data DIR] [--content DIR] [--backend URL] [--help]
//           [--watch-adverts]
//   quorble --self-check [--window] [--content DIR] [--backend URL] [--wait-scale F]
//   quorble --screenshot FILE --frames N [--seed S] [--data DIR] [--content DIR] [--backend URL] [--frame-times]
//
//   --headless     run without a window: play matches with the player on the autopilot and print a report
//   --matches N    matches to play in a headless run, 1 to 100000 (default 1)
//   --seed S       the run's random seed, a decimal integer from 0 to 2^64 − 1 (default: one drawn from the
//                  clock, printed so the run can be repeated)
//   --data DIR     the data folder (saves, preferences, content cache); a headless run without it uses a
//                  fresh temporary folder, the game the user's data directory
//   --content DIR  the content folder to read instead of the one found beside the program
//   --backend URL  the services backend's base address, "http://host[:port]" or "https://...": the services
//                  settings as shipped, with the offline backend off and this address used. Without it the
//                  game uses the services settings as shipped, and a headless or screenshot run the offline
//                  backend
//   --watch-adverts  with --headless: the player accepts the revive offer and the double reward by watching
//                  the advert when one is available, and the report says what each advert credited
//   --self-check   the services SDK's scripted self-check (SelfCheckRun.h) instead of the game. Only
//                  --window, --content, --backend and --wait-scale go with it
//   --window       with --self-check: the "SDK self-check" panel in a window instead of the scripted run
//                  (SelfCheckWindow.h); no display: a message and exit code 3
//   --wait-scale F with --self-check: the scripted run's fixed real-time waits (6 s for a token to expire, 2 s
//                  before the lose check) times F, 0 < F <= 1 (default 1, the real ones); its limits stay
//   --help         the usage text
//   --screenshot FILE   open the game in a hidden window, play from the main menu on the autopilot and write
//                  the frame drawn N frames after the get-ready countdown as a PNG; beside it FILE.json, a
//                  debug aid: the camera, where each character projects in the picture and the bytes the game
//                  holds in its own resources (WindowedGame.h).
//                  No display: a message and exit code 3
//   --frames N     with --screenshot: frames of 1/60 s after the countdown, 1 to 36000
//   --frame-times  with --screenshot: print the average split of those frames (simulation, UI, rendering)
// Each option may also be written --name=value. An unknown option, a missing or malformed value, or an option
// given twice is refused with a message, as are --watch-adverts without --headless, --window or
// --wait-scale without --self-check, --frames or --frame-times
// without --screenshot, --screenshot
// without --frames, and --screenshot with --headless or --matches; the program then prints the usage line and
// exits with code 2.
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
    std::optional<std::uint64_t> seed;    // none: drawn from the clock
    std::filesystem::path dataFolder;     // empty: see the top of this file
    std::filesystem::path contentFolder;  // empty: the one beside the program
    std::string backend;                  // empty: see --backend above; no trailing "/"
    bool help = false;
    std::filesystem::path screenshot;  // empty: no screenshot run
    int frames = 0;                    // with a screenshot
    bool frameTimes = false;
    bool watchAdverts = false;  // with --headless
    bool selfCheck = false;     // the services SDK's self-check instead of the game
    bool window = false;        // with selfCheck: its panel in a window
    float waitScale = 1;        // with selfCheck: the scripted run's waits times this
};

// What parsing gave: the options, or the reason they were refused.
struct ParsedOptions {
    std::optional<RunnerOptions> options;
    std::string error;
};

class RunnerOptionsParser {
public:
    static constexpr int MaxMatches = 100000;
    static constexpr int MaxFrames = 36000;

    // Parses the arguments after the program name.
    static ParsedOptions Parse(const std::vector<std::string_view>& arguments);
    // "usage: quorble [--headless] [--matches N] [--seed S] [--data DIR] [--content DIR] [--backend URL]
    // [--help]", then on a line of its own the screenshot run's form
    static std::string UsageLine();
    // The usage line followed by one line per option.
    static std::string HelpText();
};

}  // namespace quorble::app

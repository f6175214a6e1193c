// The desktop program `quorble`: reads its options and starts the headless run (the windowed game joins later).
#include <cstdlib>
#include <exception>
#include <iostream>
#include <random>
#include <string_view>
#include <vector>

#include "HeadlessRunner.h"
#include "RunnerOptions.h"

namespace {

using quorble::app::HeadlessRunDef;
using quorble::app::HeadlessRunner;
using quorble::app::RunnerOptions;
using quorble::app::RunnerOptionsParser;

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

int RunHeadless(const RunnerOptions& options) {
    HeadlessRunDef def;
    def.matches = options.matches;
    def.seed = options.seed ? *options.seed : std::random_device{}();
    def.dataFolder = options.dataFolder;
    HeadlessRunner runner(def);
    return runner.Run();
}

// Where the windowed game starts once the window and its drawing exist; it keeps its data in the user's data
// directory unless --data names a folder. Until then it runs headless.
int RunWindowed(const RunnerOptions& options) {
    std::cerr << "quorble: the windowed game is not built yet; running headless\n";
    return RunHeadless(options);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    quorble::app::ParsedOptions parsed = RunnerOptionsParser::Parse(arguments);
    if (!parsed.options) {
        std::cerr << "quorble: " << parsed.error << "\n" << RunnerOptionsParser::UsageLine() << "\n";
        return 2;
    }
    const RunnerOptions& options = *parsed.options;
    if (options.help) {
        std::cout << RunnerOptionsParser::HelpText();
        return 0;
    }
    try {
        if (options.headless) return RunHeadless(options);
        if (!HasDisplay()) {
            std::cerr << "quorble: no display found; running headless\n";
            return RunHeadless(options);
        }
        return RunWindowed(options);
    } catch (const std::exception& e) {
        std::cerr << "quorble: " << e.what() << "\n";
        return 1;
    }
}

// The desktop program `quorble`: reads its options and starts the game in its window, a headless run, a
// screenshot run or the services self-check.
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "HeadlessRunner.h"
#include "RunnerOptions.h"
#include "SelfCheckRun.h"
#include "WindowedGame.h"
#include "platform/assets/ContentFolder.h"

namespace {

using quorble::app::HeadlessRunDef;
using quorble::app::HeadlessRunner;
using quorble::app::RunnerOptions;
using quorble::app::RunnerOptionsParser;

// An empty value counts as unset: with DISPLAY="" and WAYLAND_DISPLAY=wayland-0 the first name is
// passed over and the second gives true.
bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

// Serves both the headless option and the two fallbacks: no display variable in main, and no
// window in RunWindowed.
int RunHeadless(const RunnerOptions& options) {
    HeadlessRunDef def;
    def.matches = options.matches;
    // The test is whether a seed was given, not its value, so a given 0 is used as it stands;
    // otherwise two runs get different matches.
    def.seed = options.seed ? *options.seed : std::random_device{}();
    def.dataFolder = options.dataFolder;
    def.backend = options.backend;
    def.watchAdverts = options.watchAdverts;
    HeadlessRunner runner(def);
    return runner.Run();
}

// The game in its window, its data in the user's data directory unless --data names a folder; when no window
// opens, said so and run headless.
int RunWindowed(const RunnerOptions& options) {
    quorble::app::WindowedGameDef def;
    def.dataFolder = options.dataFolder;
    def.backend = options.backend;
    quorble::app::WindowedRun run = quorble::app::WindowedGame::Run(def);
    // An opened window ends the matter even when exitCode is 1: a game that failed to assemble is
    // reported through the exit code and is not retried headless.
    if (run.opened) return run.exitCode;
    std::cerr << "quorble: no window could be opened (" << run.reason << "); running headless\n";
    // Starting a second kind of run in the same process relies on opened being false only when
    // nothing has started.
    return RunHeadless(options);
}

int RunScreenshot(const RunnerOptions& options) {
    quorble::app::ScreenshotDef def;
    def.png = options.screenshot;
    def.frames = options.frames;
    def.dataFolder = options.dataFolder;
    def.seed = options.seed ? *options.seed : std::random_device{}();
    def.frameTimes = options.frameTimes;
    def.backend = options.backend;
    // Printed before the run starts, so a picture made with a drawn seed can be made again by
    // passing that number, even when the run fails.
    std::cout << "quorble screenshot: frames=" << def.frames << " seed=" << def.seed << "\n";
    return quorble::app::WindowedGame::Screenshot(def);
}

// The content folder: --content's, or the one beside the program. The reason when it has no catalogue.
std::string UseContent(const RunnerOptions& options) {
    // Made absolute at once, so a relative name keeps meaning the folder seen from the directory
    // the program was started in.
    if (!options.contentFolder.empty()) qb::ContentFolder::SetPath(std::filesystem::absolute(options.contentFolder));
    const std::filesystem::path& folder = qb::ContentFolder::Path();
    std::error_code ec;
    // The error code overload turns a folder that cannot be examined into a plain false, which
    // ends in the message below.
    if (std::filesystem::is_regular_file(folder / qb::ContentFolder::CatalogueName, ec)) return {};
    std::string where = "no content catalogue at " + (folder / qb::ContentFolder::CatalogueName).string();
    if (options.contentFolder.empty()) where += " (the content folder beside the program); name one with --content DIR";
    return where;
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
    // Answered before the content check, so the help text can be read where no content folder
    // exists.
    if (options.help) {
        std::cout << RunnerOptionsParser::HelpText();
        return 0;
    }
    // An empty string means the catalogue was found. The check comes before the choice of run, so
    // the self-check needs the content as well.
    if (std::string why = UseContent(options); !why.empty()) {
        std::cerr << "quorble: " << why << "\n";
        // A wrong folder named by the user exits like a bad option, with 2; a missing default
        // folder exits with 1.
        return options.contentFolder.empty() ? 1 : 2;
    }
    try {
        // The first match wins: the self-check goes before a screenshot, and a screenshot before
        // the headless option. These stand above the display check, so a screenshot without a
        // display reports its own exit code instead of turning into a headless run.
        if (options.selfCheck)
            return quorble::app::SelfCheckRun::Run(
                {.backend = options.backend, .window = options.window, .waitScale = options.waitScale});
        if (!options.screenshot.empty()) return RunScreenshot(options);
        if (options.headless) return RunHeadless(options);
        // A cheap first guess from the environment. A variable may be set while no window can be
        // opened, which RunWindowed handles.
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

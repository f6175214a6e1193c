// Runs the built `quorble` program (or a copy of it) as a person would, in a sandboxed home, and collects what it
// printed; StartProgram leaves it running until the test stops it, as a person closes the window.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace quorble::test {

struct ProgramOutcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

struct ProgramEnv {
    bool keepDisplay = false;       // false takes DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER away
    bool ignoreGlLeaks = false;     // Mesa and D-Bus keep allocations for the life of a process that opened GL
    std::filesystem::path program;  // empty: the built program
};

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A program started and not yet waited for.
struct StartedProgram {
    pid_t pid = -1;
    std::filesystem::path home;
};

// Starts the program with `arguments` and HOME and XDG_DATA_HOME inside `home` (so the user's own data directory
// would be there); its output goes to files in `home`. pid -1 (and a test failure) when it cannot start.
inline StartedProgram StartProgram(const std::vector<std::string>& arguments, const std::filesystem::path& home,
                                   ProgramEnv options = {}) {
    auto startsWith = [](const std::string& entry, const char* name) { return entry.rfind(name, 0) == 0; };
    std::vector<std::string> env;
    bool asanOptions = false;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (startsWith(entry, "HOME=") || startsWith(entry, "XDG_DATA_HOME=")) continue;
        if (!options.keepDisplay && (startsWith(entry, "DISPLAY=") || startsWith(entry, "WAYLAND_DISPLAY=") ||
                                     startsWith(entry, "SDL_VIDEODRIVER=")))
            continue;
        asanOptions = asanOptions || startsWith(entry, "ASAN_OPTIONS=");
        env.push_back(entry);
    }
    env.push_back("HOME=" + (home / "home").string());
    env.push_back("XDG_DATA_HOME=" + (home / "xdg").string());
    if (options.ignoreGlLeaks && !asanOptions) env.push_back("ASAN_OPTIONS=detect_leaks=0");

    std::vector<std::string> args = {options.program.empty() ? std::string(QUORBLE_PROGRAM) : options.program.string()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::filesystem::path outFile = home / "stdout.txt";
    const std::filesystem::path errFile = home / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        return {};
    }
    return {pid, home};
}

// Waits for a started program to end and collects its output.
inline ProgramOutcome WaitForProgram(const StartedProgram& started) {
    ProgramOutcome outcome;
    if (started.pid < 0) return outcome;
    int status = 0;
    waitpid(started.pid, &status, 0);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.out = ReadWholeFile(started.home / "stdout.txt");
    outcome.err = ReadWholeFile(started.home / "stderr.txt");
    return outcome;
}

// Runs the program to its end (see StartProgram).
inline ProgramOutcome RunProgram(const std::vector<std::string>& arguments, const std::filesystem::path& home,
                                 ProgramEnv options = {}) {
    return WaitForProgram(StartProgram(arguments, home, std::move(options)));
}

// Polls `done` every 50 ms for up to `seconds` of real time; whether it came true.
inline bool WaitUntil(const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

}  // namespace quorble::test

// Runs the built `quorble` program as a person would, in a sandboxed home, and collects what it printed.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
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
    bool keepDisplay = false;     // false takes DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER away
    bool ignoreGlLeaks = false;   // Mesa and D-Bus keep allocations for the life of a process that opened GL
};

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the program with `arguments` and HOME and XDG_DATA_HOME inside `home` (so the user's own data directory
// would be there); its output goes to files in `home`.
inline ProgramOutcome RunProgram(const std::vector<std::string>& arguments, const std::filesystem::path& home,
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

    std::vector<std::string> args = {QUORBLE_PROGRAM};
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
    ProgramOutcome outcome;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        return outcome;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.out = ReadWholeFile(outFile);
    outcome.err = ReadWholeFile(errFile);
    return outcome;
}

}  // namespace quorble::test

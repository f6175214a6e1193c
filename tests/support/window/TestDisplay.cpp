// The test display: DISPLAY if it answers, else Xvfb on a display number it picks itself (-displayfd).
#include "support/window/TestDisplay.h"

#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <filesystem>

#include "platform/window/Window.h"

namespace qb::test {
namespace {

struct State {
    bool checked = false;
    bool available = false;
    std::string reason;
    pid_t xvfb = -1;

    ~State() {
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
    }
};

State& Get() {
    static State state;
    return state;
}

std::string FindXvfb() {
    for (const char* path : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb", "/bin/Xvfb"})
        if (std::filesystem::exists(path)) return path;
    return {};
}

// Starts Xvfb, which writes the display number it chose to the pipe once it accepts clients.
bool StartXvfb(State& s) {
    std::string xvfb = FindXvfb();
    if (xvfb.empty()) {
        s.reason = "no display and Xvfb is missing (install the packages xvfb and xauth)";
        return false;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        s.reason = "no display: could not make a pipe for Xvfb";
        return false;
    }
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        s.reason = "no display: could not start Xvfb";
        return false;
    }
    if (pid == 0) {
        // Xvfb goes with the test process, also when that is killed.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1280x24", "-nolisten", "tcp",
              "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    s.xvfb = pid;
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // Xvfb answers within a second or two; ten is the most a slow machine is given.
    while (poll(&p, 1, 10000) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        s.reason = "no display: Xvfb did not start";
        return false;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

// Mesa's libraries stay loaded to the end, so the leak checker can still name the driver's own allocations
// (and the suppressions below match them) after SDL has let go of GL.
void KeepGlLoaded() {
    for (const char* lib : {"libGL.so.1", "libGLX_mesa.so.0", "libgallium_dri.so", "swrast_dri.so",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
}

}  // namespace

bool TestDisplay::Ensure() {
    State& s = Get();
    if (s.checked) return s.available;
    s.checked = true;
    const char* display = std::getenv("DISPLAY");
    KeepGlLoaded();
    if (display && *display && Window::DisplayAvailable()) {
        s.available = true;
        return true;
    }
    if (!StartXvfb(s)) return false;
    s.available = Window::DisplayAvailable();
    if (!s.available) s.reason = "no display: Xvfb started but SDL could not open it";
    return s.available;
}

const std::string& TestDisplay::SkipReason() { return Get().reason; }

}  // namespace qb::test

// The GL driver, the X libraries and D-Bus (opened by SDL) keep allocations for the whole process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libGLX_mesa.so\nleak:libGL.so\n"
           "leak:libX11.so\nleak:libxcb.so\nleak:libdbus-1.so\nleak:libglapi.so\n";
}

extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

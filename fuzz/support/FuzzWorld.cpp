// The fuzz targets' shared world.
#include "support/FuzzWorld.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "platform/log/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"

namespace qb::fuzz {
namespace {

// Drops every line: millions of inputs would otherwise flood the terminal and slow the run.
class QuietLogSink final : public LogSink {
public:
    void Write(LogLevel, std::string_view) override {}
};

// In memory where the system has such a folder: the readers' synced writes then cost nothing, and millions
// of inputs wear no disk.
std::filesystem::path TemporaryRoot() {
    const std::filesystem::path memory = "/dev/shm";
    if (std::filesystem::is_directory(memory) && ::access(memory.c_str(), W_OK) == 0) return memory;
    return std::filesystem::temp_directory_path();
}

constexpr std::string_view kScratchPrefix = "quorble-fuzz-";

// A run that crashed never removed its folder: drop those whose process is gone.
void RemoveStaleScratchFolders(const std::filesystem::path& root) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kScratchPrefix)) continue;
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + kScratchPrefix.size(), &end, 10);
        if (pid <= 0 || *end != '\0') continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            std::filesystem::remove_all(entry.path(), ignored);
        }
    }
}

// The process's data folder, removed at exit.
class ScratchFolder {
public:
    ScratchFolder() : path_(TemporaryRoot() / (std::string(kScratchPrefix) + std::to_string(::getpid()))) {
        RemoveStaleScratchFolders(path_.parent_path());
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }

    // Removes everything inside, the folder itself kept.
    void Empty() const {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(path_, ec)) {
            std::error_code ignored;
            std::filesystem::remove_all(entry.path(), ignored);
        }
    }

private:
    std::filesystem::path path_;
};

ScratchFolder& Scratch() {
    static ScratchFolder folder;
    return folder;
}

void InstallLog() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    const char* wanted = std::getenv("QUORBLE_FUZZ_LOG");
    if (wanted && std::string_view(wanted) == "1") {
        static StderrLogSink loud;
        Log::AddSink(&loud);
    } else {
        static QuietLogSink quiet;
        Log::AddSink(&quiet);
    }
}

}  // namespace

FuzzWorld::Setting::Setting() {
    InstallLog();
    DataFolder::SetPath(Scratch().Path());
    Preferences::UseMemory();
}

FuzzWorld::Setting::~Setting() {
    Preferences::UseMemory();
    Scratch().Empty();
}

FuzzWorld::FuzzWorld() : engine(EngineDef{&clock, 12345}) {}

FuzzWorld::~FuzzWorld() = default;

const std::filesystem::path& FuzzWorld::DataFolder() const { return Scratch().Path(); }

void FuzzWorld::WriteFileAt(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void FuzzWorld::StepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        clock.Advance(dt);
        engine.Frame();
    }
}

}  // namespace qb::fuzz

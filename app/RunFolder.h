// RunFolder: a run's data folder: the one chosen (made when missing), or a fresh folder under the system's
// temporary directory, removed with everything in it when this goes. Throws std::filesystem::filesystem_error
// when it cannot be made.
//
//   RunFolder sandbox("quorble-self-check");          /tmp/quorble-self-check-XXXXXX
//   RunFolder folder("quorble-run", def.dataFolder);  def.dataFolder, or /tmp/quorble-run-XXXXXX when empty
//   notes << folder.Note() << "\n";                   data folder: /tmp/quorble-run-XXXXXX (temporary, ...)
#pragma once

#include <unistd.h>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

namespace quorble::app {

class RunFolder {
public:
    explicit RunFolder(const std::string& prefix, const std::filesystem::path& chosen = {}) {
        if (!chosen.empty()) {
            path_ = chosen;
            std::filesystem::create_directories(path_);
            return;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::error_code ec(errno, std::generic_category());
            throw std::filesystem::filesystem_error("cannot make a temporary data folder", pattern, ec);
        }
        path_ = pattern;
        temporary_ = true;
    }
    ~RunFolder() {
        std::error_code ec;
        if (temporary_) std::filesystem::remove_all(path_, ec);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    bool Temporary() const { return temporary_; }
    // The run's note of it: "data folder: <path>", and " (temporary, removed at the end)" for a temporary one.
    std::string Note() const {
        return "data folder: " + path_.string() + (temporary_ ? " (temporary, removed at the end)" : "");
    }

private:
    std::filesystem::path path_;
    bool temporary_ = false;
};

}  // namespace quorble::app

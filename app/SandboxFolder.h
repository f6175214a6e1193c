// SandboxFolder: a fresh folder under the system's temporary directory, removed with everything in it when this
// goes. Throws std::filesystem::filesystem_error when it cannot be made.
//
//   SandboxFolder sandbox("quorble-self-check");     /tmp/quorble-self-check-XXXXXX
#pragma once

#include <unistd.h>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

namespace quorble::app {

class SandboxFolder {
public:
    explicit SandboxFolder(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::error_code ec(errno, std::generic_category());
            throw std::filesystem::filesystem_error("cannot make a temporary data folder", pattern, ec);
        }
        path_ = pattern;
    }
    ~SandboxFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    SandboxFolder(const SandboxFolder&) = delete;
    SandboxFolder& operator=(const SandboxFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace quorble::app

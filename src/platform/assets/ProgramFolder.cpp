// Where the running program lives (Linux: /proc/self/exe).
#include "platform/assets/ProgramFolder.h"

#include <system_error>

namespace qb {

// Finds the running program's folder once, from the /proc/self/exe link, and keeps it for the life
// of the process. FindBeside searches from there, and finds nothing when the link could not be
// read.
const std::filesystem::path& ProgramFolder::Path() {
    static const std::filesystem::path folder = [] {
        std::error_code ec;
        std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
        return ec ? std::filesystem::path() : program.parent_path();
    }();
    return folder;
}

std::optional<std::filesystem::path> ProgramFolder::FindBeside(std::string_view name) {
    const std::filesystem::path& folder = Path();
    if (folder.empty()) return std::nullopt;
    std::error_code ec;
    // Order matters: a match in the program's own folder wins over one beside it.
    for (const std::filesystem::path& place : {folder, folder.parent_path()}) {
        std::filesystem::path candidate = place / name;
        if (std::filesystem::is_directory(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

}  // namespace qb

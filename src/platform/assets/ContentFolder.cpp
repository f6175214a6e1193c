// Finding the content folder, and keeping content paths inside their folder.
#include "platform/assets/ContentFolder.h"

#include <system_error>

#include "platform/assets/ProgramFolder.h"
#include "platform/base/Assert.h"

namespace qb {
namespace {

std::optional<std::filesystem::path>& Current() {
    static std::optional<std::filesystem::path> path;
    return path;
}

std::filesystem::path Discover() {
    if (std::optional<std::filesystem::path> found = ProgramFolder::FindBeside(ContentFolder::FolderName))
        return *found;
    // Not there: the place an installed copy has it, so that what fails to load names where it was looked for.
    if (!ProgramFolder::Path().empty()) return ProgramFolder::Path() / ContentFolder::FolderName;
    std::error_code ec;
    std::filesystem::path local = std::filesystem::absolute(ContentFolder::FolderName, ec);
    return ec ? std::filesystem::path(ContentFolder::FolderName) : local;
}

}  // namespace

const std::filesystem::path& ContentFolder::Path() {
    auto& path = Current();
    if (!path) path = Discover();
    return *path;
}

void ContentFolder::SetPath(const std::filesystem::path& path) {
    QB_ASSERT(!path.empty(), "ContentFolder::SetPath with an empty path");
    Current() = path;
}

void ContentFolder::Reset() { Current().reset(); }

bool ContentFolder::IsSafeRelativePath(std::string_view relative) {
    if (relative.empty() || relative.find('\0') != std::string_view::npos) return false;
    if (relative.find('\\') != std::string_view::npos) return false;  // one separator on every platform
    const std::filesystem::path p(relative);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (const auto& part : p) {
        if (part == "..") return false;
    }
    return p.has_filename();
}

std::optional<std::filesystem::path> ContentFolder::Resolve(const std::filesystem::path& root,
                                                            std::string_view relative) {
    if (!IsSafeRelativePath(relative)) return std::nullopt;
    return root / std::filesystem::path(relative);
}

}  // namespace qb

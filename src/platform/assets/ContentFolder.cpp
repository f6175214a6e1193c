// Finding the content folder, and keeping content paths inside their folder.
#include "platform/assets/ContentFolder.h"

#include <system_error>

#include "platform/base/Assert.h"

namespace qb {
namespace {

std::optional<std::filesystem::path>& Current() {
    static std::optional<std::filesystem::path> path;
    return path;
}

std::filesystem::path Discover() {
    std::error_code ec;
#ifdef QUORBLE_CONTENT_DIR
    // A build from the source tree; a copied app whose tree is gone falls through to ./content.
    const std::filesystem::path built = QUORBLE_CONTENT_DIR;
    if (std::filesystem::is_directory(built, ec)) return built;
#endif
    std::filesystem::path local = std::filesystem::absolute("content", ec);
    return ec ? std::filesystem::path("content") : local;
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

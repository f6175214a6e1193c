// Where the build's generated files are found.
#include "platform/assets/GeneratedContent.h"

#include <optional>

#include "platform/assets/ContentFolder.h"
#include "platform/base/Format.h"
#include "platform/storage/Files.h"

namespace qb {
namespace {

// Holds one folder choice for the whole process and reads generated files below it. Path discovers
// the folder on first use and keeps it until SetPath replaces it or Reset clears it, and LoadBytes
// resolves each name against it.
std::optional<std::filesystem::path>& Chosen() {
    static std::optional<std::filesystem::path> chosen;
    return chosen;
}

std::filesystem::path Discover() {
#ifdef QUORBLE_GENERATED_DIR
    std::error_code ec;
    // An error while testing the folder counts as not found, so the lookup goes on to ./generated.
    if (std::filesystem::is_directory(QUORBLE_GENERATED_DIR, ec)) return QUORBLE_GENERATED_DIR;
#endif
    return std::filesystem::absolute("generated");
}

}  // namespace

const std::filesystem::path& GeneratedContent::Path() {
    if (!Chosen()) Chosen() = Discover();
    return *Chosen();
}

// Made absolute at once, so a later change of working directory does not move the folder.
void GeneratedContent::SetPath(const std::filesystem::path& path) { Chosen() = std::filesystem::absolute(path); }

void GeneratedContent::Reset() { Chosen().reset(); }

Result<std::string> GeneratedContent::LoadBytes(std::string_view name) {
    auto path = ContentFolder::Resolve(Path(), name);
    if (!path) return Error{Format("generated file '{0}': refused name", name)};
    auto bytes = files::ReadAll(*path);
    if (!bytes) return Error{Format("generated file '{0}': {1}", name, bytes.ErrorMessage())};
    return std::move(bytes).Value();
}

}  // namespace qb

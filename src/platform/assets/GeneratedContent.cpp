// Where the build's generated files are found.
#include "platform/assets/GeneratedContent.h"

#include <optional>

#include "platform/assets/ContentFolder.h"
#include "platform/assets/ProgramFolder.h"
#include "platform/base/Format.h"
#include "platform/storage/Files.h"

namespace qb {
namespace {

// Locates the folder of generated files and reads files from it by name. The location sits in one
// shared optional: the first Path() fills it by searching, SetPath overwrites it, and Reset
// empties it so that the next Path() searches again. LoadBytes goes through Path() and so follows
// whichever is in force.
std::optional<std::filesystem::path>& Chosen() {
    static std::optional<std::filesystem::path> chosen;
    return chosen;
}

std::filesystem::path Discover() {
    if (std::optional<std::filesystem::path> found = ProgramFolder::FindBeside(GeneratedContent::FolderName))
        return *found;
    // The search found nothing, but a path is still returned, so that Path() has a value.
    if (!ProgramFolder::Path().empty()) return ProgramFolder::Path() / GeneratedContent::FolderName;
    std::error_code ec;
    std::filesystem::path local = std::filesystem::absolute(GeneratedContent::FolderName, ec);
    return ec ? std::filesystem::path(GeneratedContent::FolderName) : local;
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

// Where the data folder lives, and making sure it exists.
#include "platform/storage/DataFolder.h"

#include <cstdlib>
#include <optional>
#include <system_error>

#include "platform/base/Assert.h"
#include "platform/log/Log.h"
#include "platform/storage/Files.h"

namespace qb {
namespace {

struct DataFolderState {
    std::optional<std::filesystem::path> path;
};

DataFolderState& State() {
    static DataFolderState state;
    return state;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::filesystem::path DefaultPath() {
    // A relative $XDG_DATA_HOME is invalid by the XDG rules and would move with the working folder.
    const std::filesystem::path xdg = Environment("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.is_absolute()) return xdg / "quorble";
    const std::filesystem::path home = Environment("HOME");
    if (!home.empty()) return home / ".local" / "share" / "quorble";
    // Absolute, so a later change of working folder does not move the data.
    std::error_code ec;
    std::filesystem::path local = std::filesystem::absolute("quorble-data", ec);
    return ec ? std::filesystem::path("quorble-data") : local;
}

void Create(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // Writes create their folders again, so a failure here only means they will fail too; say why once.
    if (ec) Log::Error("DataFolder: cannot create {0}: {1}", path.string(), ec.message());
    // Before anything of this run writes here: what interrupted writes left would otherwise pile up for good.
    if (int removed = files::RemoveStaleTemporaries(path); removed > 0)
        Log::Info("DataFolder: removed {0} temporary files left by interrupted writes", removed);
}

}  // namespace

const std::filesystem::path& DataFolder::Path() {
    DataFolderState& s = State();
    if (!s.path) {
        s.path = DefaultPath();
        Create(*s.path);
    }
    return *s.path;
}

void DataFolder::SetPath(const std::filesystem::path& path) {
    QB_ASSERT(!path.empty(), "DataFolder::SetPath with an empty path");
    State().path = path;
    Create(path);
}

void DataFolder::Reset() { State().path.reset(); }

}  // namespace qb
